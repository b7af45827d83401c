// The object renderer on a full-size mesh: a closed sphere of 2250 vertices and 4496 faces (the
// most faces a closed mesh of 2250 vertices has), 250 pixels across, about half of it turned away.
// BM_RenderFloor is the floor every render pays: clearing the FrameBuffer and copying it to the
// plane. BM_Render/MODE/CORES is the whole render in FLAT, MAP, and MAP with every face masked
// (transparent on a kind-2 texture) and environment-mapped, on one core, on two, and as the
// editor renders (cores 0: the render chooses, kAutoCores), and modes 3 and 4 the two mapped ones
// with textures of sizes that are not powers of two on one core; blocks of floors run between its
// blocks of renders, so its counters floor_us and x_floor (the render's median over the floor's
// median) come from the same run on the same machine load.
// BM_RenderPicture/W/H/PC/CORES is MAP of the sphere filling a picture of W by H pixels (zoom 1.6:
// 400 pixels of the classic picture across, the picture's height), affine (PC 0) or with
// perspective-correct textures in the perspective view (PC 1), on one core or two, against the
// floor of that picture, with its pictures per second. The step benchmarks split a render into
// rotation, projection, draw list and drawing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "display/display_surface.h"
#include "model/normals.h"
#include "model/project_model.h"
#include "render/draw_list.h"
#include "render/render_view.h"
#include "render/transform.h"
#include "sphere_scene.h"

using namespace kyr;
using kyr::bench::SphereScene;

namespace {


// Clearing the FrameBuffer and copying it to the plane, at the picture's size.
void Floor(object_lib& objects) {
  std::memset(objects.frame_buffer.data(), 0, objects.frame_buffer.size());
  CopyFrameBufferToSurface(objects.object_view, objects.frame_buffer.data(), objects.frame_width,
                           objects.frame_height);
  benchmark::DoNotOptimize(objects.object_view.plane.data());
}

void BM_RenderFloor(benchmark::State& state) {
  SphereScene scene(false);
  for (auto _ : state) Floor(*scene.project.objects);
}
BENCHMARK(BM_RenderFloor);

double Median(std::vector<double>& v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

// The whole render of mode range(0) on range(1) cores, timed by hand, with the floor timed in
// blocks between blocks of renders. A block of each keeps each in its own steady state, as in the
// editor, where nothing but the render writes the FrameBuffer between two renders: a floor
// between every two renders would write every row from this thread, and each band a helper draws
// would then begin by fetching its rows from this core (and the floor its rows from the helper's).
void RenderAgainstFloor(benchmark::State& state, SphereScene& scene, int cores) {
  using Clock = std::chrono::steady_clock;
  mapping_lib& maps = *scene.project.maps;
  // 64 renders a block at the classic size; fewer in larger pictures, so that a run of a second
  // still measures floors (4 at 3840 by 2160).
  const int64_t pixels = int64_t{scene.view.width} * scene.view.height;
  const int kBlock = static_cast<int>(std::clamp<int64_t>(64 * 160000 / pixels, 4, 64));
  object_lib& objects = *scene.project.objects;
  std::vector<double> render, floor;
  render.reserve(1 << 16);
  floor.reserve(1 << 16);
  RenderObjectView(maps, objects, scene.view, cores);  // starts the pool before the timing
  int in_block = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    RenderObjectView(maps, objects, scene.view, cores);
    benchmark::DoNotOptimize(objects.object_view.plane.data());
    const Clock::time_point t1 = Clock::now();
    const double r = std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(r);
    if (render.size() < render.capacity()) render.push_back(r);
    if (++in_block == kBlock) {
      in_block = 0;
      state.PauseTiming();
      for (int i = 0; i < kBlock; ++i) {
        const Clock::time_point f0 = Clock::now();
        Floor(objects);
        const Clock::time_point f1 = Clock::now();
        if (floor.size() < floor.capacity())
          floor.push_back(std::chrono::duration<double>(f1 - f0).count());
      }
      RenderObjectView(maps, objects, scene.view, cores);  // back to the render's own state
      state.ResumeTiming();
    }
  }
  // Medians, and the fastest iteration of each: on a shared machine the least disturbed one.
  const double floor_median = Median(floor);
  const double render_median = Median(render);
  state.counters["faces_drawn"] = objects.draw_list_count;
  state.counters["floor_us"] = floor_median * 1e6;
  state.counters["render_us"] = render_median * 1e6;
  state.counters["x_floor"] = floor_median > 0 ? render_median / floor_median : 0;
  state.counters["pictures_per_s"] = render_median > 0 ? 1 / render_median : 0;
  if (!render.empty()) {
    state.counters["floor_best_us"] = *std::min_element(floor.begin(), floor.end()) * 1e6;
    state.counters["render_best_us"] = *std::min_element(render.begin(), render.end()) * 1e6;
  }
}

void BM_Render(benchmark::State& state) {
  SphereScene scene(static_cast<SphereScene::Mode>(state.range(0)));
  RenderAgainstFloor(state, scene, static_cast<int>(state.range(1)));
}
BENCHMARK(BM_Render)
    ->ArgNames({"mode", "cores"})
    ->ArgsProduct({{SphereScene::kFlat, SphereScene::kMap, SphereScene::kMapMaskEnv},
                   {1, 2, kAutoCores}})
    ->UseManualTime();
// The same with textures whose sizes are not powers of two, on one core.
BENCHMARK(BM_Render)
    ->ArgNames({"mode", "cores"})
    ->ArgsProduct({{SphereScene::kMapOddSize, SphereScene::kMapMaskEnvOddSize}, {1}})
    ->UseManualTime();

void BM_RenderPicture(benchmark::State& state) {
  SphereScene scene(SphereScene::kMap);
  ViewControls& view = scene.view;
  view.width = static_cast<int>(state.range(0));
  view.height = static_cast<int>(state.range(1));
  view.zoom = 1.6;
  if (state.range(2) != 0) {
    // The nearest point of the sphere at e = 1, the farthest at e = 2.
    view.perspective = true;
    view.move_z = -125;
    view.perspective_correct = true;
  }
  ResizeViewBuffers(*scene.project.objects, view.width, view.height);
  RenderAgainstFloor(state, scene, static_cast<int>(state.range(3)));
}
BENCHMARK(BM_RenderPicture)
    ->ArgNames({"w", "h", "pc", "cores"})
    ->ArgsProduct({{1920}, {1080}, {0, 1}, {1, 2}})
    ->Args({3840, 2160, 0, 1})
    ->Args({3840, 2160, 0, 2})
    ->Args({3840, 2160, 1, 2})
    ->UseManualTime();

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

// The drawing alone, on range(0) cores.
void DrawOnly(benchmark::State& state, bool mapped) {
  SphereScene scene(mapped);
  object_lib& objects = *scene.project.objects;
  const int cores = static_cast<int>(state.range(0));
  BuildViewDrawList(objects, scene.view);
  for (auto _ : state) {
    if (mapped)
      DrawMappedView(*scene.project.maps, objects, scene.view, cores);
    else
      DrawFlatView(objects, scene.view, cores);
    benchmark::DoNotOptimize(objects.frame_buffer.data());
  }
}
void BM_RenderStepDrawFlat(benchmark::State& state) { DrawOnly(state, false); }
void BM_RenderStepDrawMapped(benchmark::State& state) { DrawOnly(state, true); }
BENCHMARK(BM_RenderStepDrawFlat)
    ->Arg(1)->Arg(2)->ArgName("cores")->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_RenderStepDrawMapped)
    ->Arg(1)->Arg(2)->ArgName("cores")->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
