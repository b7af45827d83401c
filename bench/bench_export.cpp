// The export of the largest project (256 objects of 2250 vertices and 4500 faces, 256 masked
// textures of 256 by 256) beside saving the same project, in the same run: every face given one
// of the looks the editor draws (flat, textured, corner colours; some transparent, some
// environment-mapped), so that every texture is written and corners split as the looks ask.
//
// BM_ExportVsSave/<format>: per iteration WriteProjectFile, then ExportProject of every object's
// current frame. Counters: the medians save_ms and export_ms, export_x_save (export over save: at
// most 2 is the aim), and the megabytes each writes.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "bench_support.h"
#include "export/export.h"
#include "project/project_file.h"

using namespace kyr;

namespace {

Project BuildLargestWithLooks() {
  Project p = BuildLargest();
  object_lib& o = *p.objects;
  for (int i = 0; i < kMaxObjects; ++i)
    for (int f = 0; f < kMaxFaces; ++f) {
      Face& face = o.face_array[i][f];
      face[kShadingKind] = static_cast<int16_t>(f % 3);
      face[kTextureSlot] = static_cast<int16_t>(i);
      face[kEnvSlot] = static_cast<int16_t>((i + 128) % kMaxTextures);
      face[kEnvOn] = f % 7 == 0;
      face[kTransparent] = f % 5 == 0;
    }
  return p;
}

const Project& Largest() {
  static const Project p = BuildLargestWithLooks();
  return p;
}

// The megabytes of the files whose names start with `stem` in the bench folder.
double MegabytesOf(const ExportResult& result) {
  uint64_t bytes = 0;
  for (const std::string& f : result.files) bytes += FileSize(f);
  return bytes / 1e6;
}

void BM_ExportVsSave(benchmark::State& state, const char* file) {
  const Project& project = Largest();
  const std::string saved = Files().path + "/largest.kyr";
  const std::string exported = Files().path + "/" + file;
  ExportOptions options;
  ExportFormatOf(exported, options.format);
  std::vector<double> save, exports;
  ExportResult result;
  for (auto _ : state) {
    std::string error;
    Clock::time_point start = Clock::now();
    if (!WriteProjectFile(saved, *project.maps, *project.objects, error)) state.SkipWithError(error.c_str());
    save.push_back(Since(start));
    start = Clock::now();
    if (!ExportProject(exported, *project.maps, *project.objects, options, result, error))
      state.SkipWithError(error.c_str());
    exports.push_back(Since(start));
    state.SetIterationTime(exports.back());
  }
  state.counters["save_MB"] = FileSize(saved) / 1e6;
  state.counters["export_MB"] = MegabytesOf(result);
  state.counters["save_ms"] = Median(save) * 1e3;
  state.counters["export_ms"] = Median(exports) * 1e3;
  state.counters["export_x_save"] = Median(exports) / Median(save);
  state.counters["triangles"] = static_cast<double>(result.triangles);
}
BENCHMARK_CAPTURE(BM_ExportVsSave, glb, "largest.glb")->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportVsSave, gltf, "largest.gltf")->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportVsSave, obj, "largest.obj")->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
