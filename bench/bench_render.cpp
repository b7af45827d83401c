// The object renderer on a full-size mesh: a closed sphere of 2250 vertices and 4496 faces (the
// most faces a closed mesh of 2250 vertices has), 250 pixels across, about half of it turned away.
// BM_RenderFloor is the floor every render pays: clearing the FrameBuffer and copying it to the
// plane. The step benchmarks split a render into rotation, projection, draw list and drawing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "display/display_surface.h"
#include "model/normals.h"
#include "model/project_model.h"
#include "render/draw_list.h"
#include "render/render_view.h"
#include "render/transform.h"

using namespace kyr;

namespace {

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

  explicit SphereScene(bool mapped) {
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

    maps.texture_count = 1;
    maps.texture_kind[0] = kTextureImage;
    maps.texture_width[0] = maps.texture_height[0] = 256;
    maps.pixel_data[0].resize(256 * 256 * 3);
    for (size_t i = 0; i < maps.pixel_data[0].size(); ++i)
      maps.pixel_data[0][i] = static_cast<uint8_t>((i * 2654435761u) >> 13);

    view.ax = 30;
    view.ay = 40;
    view.perspective = false;
    view.move_z = -1;  // parallel scale 1: the sphere is 250 pixels across
    view.flat = !mapped;
  }
};

void BM_RenderFloor(benchmark::State& state) {
  SphereScene scene(false);
  object_lib& objects = *scene.project.objects;
  for (auto _ : state) {
    std::memset(objects.frame_buffer.data(), 0, kFrameBufferBytes);
    CopyFrameBufferToSurface(objects.object_view, objects.frame_buffer.data());
    benchmark::DoNotOptimize(objects.object_view.plane.data());
  }
}
BENCHMARK(BM_RenderFloor);

void RenderWhole(benchmark::State& state, bool mapped) {
  SphereScene scene(mapped);
  for (auto _ : state) {
    RenderObjectView(*scene.project.maps, *scene.project.objects, scene.view);
    benchmark::DoNotOptimize(scene.project.objects->object_view.plane.data());
  }
  state.counters["faces_drawn"] = scene.project.objects->draw_list_count;
}
void BM_RenderFlat(benchmark::State& state) { RenderWhole(state, false); }
void BM_RenderMapped(benchmark::State& state) { RenderWhole(state, true); }
BENCHMARK(BM_RenderFlat);
BENCHMARK(BM_RenderMapped);

void BM_RenderStepRotate(benchmark::State& state) {
  SphereScene scene(false);
  for (auto _ : state) {
    RotateFrame(*scene.project.objects, scene.view);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RenderStepRotate);

void BM_RenderStepRotateProject(benchmark::State& state) {
  SphereScene scene(false);
  scene.view.perspective = state.range(0) != 0;
  for (auto _ : state) {
    TransformFrame(*scene.project.objects, scene.view);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RenderStepRotateProject)->Arg(0)->Arg(1)->ArgName("perspective");

void BM_RenderStepDrawList(benchmark::State& state) {
  SphereScene scene(false);
  TransformFrame(*scene.project.objects, scene.view);
  for (auto _ : state) benchmark::DoNotOptimize(BuildDrawList(*scene.project.objects, scene.view));
}
BENCHMARK(BM_RenderStepDrawList);

void DrawOnly(benchmark::State& state, bool mapped) {
  SphereScene scene(mapped);
  object_lib& objects = *scene.project.objects;
  BuildViewDrawList(objects, scene.view);
  for (auto _ : state) {
    if (mapped)
      DrawMappedView(*scene.project.maps, objects, scene.view);
    else
      DrawFlatView(objects, scene.view);
    benchmark::DoNotOptimize(objects.frame_buffer.data());
  }
}
void BM_RenderStepDrawFlat(benchmark::State& state) { DrawOnly(state, false); }
void BM_RenderStepDrawMapped(benchmark::State& state) { DrawOnly(state, true); }
BENCHMARK(BM_RenderStepDrawFlat);
BENCHMARK(BM_RenderStepDrawMapped);

}  // namespace
