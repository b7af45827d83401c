// The view aids: the ground grid under the faces with its axis gizmo, and the wireframe over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "render/render_view.h"
#include "render/view_aids.h"
#include "test_render_sizes.h"

using namespace kyr;
using kyr::testing::Picture;
using kyr::testing::RenderAt;
using kyr::testing::Scene;
using kyr::testing::ScreenView;

namespace {

std::string Bytes(const uint8_t* p) {
  return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

}  // namespace

// Seen from above at 45°, in the parallel view at scale 1: the grid's lines 50 units apart (the
// first of 1, 2, 5, 10, 20, 50 that is 25 pixels or more), the x axis along row 200, the z axis
// down column 200, the line x = 50 at column 150 (screen x = −x).
TEST(GroundGrid, LinesOnThePlaneUnderTheFaces) {
  Scene s;
  s.ScreenTriangle(250, 250, 300, 250, 250, 300);  // a face away from the axes
  s.Commit();
  ViewControls view = ScreenView();
  view.ax = 64;  // 45° about x
  view.flat = false;
  view.grid = true;
  EXPECT_EQ(GridSpacing(view), 50);
  Picture p = RenderAt(s, view);
  EXPECT_EQ(Bytes(p.At(200, 200)), Bytes(kGridXAxisColour)) << "the x axis, drawn last";
  EXPECT_EQ(Bytes(p.At(120, 200)), Bytes(kGridXAxisColour));
  EXPECT_EQ(Bytes(p.At(200, 215)), Bytes(kGridZAxisColour));
  EXPECT_EQ(Bytes(p.At(150, 215)), Bytes(kGridColour));
  EXPECT_EQ(Bytes(p.At(160, 215)), "0,0,0");
  EXPECT_EQ(Bytes(p.At(260, 260)), "255,255,255") << "the face covers the grid";
  // Zoomed out to 1/8: lines 200 units apart, 25 pixels.
  view.zoom = 1.0 / 8;
  EXPECT_EQ(GridSpacing(view), 200);
  p = RenderAt(s, view);
  EXPECT_EQ(Bytes(p.At(175, 200)), Bytes(kGridXAxisColour));
  EXPECT_EQ(Bytes(p.At(175, 201)), Bytes(kGridColour));  // the line x = 200
  EXPECT_EQ(Bytes(p.At(180, 201)), "0,0,0");
  // Ten lines each side of the origin: in a picture of 2000 by 400 the grid ends at columns
  // 1000 ± 500.
  view.zoom = 1;
  view.width = 2000;
  p = RenderAt(s, view);
  EXPECT_EQ(Bytes(p.At(500, 200)), Bytes(kGridXAxisColour));
  EXPECT_EQ(Bytes(p.At(500, 201)), Bytes(kGridColour));
  EXPECT_EQ(Bytes(p.At(499, 200)), "0,0,0");
  EXPECT_EQ(Bytes(p.At(1500, 200)), Bytes(kGridXAxisColour));
  EXPECT_EQ(Bytes(p.At(1501, 200)), "0,0,0");
  // Off: the classic picture.
  view.width = 400;
  view.grid = false;
  p = RenderAt(s, view);
  EXPECT_EQ(Bytes(p.At(200, 200)), "0,0,0");
}

TEST(GroundGrid, SpacingFollowsTheDivisorAndTheZoom) {
  struct Case {
    bool perspective;
    int move_z;
    double zoom;
    int want;
  } cases[] = {
      {false, -1, 1, 50},    // e = 1: 25 units
      {false, -1, 2, 20},    // 12.5
      {false, -1, 100, 1},   // zoom beyond the range is taken at 64: 0.39 → 1
      {true, 0, 1, 50},      // e = 1 at the origin
      {true, -256, 1, 50},   // e = 2: 50
      {true, -256, 0.5, 100},
      {true, 200, 1, 10},    // e = 0.22: 5.5
  };
  for (const Case& c : cases) {
    ViewControls v;
    v.perspective = c.perspective;
    v.move_z = c.move_z;
    v.zoom = c.zoom;
    EXPECT_EQ(GridSpacing(v), c.want) << c.perspective << " " << c.move_z << " " << c.zoom;
  }
}

// Unturned, the gizmo's x arm points left from (30, 369) (screen x = −x), its y arm up; z points
// at the viewer and has no length. It scales with the picture, not with the zoom.
TEST(AxisGizmo, ArmsFromTheLowerLeftCorner) {
  Scene s;
  s.Commit();
  ViewControls view = ScreenView();
  view.grid = true;
  view.ax = 0;
  Picture p = RenderAt(s, view);
  EXPECT_EQ(Bytes(p.At(20, 369)), Bytes(kGizmoColour[0]));
  EXPECT_EQ(Bytes(p.At(30, 355)), Bytes(kGizmoColour[1]));
  EXPECT_EQ(Bytes(p.At(40, 369)), "0,0,0");
  view.width = view.height = 800;
  view.zoom = 4;
  p = RenderAt(s, view);
  EXPECT_EQ(Bytes(p.At(40, 739)), Bytes(kGizmoColour[0]));  // 60 from the corner, arms of 44
  EXPECT_EQ(Bytes(p.At(60, 700)), Bytes(kGizmoColour[1]));
}

// The wireframe: every edge of every drawn face, over the faces (hidden ones too: there is no
// depth buffer), none of the faces the selection display leaves out.
TEST(Wireframe, EdgesOfTheDrawnFacesOverThePicture) {
  Scene s;
  Face& back = s.ScreenTriangle(100, 100, 300, 100, 100, 300, -50);  // behind
  back[kColour0] = 10;
  s.ScreenTriangle(150, 150, 350, 150, 150, 350, 50);
  s.Commit();
  s.objects.SelectionFlags[1] = 1;
  ViewControls view = ScreenView();
  view.flat = false;
  view.wireframe = true;
  Picture p = RenderAt(s, view);
  EXPECT_EQ(Bytes(p.At(250, 150)), Bytes(kWireframeColour)) << "the front face's top edge";
  EXPECT_EQ(Bytes(p.At(200, 200)), Bytes(kWireframeColour)) << "the hidden face's long edge";
  EXPECT_EQ(Bytes(p.At(120, 100)), Bytes(kWireframeColour));
  EXPECT_EQ(Bytes(p.At(220, 190)), "255,255,255") << "inside the front face";
  view.selected_only = true;  // only face 1 is drawn, and its edges
  p = RenderAt(s, view);
  EXPECT_EQ(Bytes(p.At(250, 150)), Bytes(kWireframeColour));
  EXPECT_EQ(Bytes(p.At(120, 100)), "0,0,0");
  EXPECT_EQ(Bytes(p.At(200, 200)), "255,255,255");
}

TEST(ThinLine, BothEndsAndOnlyTheRowsAsked) {
  std::vector<uint8_t> pixels(20 * 10 * 3, 0);
  const PixelTarget t{pixels.data(), 20, 10};
  const uint8_t c[3] = {1, 2, 3};
  DrawThinLine(t, 2, 1, 8, 4, c, RowRange{0, 10});
  auto at = [&](int x, int y) { return pixels[(y * 20 + x) * 3 + 1] == 2; };
  EXPECT_TRUE(at(2, 1));
  EXPECT_TRUE(at(8, 4));
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 2), 7) << "one pixel per column";
  // Cut to the picture: from far outside through it, in double precision.
  std::fill(pixels.begin(), pixels.end(), 0);
  DrawThinLine(t, -1e6, 5, 1e6, 5, c, RowRange{0, 10});
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 2), 20);
  // Rows 0 … 2 only.
  std::fill(pixels.begin(), pixels.end(), 0);
  DrawThinLine(t, 0, 0, 9, 9, c, RowRange{0, 3});
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 2), 3);
  DrawThinLine(t, 0, 0, std::numeric_limits<double>::infinity(), 9, c, RowRange{0, 10});
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 2), 3);
}
