// The recovery copy's two halves: the snapshot the editor takes on its window thread, and the
// write a background thread makes from it.
//
// BM_RecoverySnapshot/serialize: the project file's bytes in memory (SerializeProject), which
// the background thread writes as they are. BM_RecoverySnapshot/copy: a copy of the document's
// blocks into a fresh Project (every frame, faces, texture pixels and masks), which the
// background thread would write with WriteProjectFile. Both run for a project of 5 MB and for
// the largest project (256 objects of 2250 vertices and 4500 faces, 256 masked 256 by 256
// textures). Counters: snapshot_ms (median) and MB.
//
// BM_RecoveryWrite: the background half, WriteRecoveryCopy of the serialized bytes (the note,
// then the copy: temporary file, fsync, rename), for both projects. Counter write_ms (median).
//
// The files go to $TMPDIR (or /tmp).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "model/project_model.h"
#include "project/project_file.h"
#include "project/recovery.h"

using namespace kyr;

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

// Argument 0: 10 objects and 8 textures (5.07 MB); 1: the largest project (143 MB); 2: 200
// objects and 8 textures (61.5 MB, just under kRecoverySnapshotLimit).
const Project& Sized(int which) {
  static const std::unique_ptr<Project> small = std::make_unique<Project>(BuildProject(10, 8));
  static const std::unique_ptr<Project> largest = std::make_unique<Project>(BuildProject(kMaxObjects, kMaxTextures));
  static const std::unique_ptr<Project> limit = std::make_unique<Project>(BuildProject(200, 8));
  return which == 0 ? *small : which == 1 ? *largest : *limit;
}

// The document's blocks copied into a fresh Project: the snapshot a background
// WriteProjectFile would need.
std::unique_ptr<Project> CopyDocument(const mapping_lib& maps, const object_lib& objects) {
  auto p = std::make_unique<Project>();
  object_lib& o = *p->objects;
  mapping_lib& m = *p->maps;
  o.project_name = objects.project_name;
  o.object_count = objects.object_count;
  for (int i = 0; i < objects.object_count; ++i) {
    o.frame_count[i] = objects.frame_count[i];
    o.current_frame[i] = objects.current_frame[i];
    o.vertex_count[i] = objects.vertex_count[i];
    o.face_count[i] = objects.face_count[i];
    o.object_name[i] = objects.object_name[i];
    for (int f = 0; f < objects.frame_count[i]; ++f) o.vertex_block[i][f] = objects.vertex_block[i][f];
    o.face_array[i] = objects.face_array[i];
  }
  m.texture_count = maps.texture_count;
  for (int t = 0; t < maps.texture_count; ++t) {
    m.texture_kind[t] = maps.texture_kind[t];
    m.texture_width[t] = maps.texture_width[t];
    m.texture_height[t] = maps.texture_height[t];
    m.texture_name[t] = maps.texture_name[t];
    m.pixel_data[t] = maps.pixel_data[t];
    m.mask_data[t] = maps.mask_data[t];
  }
  return p;
}

void BM_RecoverySnapshot(benchmark::State& state, bool serialize) {
  const Project& p = Sized(static_cast<int>(state.range(0)));
  std::vector<double> times;
  double megabytes = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    if (serialize) {
      std::vector<uint8_t> bytes = SerializeProject(*p.maps, *p.objects);
      times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
      megabytes = bytes.size() / 1e6;
    } else {
      std::unique_ptr<Project> copy = CopyDocument(*p.maps, *p.objects);
      times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
      benchmark::DoNotOptimize(copy.get());
      megabytes = static_cast<double>(RecoverySnapshotBytes(*p.maps, *p.objects)) / 1e6;
    }
    state.SetIterationTime(times.back());
  }
  state.counters["MB"] = megabytes;
  state.counters["snapshot_ms"] = Median(times) * 1e3;
}
BENCHMARK_CAPTURE(BM_RecoverySnapshot, serialize, true)
    ->Arg(0)->Arg(2)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RecoverySnapshot, copy, false)
    ->Arg(0)->Arg(2)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RecoveryWrite(benchmark::State& state) {
  const Project& p = Sized(static_cast<int>(state.range(0)));
  const std::vector<uint8_t> bytes = SerializeProject(*p.maps, *p.objects);
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/kyr-bench-recovery-XXXXXX";
  if (::mkdtemp(&folder[0]) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  RecoveryStore store(folder);
  RecoveryNote note;
  note.owner = store.owner();
  std::vector<double> times;
  for (auto _ : state) {
    std::string error;
    const Clock::time_point start = Clock::now();
    if (!store.Write(bytes, note, error)) state.SkipWithError(error.c_str());
    times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    state.SetIterationTime(times.back());
  }
  std::string error;
  store.Remove(error);
  ::rmdir(folder.c_str());
  state.counters["MB"] = bytes.size() / 1e6;
  state.counters["write_ms"] = Median(times) * 1e3;
}
BENCHMARK(BM_RecoveryWrite)->Arg(0)->Arg(2)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
