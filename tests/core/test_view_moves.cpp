// The object view's camera moves: turns keep their pivot on the screen, the standard views face
// their axis toward the viewer, zoom keeps the point under the cursor, framing centres and fits
// the object, every control stays in its range.
#include <gtest/gtest.h>

#include <cmath>

#include "model/face.h"
#include "render/transform.h"
#include "render/view_moves.h"
#include "render/view_scale.h"

using namespace kyr;

namespace {

double Distance(const ScreenPoint& a, const ScreenPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

ViewControls Parallel() {
  ViewControls v;
  v.perspective = false;
  v.move_z = -1;
  return v;
}

}  // namespace

TEST(ViewMoves, StandardViewsTurnTheirAxisTowardTheViewer) {
  // Nearer points have the smaller divisor in the perspective view.
  struct Case {
    ViewSide side;
    bool opposite;
    ModelPoint axis;
  } cases[] = {{ViewSide::kFront, false, {0, 0, 100}}, {ViewSide::kFront, true, {0, 0, -100}},
               {ViewSide::kRight, false, {100, 0, 0}}, {ViewSide::kRight, true, {-100, 0, 0}},
               {ViewSide::kTop, false, {0, 100, 0}},   {ViewSide::kTop, true, {0, -100, 0}}};
  for (const Case& c : cases) {
    ViewControls v;
    const ViewAngles a = SideAngles(c.side, c.opposite);
    v = TurnTo(v, a.ax, a.ay, a.az, {});
    double e_axis = 0, e_origin = 0;
    const ScreenPoint at = ProjectPoint(v, c.axis, &e_axis);
    ProjectPoint(v, {}, &e_origin);
    EXPECT_LT(e_axis, e_origin) << int(c.side) << c.opposite;
    // Seen end on: the axis point lies over the origin.
    EXPECT_LT(Distance(at, ProjectPoint(v, {})), 1.0) << int(c.side) << c.opposite;
  }
  // The top view shows the front (+z) at the bottom of the picture, as modelling programs do.
  ViewControls top;
  const ViewAngles a = SideAngles(ViewSide::kTop, false);
  top = TurnTo(top, a.ax, a.ay, a.az, {});
  EXPECT_GT(ProjectPoint(top, {0, 0, 100}).y, ProjectPoint(top, {}).y);
}

TEST(ViewMoves, TurnsKeepThePivotWhereItStands) {
  const ModelPoint pivot{30, -20, 10};
  for (bool perspective : {false, true}) {
    ViewControls v = Parallel();
    v.perspective = perspective;
    for (int step = 0; step < 12; ++step) {
      // Each turn keeps it within the rounding of "Move X:" and "Move Y:" to whole pixels.
      const ScreenPoint before = ProjectPoint(v, pivot);
      v = Orbit(v, 13, 37, pivot);
      EXPECT_LE(Distance(ProjectPoint(v, pivot), before), std::sqrt(0.5)) << perspective << " step " << step;
      EXPECT_GE(v.ay, 0);
      EXPECT_LT(v.ay, 512);
    }
  }
}

TEST(ViewMoves, ZoomKeepsThePointUnderTheCursor) {
  // The picture position of a model point: the classic projection scaled about the centre.
  auto on_picture = [](const ViewControls& v, const ModelPoint& p) {
    const ViewScale s = ScaleOf(v);
    const ScreenPoint c = ProjectPoint(v, p);
    return ScreenPoint{s.X(c.x - 200), s.Y(c.y - 200)};
  };
  for (bool perspective : {false, true}) {
    ViewControls v = Parallel();
    v.perspective = perspective;
    v.width = 800;
    v.height = 600;
    const ModelPoint p{-48, 24, 0};
    const ScreenPoint under = on_picture(v, p);
    const ViewControls nearer = ZoomView(v, WheelZoomFactor(2), under.x, under.y);
    EXPECT_DOUBLE_EQ(nearer.zoom, kZoomPerStep * kZoomPerStep);
    EXPECT_EQ(nearer.move_z, v.move_z);  // the classic "Move Z:" stays
    // Within the rounding of "Move" to whole classic pixels, scaled.
    EXPECT_LT(Distance(on_picture(nearer, p), under), ScaleOf(nearer).scale) << perspective;
    // Back out: the zoom comes back.
    const ViewControls back = ZoomView(nearer, WheelZoomFactor(-2), under.x, under.y);
    EXPECT_NEAR(back.zoom, 1.0, 1e-12);
  }
}

TEST(ViewMoves, ControlsStayInTheirRanges) {
  ViewControls v = Pan(ViewControls{}, 500, -500);
  EXPECT_EQ(v.move_x, 128);
  EXPECT_EQ(v.move_y, -128);
  v = ZoomView(ViewControls{}, WheelZoomFactor(200), 200, 200);
  EXPECT_EQ(v.zoom, kMaxViewZoom);
  v = ZoomView(ViewControls{}, WheelZoomFactor(-200), 200, 200);
  EXPECT_EQ(v.zoom, kMinViewZoom);
  v = Orbit(ViewControls{}, -5, -600, {});
  EXPECT_EQ(v.ax, 507);
  EXPECT_EQ(v.ay, 512 - 88);
}

TEST(ViewMoves, FrameCentresAndFitsTheBoxOrTheSelection) {
  object_lib o{};
  o.object_count = 1;
  o.current_object = 0;
  o.current_frame[0] = 0;
  o.vertex_count[0] = 4;
  o.face_count[0] = 1;
  // Three vertices near the origin, one far away; the face uses the first three.
  o.vertex_block[0][0] = VertexBlock{{0, 0, 0}, {20, 0, 0}, {0, 20, 0}, {300, 300, 300},
                                     {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  Face f{};
  f.w[kCorner0] = 0;
  f.w[kCorner1] = 1;
  f.w[kCorner2] = 2;
  o.face_array[0] = FaceArray{f};
  const auto all = CurrentObjectBox(o, false);
  ASSERT_TRUE(all);
  EXPECT_DOUBLE_EQ(all->centre.x, 150);
  EXPECT_FALSE(CurrentObjectBox(o, true));  // nothing selected
  o.SelectionFlags[0] = 1;
  const auto selected = CurrentObjectBox(o, true);
  ASSERT_TRUE(selected);
  EXPECT_DOUBLE_EQ(selected->centre.x, 10);
  EXPECT_DOUBLE_EQ(selected->radius, std::hypot(20.0, 20.0) / 2);
  for (bool perspective : {false, true}) {
    ViewControls v = Parallel();
    v.perspective = perspective;
    v.ay = 40;
    v.zoom = 3;
    const ViewControls framed = Frame(v, *selected);
    EXPECT_LT(Distance(ProjectPoint(framed, selected->centre), {200, 200}), 1.0) << perspective;
    double e = 0;
    ProjectPoint(framed, selected->centre, &e);
    EXPECT_NEAR(selected->radius / e, 170, 12) << perspective;
    EXPECT_EQ(framed.ay, 40);
    EXPECT_EQ(framed.zoom, 1.0);
  }
}
