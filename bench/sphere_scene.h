#pragma once
// The renderer benchmarks' full-size mesh: a closed sphere of 2250 vertices and 4496 faces (the
// most faces a closed mesh of 2250 vertices has), 250 pixels across in the classic picture, in
// FLAT or mapped looks, shared by the core and the window benchmarks.

#include <cmath>
#include <cstring>

#include "display/display_surface.h"
#include "model/normals.h"
#include "model/project_model.h"
#include "render/view_controls.h"

namespace kyr::bench {

constexpr int kSegments = 50;  // around the axis
constexpr int kRings = 45;     // latitude rings; the two end rings are closed by fans
constexpr double kRadius = 125;

struct NoWindow : PresentationTarget {
  void SetClientSize(int, int) override {}
  SurfaceResult Present(const uint8_t*, int, int, int, SurfaceRect) override { return kSurfaceOk; }
};

struct SphereScene {
  Project project = NewProject();
  NoWindow window;
  ViewControls view;

    // FLAT, MAP, or MAP with masks and environment; the last two also with textures whose sizes
  // are not powers of two (255 by 127 and 255 by 255), which wrap by remainders.
  enum Mode { kFlat = 0, kMap = 1, kMapMaskEnv = 2, kMapOddSize = 3, kMapMaskEnvOddSize = 4 };

  explicit SphereScene(bool mapped) : SphereScene(mapped ? kMap : kFlat) {}
  explicit SphereScene(Mode mode) {
    const bool mapped = mode != kFlat;
    const bool masked = mode == kMapMaskEnv || mode == kMapMaskEnvOddSize;
    const bool odd = mode == kMapOddSize || mode == kMapMaskEnvOddSize;
    mapping_lib& maps = *project.maps;
    object_lib& objects = *project.objects;
    CreateDisplaySurface(objects.object_view, &window, kObjectViewSize);

    const int n = kSegments * kRings;
    objects.object_count = 1;
    objects.frame_count[0] = 1;
    objects.vertex_count[0] = n;
    VertexBlock block = MakeVertexBlock(n);
    const double pi = std::acos(-1.0);
    for (int i = 0; i < kRings; ++i)
      for (int j = 0; j < kSegments; ++j) {
        const double theta = pi * (i + 0.5) / kRings, phi = 2 * pi * j / kSegments;
        block[i * kSegments + j] =
            Vec16{static_cast<int16_t>(kRadius * std::sin(theta) * std::cos(phi)),
                  static_cast<int16_t>(kRadius * std::cos(theta)),
                  static_cast<int16_t>(kRadius * std::sin(theta) * std::sin(phi))};
      }

    FaceArray faces;
    auto add = [&](int a, int b, int c, int ua, int va, int ub, int vb, int uc, int vc) {
      Face f{};
      f[kCorner0] = static_cast<int16_t>(a);
      f[kCorner1] = static_cast<int16_t>(b);
      f[kCorner2] = static_cast<int16_t>(c);
      const int16_t uv[6] = {static_cast<int16_t>(ua), static_cast<int16_t>(va),
                             static_cast<int16_t>(ub), static_cast<int16_t>(vb),
                             static_cast<int16_t>(uc), static_cast<int16_t>(vc)};
      std::memcpy(&f[kU0], uv, sizeof uv);
      f[kShadingKind] = mapped ? kShadeTextured : kShadeFlat;
      f[kTextureSlot] = 0;
      if (masked) {
        f[kTransparent] = 1;
        f[kEnvOn] = 1;
        f[kEnvSlot] = 1;
      }
      f[kColour0] = 90;
      f[kColour0 + 1] = 160;
      f[kColour0 + 2] = 220;
      faces.push_back(f);
    };
    auto vtx = [](int i, int j) { return i * kSegments + j % kSegments; };
    auto u = [](int j) { return j * 256 / kSegments; };
    auto v = [](int i) { return i * 256 / kRings; };
    for (int i = 0; i + 1 < kRings; ++i)
      for (int j = 0; j < kSegments; ++j) {
        add(vtx(i, j), vtx(i, j + 1), vtx(i + 1, j + 1), u(j), v(i), u(j + 1), v(i), u(j + 1),
            v(i + 1));
        add(vtx(i, j), vtx(i + 1, j + 1), vtx(i + 1, j), u(j), v(i), u(j + 1), v(i + 1), u(j),
            v(i + 1));
      }
    for (int j = 1; j + 1 < kSegments; ++j) {
      add(vtx(0, 0), vtx(0, j + 1), vtx(0, j), 0, 0, u(j + 1), 0, u(j), 0);
      add(vtx(kRings - 1, 0), vtx(kRings - 1, j), vtx(kRings - 1, j + 1), 0, 255, u(j), 255,
          u(j + 1), 255);
    }
    objects.face_count[0] = static_cast<int>(faces.size());
    objects.face_array[0] = std::move(faces);
    objects.vertex_block[0][0] = std::move(block);
    NormalRebuild(objects, 0, 0);

    maps.texture_count = 2;
    for (int t = 0; t < 2; ++t) {
      const int w = odd ? 255 : 256, h = odd && t == 0 ? 127 : w;
      maps.texture_kind[t] = kTextureImage;
      maps.texture_width[t] = w;
      maps.texture_height[t] = h;
      maps.pixel_data[t].resize(static_cast<size_t>(w) * h * 3);
      for (size_t i = 0; i < maps.pixel_data[t].size(); ++i)
        maps.pixel_data[t][i] = static_cast<uint8_t>((i * 2654435761u + t) >> 13);
    }
    if (masked) {
      maps.texture_kind[0] = kTextureMasked;
      maps.mask_data[0].resize(static_cast<size_t>(maps.texture_width[0]) * maps.texture_height[0]);
      for (size_t i = 0; i < maps.mask_data[0].size(); ++i)
        maps.mask_data[0][i] = static_cast<uint8_t>(i % 3 == 0 ? 255 : i * 7);
    }

    view.ax = 30;
    view.ay = 40;
    view.perspective = false;
    view.move_z = -1;  // parallel scale 1: the sphere is 250 pixels across
    view.flat = !mapped;
  }
};

}  // namespace kyr::bench
