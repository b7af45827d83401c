// Face picking and box selection in pictures of other sizes and zooms: the face under a point, and
// the faces inside a box, are those under and inside the same place of the classic picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "edit/selection.h"
#include "render/transform.h"
#include "test_render_sizes.h"

using namespace kyr;
using kyr::testing::BuildBoxScene;
using kyr::testing::CaseView;
using kyr::testing::Reach;
using kyr::testing::Picture;
using kyr::testing::RenderAt;
using kyr::testing::Scene;
using kyr::testing::SizeCase;
using kyr::testing::kSizeCases;

namespace {

// Classic pixels of one colour within `reach` of (x, y): a point well inside one face (or the
// background).
bool WellInside(const Picture& p, int x, int y, int reach) {
  for (int j = y - reach; j <= y + reach; ++j)
    for (int i = x - reach; i <= x + reach; ++i)
      if (i < 1 || i > 398 || j < 1 || j > 398 || !p.Same(i, j, p.At(x, y))) return false;
  return true;
}

// The pixel of a picture at `scale` in the middle of classic pixel (x, y).
int ScaledX(const ViewScale& s, int x) {
  return static_cast<int>(std::floor(s.X(x + 0.5 - 200)));
}
int ScaledY(const ViewScale& s, int y) {
  return static_cast<int>(std::floor(s.Y(y + 0.5 - 200)));
}

}  // namespace

TEST(PickAtSizes, TheFaceUnderThePointIsTheClassicOnes) {
  for (const SizeCase& c : kSizeCases) {
    SCOPED_TRACE(c.name);
    Scene s;
    BuildBoxScene(s);
    ViewControls view = CaseView(c, false);
    const Picture classic = RenderAt(s, view);
    const ViewControls sized = CaseView(c, true);
    const ViewScale scale = ScaleOf(sized);
    const int reach = Reach(scale.scale);
    struct Point {
      int x, y, face;
    };
    std::vector<Point> points;
    for (int y = 7; y < 400; y += 13)
      for (int x = 5; x < 400; x += 11)
        if (WellInside(classic, x, y, reach))
          points.push_back({x, y, FacePick(s.maps, s.objects, view, x, y).face});
    ASSERT_TRUE(ResizeViewBuffers(s.objects, c.width, c.height));
    view = sized;
    int faces_hit = 0;
    for (const Point& p : points) {
      const int x = ScaledX(scale, p.x), y = ScaledY(scale, p.y);
      if (x < 0 || x >= c.width || y < 0 || y + 1 >= c.height) continue;
      const PickResult r = FacePick(s.maps, s.objects, view, x, y);
      EXPECT_EQ(r.face, p.face) << "at " << x << "," << y << " (classic " << p.x << "," << p.y
                                << ")";
      faces_hit += r.face >= 0;
    }
    EXPECT_GT(faces_hit, 3);
    // Off the picture: nothing.
    const std::pair<int, int> off[] = {{-1, 0}, {0, -1}, {c.width, 0}, {0, c.height}};
    for (const auto& [x, y] : off)
      EXPECT_EQ(FacePick(s.maps, s.objects, view, x, y).face, -1) << x << "," << y;
  }
}

// A box around a place of the classic picture selects, in a picture of another size, the faces it
// selects there. Boxes whose sides pass near a corner of a face (where the two pictures' rounding
// may differ) are not taken.
TEST(BoxSelectAtSizes, TheFacesInsideAreTheClassicOnes) {
  const int boxes[][4] = {{100, 100, 300, 300}, {30, 40, 380, 370}, {150, 20, 390, 260},
                          {10, 150, 260, 390},  {190, 120, 330, 280}, {60, 60, 220, 220},
                          {2, 2, 397, 397},     {40, 20, 370, 200}};
  for (const SizeCase& c : kSizeCases) {
    SCOPED_TRACE(c.name);
    Scene s;
    BuildBoxScene(s);
    const int faces = s.objects.face_count[0];
    const ViewControls view = CaseView(c, false), sized = CaseView(c, true);
    const ViewScale scale = ScaleOf(sized);
    const int margin = Reach(scale.scale);
    int compared = 0, selected = 0;
    for (const auto& b : boxes) {
      SCOPED_TRACE(::testing::Message() << b[0] << "," << b[1] << "," << b[2] << "," << b[3]);
      RenderAt(s, view);
      const Vec16* p = s.objects.projection_buffer.data();
      bool near = false;
      for (int i = 0; i < s.objects.vertex_count[0]; ++i)
        for (int k = 0; k < 2; ++k)
          near |= std::abs(p[i].x - b[2 * k]) < margin || std::abs(p[i].y - b[2 * k + 1]) < margin;
      if (near) continue;
      s.objects.SelectionFlags.fill(0);
      BoxSelect(s.maps, s.objects, b[0], b[1], b[2], b[3]);
      const std::vector<uint8_t> want(s.objects.SelectionFlags.begin(),
                                      s.objects.SelectionFlags.begin() + faces);
      RenderAt(s, sized);
      s.objects.SelectionFlags.fill(0);
      BoxSelect(s.maps, s.objects, static_cast<int>(std::floor(scale.X(b[0] - 200))),
                static_cast<int>(std::floor(scale.Y(b[1] - 200))),
                static_cast<int>(std::floor(scale.X(b[2] - 200))),
                static_cast<int>(std::floor(scale.Y(b[3] - 200))));
      const std::vector<uint8_t> got(s.objects.SelectionFlags.begin(),
                                     s.objects.SelectionFlags.begin() + faces);
      EXPECT_TRUE(got == want);
      ++compared;
      selected += static_cast<int>(std::count(want.begin(), want.end(), 1));
    }
    EXPECT_GE(compared, 1);
    EXPECT_GT(selected, 0);
  }
}

TEST(PlanePointOfAnySize, TheWidgetPositionInThePlanesPixels) {
  struct Case {
    int x, y, widget_w, widget_h, plane_w, plane_h;
    PlanePos want;
  } cases[] = {
      {100, 50, 400, 400, 400, 400, {100, 50}},      // the classic plane shown 1:1
      {100, 50, 200, 100, 400, 200, {200, 100}},     // a plane of twice the widget's pixels
      {1919, 1079, 960, 540, 1920, 1080, {3838, 2158}},
      {-1, -1, 960, 540, 1920, 1080, {-2, -2}},      // off the widget: off the plane
      {5, 5, 0, 0, 1920, 1080, {5, 5}},              // no widget size: as given
  };
  for (const Case& c : cases) {
    const PlanePos p = PlanePoint(c.x, c.y, c.widget_w, c.widget_h, c.plane_w, c.plane_h);
    EXPECT_EQ(p.x, c.want.x) << c.x << "," << c.y;
    EXPECT_EQ(p.y, c.want.y) << c.x << "," << c.y;
  }
  EXPECT_EQ(PlanePoint(200, 100, 400, 200).x, 200) << "the classic plane by default";
}
