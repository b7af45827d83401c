// Perspective-correct textures: a textured square seen at a slant in the perspective view, drawn
// with view.perspective_correct, shows in every pixel the texel an exact per-pixel computation
// gives; the classic affine picture bends along the square's diagonal and does not.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "render/render_view.h"
#include "render/transform.h"
#include "test_render_sizes.h"

using namespace kyr;
using kyr::testing::Picture;
using kyr::testing::RenderAt;
using kyr::testing::Scene;

namespace {

// A square of 200 by 200 units, two faces, texture coordinates (0, 0) … (w, h) over it: one
// affine mapping of the square. Texel (u, v) has the colour (kU × u, kV × v, 77).
struct SlantedSquare {
  Scene s;
  int w, h, ku, kv;
  int corner[4];

  SlantedSquare(int width, int height) : w(width), h(height), ku(255 / width), kv(255 / height) {
    s.Texture(0, w, h, [&](int u, int v) {
      return std::array<uint8_t, 3>{uint8_t(ku * u), uint8_t(kv * v), 77};
    });
    const int xy[4][2] = {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}};
    const int uv[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    for (int k = 0; k < 4; ++k) corner[k] = s.Vertex(xy[k][0], xy[k][1], 0);
    const int faces[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const auto& f : faces) {
      Face& face = s.AddFace(corner[f[0]], corner[f[1]], corner[f[2]]);
      face[kShadingKind] = kShadeTextured;
      face[kTextureSlot] = 0;
      for (int k = 0; k < 3; ++k) {
        face[kU0 + 2 * k] = static_cast<int16_t>(uv[f[k]][0]);
        face[kV0 + 2 * k] = static_cast<int16_t>(uv[f[k]][1]);
      }
    }
    s.Commit();
  }

  // Turned 60° about y and 20° about x: the nearest corner at e ≈ 0.7, the farthest at 1.3.
  static ViewControls View(int width, int height) {
    ViewControls v;
    v.ay = 85;
    v.ax = 28;
    v.flat = false;
    v.back_faced = true;
    v.width = width;
    v.height = height;
    return v;
  }
};

// One face as the projection left it: screen corners, divisors and texture coordinates.
struct ScreenFace {
  double x[3], y[3], w[3], u[3], v[3];
  // The barycentric weights of point (px, py); their smallest tells how far inside it lies.
  void Weights(double px, double py, double (&l)[3]) const {
    const double det = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    l[1] = ((px - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (py - y[0])) / det;
    l[2] = ((x[1] - x[0]) * (py - y[0]) - (px - x[0]) * (y[1] - y[0])) / det;
    l[0] = 1 - l[1] - l[2];
  }
  // The exact perspective-correct (u, v) at point (px, py).
  void TexelAt(double px, double py, double& tu, double& tv) const {
    double l[3];
    Weights(px, py, l);
    double q = 0, a = 0, b = 0;
    for (int k = 0; k < 3; ++k) {
      q += l[k] / w[k];
      a += l[k] * u[k] / w[k];
      b += l[k] * v[k] / w[k];
    }
    tu = a / q;
    tv = b / q;
  }
};

ScreenFace FaceOnScreen(const SlantedSquare& sq, int f) {
  const object_lib& objects = sq.s.objects;
  const Face& face = objects.face_array[0][f];
  ScreenFace out;
  for (int k = 0; k < 3; ++k) {
    const Vec16& p = objects.projection_buffer[face.corner(k)];
    out.x[k] = p.x;
    out.y[k] = p.y;
    out.w[k] = ProjectionDivisor(p.z);
    out.u[k] = face[kU0 + 2 * k];
    out.v[k] = face[kV0 + 2 * k];
  }
  return out;
}

struct Verdict {
  int compared = 0, wrong = 0;
  std::string first;
};

// Each drawn pixel against the exact texel of the face it lies in, or of either face within two
// pixels and a half of the diagonal (the rasterizer's edges step in 24.8 with truncated steps and
// cover whole columns, so a face may cover pixels up to two pixels beyond its exact edge, and the
// later face draws there); pixels whose exact coordinates lie within 10^−6 of a texel boundary
// are passed over, where any rounding may fall either way.
Verdict AgainstExact(const SlantedSquare& sq, const Picture& p) {
  const ScreenFace faces[2] = {FaceOnScreen(sq, 0), FaceOnScreen(sq, 1)};
  Verdict verdict;
  auto texel = [](double t, int size) {
    const int i = static_cast<int>(std::floor(t));
    return ((i % size) + size) % size;
  };
  auto near_boundary = [](double t) { return std::fabs(t - std::round(t)) < 1e-6; };
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const uint8_t* px = p.At(x, y);
      if (px[2] != 77) continue;  // not drawn
      const int got_u = px[0] / sq.ku, got_v = px[1] / sq.kv;
      double inside[2];
      for (int f = 0; f < 2; ++f) {
        double l[3];
        faces[f].Weights(x, y, l);
        inside[f] = std::min({l[0], l[1], l[2]});
      }
      // Distance to the diagonal (corners 0 and 2 of the square), in pixels.
      const ScreenFace& a = faces[0];
      const double dx = a.x[2] - a.x[0], dy = a.y[2] - a.y[0];
      const double to_diagonal =
          std::fabs(dx * (y - a.y[0]) - dy * (x - a.x[0])) / std::hypot(dx, dy);
      bool skip = false, match = false;
      for (int f = 0; f < 2; ++f) {
        const bool owner = to_diagonal < 2.5 || inside[f] >= inside[1 - f];
        if (!owner) continue;
        double u, v;
        faces[f].TexelAt(x, y, u, v);
        skip |= near_boundary(u) || near_boundary(v);
        match |= texel(u, sq.w) == got_u && texel(v, sq.h) == got_v;
      }
      if (skip) continue;
      ++verdict.compared;
      if (!match) {
        if (verdict.wrong == 0)
          verdict.first = std::to_string(x) + "," + std::to_string(y) + " shows texel " +
                          std::to_string(got_u) + "," + std::to_string(got_v);
        ++verdict.wrong;
      }
    }
  return verdict;
}

}  // namespace

TEST(PerspectiveCorrect, EveryPixelShowsTheExactTexel) {
  struct Case {
    const char* name;
    int tex_w, tex_h, width, height;
  } cases[] = {
      {"64 by 64 texture (masks), 400 by 400", 64, 64, 400, 400},
      {"48 by 40 texture (remainders), 400 by 400", 48, 40, 400, 400},
      {"64 by 64 texture, 900 by 700", 64, 64, 900, 700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SlantedSquare sq(c.tex_w, c.tex_h);
    ViewControls view = SlantedSquare::View(c.width, c.height);
    view.perspective_correct = true;
    const Verdict correct = AgainstExact(sq, RenderAt(sq.s, view));
    EXPECT_GT(correct.compared, c.width * c.height / 10);
    EXPECT_EQ(correct.wrong, 0) << "first at " << correct.first;
    // The classic affine picture: its texels drift from the exact ones away from the corners.
    view.perspective_correct = false;
    const Verdict affine = AgainstExact(sq, RenderAt(sq.s, view));
    EXPECT_GT(affine.wrong, affine.compared / 5);
  }
}

// The view option changes nothing where the affine picture is already exact (the parallel view),
// and the fillers that mix the texture with its mask or the environment read the same texels.
TEST(PerspectiveCorrect, ParallelViewAndOtherFillersKeepTheirPictures) {
  SlantedSquare sq(64, 64);
  ViewControls view = SlantedSquare::View(400, 400);
  view.perspective = false;
  view.move_z = -1;
  const Picture affine = RenderAt(sq.s, view);
  view.perspective_correct = true;
  EXPECT_TRUE(RenderAt(sq.s, view).pixels == affine.pixels)
      << "in the parallel view the affine picture is the exact one";

  // The fillers that mix the texture with a mask or the environment read the same texels: with
  // a mask of 255 and a black environment each pixel is the plain picture's, mixed.
  view = SlantedSquare::View(500, 300);
  view.perspective_correct = true;
  const Picture plain = RenderAt(sq.s, view);
  sq.s.Texture(1, 256, 256, [](int, int) { return std::array<uint8_t, 3>{0, 0, 0}; });
  auto texel = [&](int u, int v) {
    return std::array<uint8_t, 3>{uint8_t(sq.ku * u), uint8_t(sq.kv * v), 77};
  };
  sq.s.Texture(0, 64, 64, texel, [](int, int) { return uint8_t{255}; });
  struct Mix {
    const char* name;
    int transparent, environment;
    std::function<int(int)> of;
  } mixes[] = {
      {"mask", 1, 0, [](int t) { return (t * 255) >> 8; }},
      {"environment", 0, 1, [](int t) { return t >> 1; }},
      {"mask and environment", 1, 1, [](int t) { return ((t >> 1) * 255) >> 8; }},
  };
  for (const Mix& m : mixes) {
    SCOPED_TRACE(m.name);
    for (Face& f : sq.s.objects.face_array[0]) {
      f[kTransparent] = static_cast<int16_t>(m.transparent);
      f[kEnvOn] = static_cast<int16_t>(m.environment);
      f[kEnvSlot] = 1;
    }
    const Picture mixed = RenderAt(sq.s, view);
    int wrong = 0;
    for (size_t i = 0; i < plain.pixels.size(); ++i)
      wrong += mixed.pixels[i] != m.of(plain.pixels[i]);
    EXPECT_EQ(wrong, 0);
  }
}
