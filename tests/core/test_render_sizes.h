#pragma once
// What the tests of pictures of other sizes share: a scene of flat faces, each its own colour, the
// FrameBuffer as a picture, and the comparison of a picture with the classic one scaled.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "render/render_view.h"
#include "render/view_scale.h"
#include "test_render_scene.h"

namespace kyr::testing {

// A box of 12 faces, each its own flat colour, before a large triangle, seen at a slant in the
// perspective: every face large, none nearly edge-on.
inline void BuildBoxScene(Scene& s) {
  int colour = 0;
  auto face = [&](int a, int b, int c) {
    ++colour;
    s.AddFace(a, b, c, static_cast<uint8_t>(40 + 17 * colour),
              static_cast<uint8_t>(250 - 19 * colour),
              static_cast<uint8_t>(60 + 31 * (colour % 6)));
  };
  int v[8];
  for (int i = 0; i < 8; ++i)
    v[i] = s.Vertex(i & 1 ? 70 : -70, i & 2 ? 70 : -70, i & 4 ? 70 : -70);
  // Each side as two triangles, corners clockwise seen from outside.
  const int sides[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                           {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  for (const auto& q : sides) {
    face(v[q[0]], v[q[1]], v[q[2]]);
    face(v[q[0]], v[q[2]], v[q[3]]);
  }
  const int t0 = s.Vertex(-160, -150, -120), t1 = s.Vertex(170, -120, -120),
            t2 = s.Vertex(0, 170, -120);
  face(t0, t1, t2);
  face(t0, t2, t1);
  s.Commit();
}

inline ViewControls BoxView() {
  ViewControls v;
  v.ax = 40;
  v.ay = 60;
  v.move_z = -60;
  v.flat = false;  // the faces' own colours
  return v;
}

// A picture size and zoom, compared with the classic picture.
struct SizeCase {
  const char* name;
  int width, height;
  double zoom;
  bool perspective;  // else parallel, "Move Z:" −1
};

// Sizes and aspects, larger and smaller, and the zoom in both projections.
inline constexpr SizeCase kSizeCases[] = {
    {"800x800", 800, 800, 1, true},
    {"800x400: wider, the same scale", 800, 400, 1, true},
    {"400x800: taller", 400, 800, 1, true},
    {"1000x600: scale 1.5", 1000, 600, 1, true},
    {"37x53: odd sizes, scale 0.0925", 37, 53, 1, true},
    {"399x401", 399, 401, 1, true},
    {"400x400 zoom 2, parallel", 400, 400, 2, false},
    {"400x400 zoom 0.5, parallel", 400, 400, 0.5, false},
    {"640x480 zoom 1.25, perspective", 640, 480, 1.25, true},
    {"1920x1080 zoom 0.7", 1920, 1080, 0.7, true},
};

// BoxView in the case's projection, at the classic size or at the case's size and zoom.
inline ViewControls CaseView(const SizeCase& c, bool sized) {
  ViewControls v = BoxView();
  v.perspective = c.perspective;
  if (!c.perspective) v.move_z = -1;
  if (sized) {
    v.width = c.width;
    v.height = c.height;
    v.zoom = c.zoom;
  }
  return v;
}

// The classic pixels within which a scaled picture's edges may lie from the classic picture's:
// one for the classic projection's truncation toward zero and one for the classic rasterizer's
// cover, plus two pixels of the scaled picture (its projection's flooring, and the flat filler's
// cover of the column of its right edge) in classic pixels. (With one classic pixel and one of
// the scaled picture, a few pixels where adjacent faces leave a crack in one picture and not in
// the other differ.)
inline int Reach(double scale) { return 2 + static_cast<int>(std::ceil(2 / scale)); }

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  const uint8_t* At(int x, int y) const {
    return &pixels[(static_cast<size_t>(y) * width + x) * 3];
  }
  bool Same(int x, int y, const uint8_t* c) const {
    const uint8_t* p = At(x, y);
    return p[0] == c[0] && p[1] == c[1] && p[2] == c[2];
  }
};

inline Picture FrameBufferPicture(const object_lib& objects) {
  return Picture{objects.frame_width, objects.frame_height, objects.frame_buffer};
}

// Renders `view` into the FrameBuffer, sized to the view first.
inline Picture RenderAt(Scene& s, const ViewControls& view, int cores = 1) {
  EXPECT_TRUE(ResizeViewBuffers(s.objects, view.width, view.height));
  EXPECT_TRUE(RenderFrameBuffer(s.maps, s.objects, view, cores));
  return FrameBufferPicture(s.objects);
}

// The classic pixel a pixel of a picture at `scale` shows: floor(200 + (x − W / 2) / s).
inline int ClassicColumn(const ViewScale& scale, int x) {
  return static_cast<int>(std::floor(200 + (x - scale.centre_x) / scale.scale));
}
inline int ClassicRow(const ViewScale& scale, int y) {
  return static_cast<int>(std::floor(200 + (y - scale.centre_y) / scale.scale));
}

// How a picture compares with the classic picture scaled (nearest): each pixel (but those of its
// last row) whose classic pixel lies `reach` classic pixels or more inside the classic picture's
// drawn area (rows and columns 1 … 398) is "inside" when every classic pixel within `reach` has
// one colour, and must then have it; at edges it must have one of the colours there.
struct ScaledComparison {
  int inside = 0, inside_wrong = 0;
  int edge = 0, edge_wrong = 0;
  std::string first_wrong;
};

inline ScaledComparison CompareWithClassic(const Picture& classic, const Picture& got,
                                           const ViewScale& scale, int reach) {
  ScaledComparison c;
  // The rasterizer never draws a picture's last row: that row is not compared.
  for (int y = 0; y + 1 < got.height; ++y)
    for (int x = 0; x < got.width; ++x) {
      const int cx = ClassicColumn(scale, x), cy = ClassicRow(scale, y);
      if (cx - reach < 1 || cx + reach > 398 || cy - reach < 1 || cy + reach > 398) continue;
      bool uniform = true, seen = false;
      for (int j = cy - reach; j <= cy + reach; ++j)
        for (int i = cx - reach; i <= cx + reach; ++i) {
          uniform &= classic.Same(i, j, classic.At(cx, cy));
          seen |= got.Same(x, y, classic.At(i, j));
        }
      const bool wrong = uniform ? !got.Same(x, y, classic.At(cx, cy)) : !seen;
      (uniform ? c.inside : c.edge)++;
      (uniform ? c.inside_wrong : c.edge_wrong) += wrong;
      if (wrong && c.first_wrong.empty())
        c.first_wrong = std::to_string(x) + "," + std::to_string(y) + " (classic " +
                        std::to_string(cx) + "," + std::to_string(cy) + ")";
    }
  return c;
}

}  // namespace kyr::testing
