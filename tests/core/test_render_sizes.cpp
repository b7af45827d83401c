// Pictures of any size: the scene scaled about the picture's centre as the classic picture scaled,
// the view zoom, the buffers the view sizes, banded renders, and the gradient bar and the planar
// frame at other sizes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "colour/ramp.h"
#include "display/display_surface.h"
#include "render/render_view.h"
#include "render/transform.h"
#include "test_render_sizes.h"

using namespace kyr;
using kyr::testing::BoxView;
using kyr::testing::BuildBoxScene;
using kyr::testing::CaseView;
using kyr::testing::CompareWithClassic;
using kyr::testing::Reach;
using kyr::testing::FrameBufferPicture;
using kyr::testing::NoWindow;
using kyr::testing::Picture;
using kyr::testing::RenderAt;
using kyr::testing::Scene;
using kyr::testing::SizeCase;
using kyr::testing::kSizeCases;

TEST(PictureSize, TheSceneIsTheClassicPictureScaledAboutTheCentre) {
  for (const SizeCase& c : kSizeCases) {
    SCOPED_TRACE(c.name);
    Scene s;
    BuildBoxScene(s);
    BuildColourRamp(s.objects);
    ViewControls view = CaseView(c, false);
    // The bar scales with the picture, not with the zoom.
    view.gradient_bar = c.zoom == 1;
    const Picture classic = RenderAt(s, view);
    view = CaseView(c, true);
    view.gradient_bar = c.zoom == 1;
    const Picture got = RenderAt(s, view);
    ASSERT_EQ(got.pixels.size(), 3u * c.width * c.height);
    const ViewScale scale = ScaleOf(view);
    const auto r = CompareWithClassic(classic, got, scale, Reach(scale.scale));
    EXPECT_EQ(r.inside_wrong, 0) << "first at " << r.first_wrong;
    EXPECT_EQ(r.edge_wrong, 0) << "first at " << r.first_wrong;
    // Most of what the classic picture shows is compared exactly (at the smallest sizes, a pixel
    // covers so many classic pixels that nearly half of them lie at edges).
    EXPECT_GT(r.inside, scale.scale >= 1 ? 2 * r.edge : r.edge / 2);
  }
}

// The gradient bar scales with the picture about its centre, entry i on the rows of classic row
// 72 + i, and not with the zoom.
TEST(PictureSize, GradientBarScalesWithThePicture) {
  Scene s;
  s.Commit();
  for (int i = 0; i < 256; ++i) s.objects.colour_ramp[i] = RGB{uint8_t(i), uint8_t(255 - i), 7};
  ViewControls view;
  view.gradient_bar = true;
  view.width = view.height = 800;
  view.zoom = 3;  // the bar keeps its place
  const Picture p = RenderAt(s, view);
  // Columns 400 … 405, rows 144 … 655, two rows an entry.
  for (const int y : {144, 145, 300, 301, 655}) {
    SCOPED_TRACE(y);
    const int entry = (y - 144) / 2;
    const uint8_t want[3] = {7, uint8_t(255 - entry), uint8_t(entry)};
    for (int x = 400; x < 406; ++x) EXPECT_TRUE(p.Same(x, y, want)) << x;
    EXPECT_EQ(p.At(399, y)[1], 0);
    EXPECT_EQ(p.At(406, y)[1], 0);
  }
  EXPECT_EQ(p.At(402, 143)[1], 0);
  EXPECT_EQ(p.At(402, 656)[1], 0);
}

// The planar frame of a 64 by 64 texture at 1000 by 600, zoom 2: s = 3, the corners 200 ± 32 of
// the classic picture at 500 ± 96 and 300 ± 96.
TEST(PictureSize, PlanarFrameScalesAsTheFaces) {
  Scene s;
  BuildBoxScene(s);
  s.Texture(0, 64, 64, [](int, int) { return std::array<uint8_t, 3>{1, 2, 3}; });
  NoWindow window;
  ASSERT_EQ(CreateDisplaySurface(s.objects.object_view, &window, 400), kSurfaceOk);
  ViewControls view;
  view.width = 1000;
  view.height = 600;
  view.zoom = 2;
  view.planar_frame = true;
  ASSERT_TRUE(ResizeViewBuffers(s.objects, 1000, 600));
  ASSERT_TRUE(RenderObjectView(s.maps, s.objects, view));
  const DisplaySurface& plane = s.objects.object_view;
  ASSERT_EQ(plane.width, 1000);
  ASSERT_EQ(plane.height, 600);
  auto green = [&](int x, int y) {
    const uint8_t* p = &plane.plane[y * plane.pitch + 3 * x];
    return p[0] == 0 && p[1] == 255 && p[2] == 0;
  };
  EXPECT_TRUE(green(404, 204));  // top left corner
  EXPECT_TRUE(green(595, 204));  // the top line, and the right line from its first row
  EXPECT_TRUE(green(596, 204));
  EXPECT_FALSE(green(597, 204));
  EXPECT_TRUE(green(404, 395));  // the left line ends before 396
  EXPECT_TRUE(green(596, 300));  // the right line
  EXPECT_TRUE(green(500, 396));  // the bottom line
  EXPECT_FALSE(green(403, 300));
  EXPECT_FALSE(green(500, 203));
  EXPECT_EQ(window.presents, 1);
}

// Every band split gives the same picture at other sizes too, view aids and outlines included.
TEST(PictureSize, BandsGiveTheSinglePicture) {
  for (const SizeCase& c : kSizeCases) {
    SCOPED_TRACE(c.name);
    Scene s;
    BuildBoxScene(s);
    s.objects.SelectionFlags[1] = s.objects.SelectionFlags[4] = 1;
    BuildColourRamp(s.objects);
    ViewControls view = CaseView(c, true);
    view.gradient_bar = view.grid = view.wireframe = true;
    const Picture one = RenderAt(s, view, 1);
    for (const int cores : {2, 3, 8}) {
      const Picture banded = RenderAt(s, view, cores);
      EXPECT_TRUE(banded.pixels == one.pixels) << cores << " cores";
    }
  }
}

TEST(ViewBuffers, ResizedOnlyOnASizeChangeAndRefusedOutOfRange) {
  Scene s;
  BuildBoxScene(s);
  NoWindow window;
  ASSERT_EQ(CreateDisplaySurface(s.objects.object_view, &window, 400), kSurfaceOk);
  ASSERT_TRUE(ResizeViewBuffers(s.objects, 640, 360));
  EXPECT_EQ(s.objects.frame_buffer.size(), 640u * 360 * 3);
  EXPECT_EQ(s.objects.object_view.width, 640);
  EXPECT_EQ(s.objects.object_view.height, 360);
  const uint8_t* frame = s.objects.frame_buffer.data();
  const uint8_t* plane = s.objects.object_view.plane.data();
  ASSERT_TRUE(ResizeViewBuffers(s.objects, 640, 360));
  EXPECT_EQ(s.objects.frame_buffer.data(), frame) << "the same size keeps the buffers";
  EXPECT_EQ(s.objects.object_view.plane.data(), plane);
  const std::pair<int, int> refused[] = {{0, 10}, {10, 0}, {8193, 10}, {10, 8193}, {-1, -1}};
  for (const auto& [w, h] : refused) {
    EXPECT_FALSE(ResizeViewBuffers(s.objects, w, h)) << w << "x" << h;
    EXPECT_EQ(s.objects.frame_width, 640);
    EXPECT_EQ(s.objects.frame_height, 360);
    EXPECT_EQ(s.objects.object_view.width, 640);
  }
  ASSERT_TRUE(ResizeViewBuffers(s.objects, 1, 8192));
  EXPECT_EQ(s.objects.frame_buffer.size(), 8192u * 3);
  // The classic size again gives the classic buffers.
  ASSERT_TRUE(ResizeViewBuffers(s.objects, 400, 400));
  EXPECT_EQ(s.objects.frame_buffer.size(), static_cast<size_t>(kFrameBufferBytes));
}

// A view whose size is not the buffers' draws nothing and changes nothing.
TEST(ViewBuffers, ARenderOfAnotherSizeChangesNothing) {
  Scene s;
  BuildBoxScene(s);
  NoWindow window;
  ASSERT_EQ(CreateDisplaySurface(s.objects.object_view, &window, 400), kSurfaceOk);
  ViewControls view = BoxView();
  ASSERT_TRUE(RenderObjectView(s.maps, s.objects, view));
  const std::vector<uint8_t> frame = s.objects.frame_buffer, plane = s.objects.object_view.plane;
  const std::vector<Vec16> projection = s.objects.projection_buffer;
  const int count = s.objects.draw_list_count;
  ViewControls other = view;
  other.width = 401;
  other.ay = 200;
  EXPECT_FALSE(RenderObjectView(s.maps, s.objects, other));
  EXPECT_FALSE(RenderFrameBuffer(s.maps, s.objects, other));
  EXPECT_FALSE(ViewFitsBuffers(s.objects, other));
  EXPECT_TRUE(s.objects.frame_buffer == frame);
  EXPECT_TRUE(s.objects.object_view.plane == plane);
  EXPECT_EQ(std::memcmp(s.objects.projection_buffer.data(), projection.data(),
                        projection.size() * sizeof(Vec16)),
            0);
  EXPECT_EQ(s.objects.draw_list_count, count);
  EXPECT_EQ(window.presents, 1);
  // A plane of another size than the FrameBuffer is left as it was; the FrameBuffer is drawn.
  ASSERT_EQ(ResizeDisplayPlane(s.objects.object_view, 300, 200), kSurfaceOk);
  const std::vector<uint8_t> small_plane = s.objects.object_view.plane;
  view.ay = 200;
  EXPECT_TRUE(RenderObjectView(s.maps, s.objects, view));
  EXPECT_TRUE(s.objects.object_view.plane == small_plane);
  EXPECT_FALSE(s.objects.frame_buffer == frame);
}

// Projection at other sizes: screen = floor(W / 2 + s × (−x / e + move)), saturated to 16 bits,
// and the projection notes its picture.
TEST(PictureSize, ProjectionScalesAndSaturates) {
  Scene s;
  s.Vertex(-10, 20, 0);
  s.Vertex(7, -3, 0);
  s.Vertex(-32700, 30000, 0);
  s.Commit();
  ViewControls view;
  view.perspective = false;
  view.move_z = -1;  // e = 1
  view.move_x = 5;
  view.width = 1000;
  view.height = 600;
  view.zoom = 2;  // s = 3
  TransformFrame(s.objects, view);
  const Vec16* p = s.objects.projection_buffer.data();
  EXPECT_EQ(p[0].x, 500 + 3 * (10 + 5));
  EXPECT_EQ(p[0].y, 300 + 3 * -20);
  EXPECT_EQ(p[1].x, 500 + 3 * (-7 + 5));
  EXPECT_EQ(p[1].y, 300 + 3 * 3);
  EXPECT_EQ(p[2].x, 32767);   // 500 + 3 × 32705 saturates
  EXPECT_EQ(p[2].y, -32768);  // 300 − 90000
  EXPECT_EQ(s.objects.projection_width, 1000);
  EXPECT_EQ(s.objects.projection_height, 600);
  EXPECT_EQ(s.objects.projection_zoom, 2);
  // Back to the classic picture: the classic wrap of 16 bits, 32905 − 65536.
  view.width = view.height = 400;
  view.zoom = 1;
  TransformFrame(s.objects, view);
  EXPECT_EQ(p[2].x, 32905 - 65536);
  EXPECT_EQ(s.objects.projection_width, 400);
}
