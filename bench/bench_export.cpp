// The export of the largest project (256 objects of 2250 vertices and 4500 faces, 256 masked
// textures of 256 by 256) beside saving the same project, in the same run: every face given one
// of the looks the editor draws (flat, textured, corner colours; some transparent, some
// environment-mapped), so that every texture is written and corners split as the looks ask.
//
// BM_ExportVsSave/<format>: per iteration WriteProjectFile, then ExportProject of every object's
// current frame, then the export's floor: files of the same sizes and names written and committed
// as an export commits them, with no work to make their bytes. Counters: the medians save_ms,
// export_ms and floor_ms, export_x_save (export over save: at most 2 is the aim), floor_x_save
// (what writing the same bytes costs by itself, over the save), export_x_floor (what making them
// adds) and the megabytes each writes. The
// textures are noise, which PNG stores as it is; glb_pictures exports textures that compress as
// photographs do.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "export/export.h"
#include "export/export_scene.h"
#include "export/png_image.h"
#include "io/file_io.h"
#include "io/file_stream.h"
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

// The same with pictures that compress as photographs do (smooth shades with a little grain),
// which cost the PNG encoder several times what noise does.
const Project& LargestWithPictures() {
  static const Project p = [] {
    Project q = BuildLargestWithLooks();
    mapping_lib& m = *q.maps;
    uint32_t seed = 7;
    for (int t = 0; t < m.texture_count; ++t)
      for (int y = 0; y < kMaxTextureSize; ++y)
        for (int x = 0; x < kMaxTextureSize; ++x) {
          seed = seed * 1664525u + 1013904223u;
          const int grain = static_cast<int>(seed >> 29);
          uint8_t* bgr = &m.pixel_data[t][3 * (y * kMaxTextureSize + x)];
          bgr[0] = static_cast<uint8_t>(x + t + grain);
          bgr[1] = static_cast<uint8_t>((x + y) / 2 + grain);
          bgr[2] = static_cast<uint8_t>(y * 3 / 4 + (x * y >> 10) + grain);
          m.mask_data[t][y * kMaxTextureSize + x] = (x / 32 + y / 32) % 4 == 0 ? 0 : 255;
        }
    return q;
  }();
  return p;
}

// The megabytes of the files an export wrote.
double MegabytesOf(const ExportResult& result) {
  uint64_t bytes = 0;
  for (const std::string& f : result.files) bytes += FileSize(f);
  return bytes / 1e6;
}

// Writes files of the sizes of `exported` under the names floor_<name> in the bench folder, in
// pieces of a megabyte, and commits them together as an export does; false with `error`.
bool WriteFloor(const std::vector<std::string>& exported, std::string& error) {
  static const std::vector<uint8_t> piece = [] {
    std::vector<uint8_t> bytes(1 << 20);
    uint32_t seed = 3;
    for (uint8_t& b : bytes) b = static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
    return bytes;
  }();
  std::vector<std::string> paths;
  for (const std::string& path : exported)
    paths.push_back(Files().path + "/floor_" + path.substr(path.find_last_of('/') + 1));
  RemoveStaleTemporaryFiles(paths);  // as an export does, once for all its files
  std::vector<std::unique_ptr<AtomicFileWriter>> files;
  std::vector<AtomicFileWriter*> order;
  for (size_t i = 0; i < exported.size(); ++i) {
    const std::string& path = exported[i];
    files.push_back(std::make_unique<AtomicFileWriter>());
    if (!files.back()->Open(paths[i], error, false)) return false;
    for (uint64_t left = FileSize(path); left > 0;) {
      const uint64_t n = std::min<uint64_t>(left, piece.size());
      files.back()->Write(piece.data(), n);
      left -= n;
    }
    order.push_back(files.back().get());
  }
  return CommitTogether(order, error);
}

void BM_ExportVsSave(benchmark::State& state, const char* file, bool pictures = false) {
  const Project& project = pictures ? LargestWithPictures() : Largest();
  const std::string saved = Files().path + "/largest.kyr";
  const std::string exported = Files().path + "/" + file;
  ExportOptions options;
  ExportFormatOf(exported, options.format);
  std::vector<double> save, exports, floors;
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
    start = Clock::now();
    if (!WriteFloor(result.files, error)) state.SkipWithError(error.c_str());
    floors.push_back(Since(start));
  }
  state.counters["save_MB"] = FileSize(saved) / 1e6;
  state.counters["export_MB"] = MegabytesOf(result);
  state.counters["save_ms"] = Median(save) * 1e3;
  state.counters["export_ms"] = Median(exports) * 1e3;
  state.counters["export_x_save"] = Median(exports) / Median(save);
  state.counters["floor_ms"] = Median(floors) * 1e3;
  state.counters["floor_x_save"] = Median(floors) / Median(save);
  state.counters["export_x_floor"] = Median(exports) / Median(floors);
  state.counters["triangles"] = static_cast<double>(result.triangles);
}
// The parts of an export that take the processor: the meshes of the largest project, and the PNG
// of one masked 256 by 256 slot, of noise (stored) and of a picture that compresses.
void BM_ExportScene(benchmark::State& state) {
  const Project& project = Largest();
  for (auto _ : state) benchmark::DoNotOptimize(BuildExportScene(*project.maps, *project.objects, ExportOptions{}));
}
BENCHMARK(BM_ExportScene)->Unit(benchmark::kMillisecond);

void BM_EncodeSlotPng(benchmark::State& state) {
  Project copy = BuildProject(1, 1);
  mapping_lib& maps = *copy.maps;
  if (state.range(0) == 1)
    for (size_t i = 0; i < maps.pixel_data[0].size(); ++i) maps.pixel_data[0][i] = static_cast<uint8_t>(i / 3 / 97);
  std::vector<uint8_t> png;
  std::string error;
  for (auto _ : state)
    if (!EncodeSlotPng(maps, 0, png, error)) state.SkipWithError(error.c_str());
  state.counters["png_kB"] = png.size() / 1e3;
  state.SetBytesProcessed(state.iterations() * maps.pixel_data[0].size() * 4 / 3);
}
BENCHMARK(BM_EncodeSlotPng)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(BM_ExportVsSave, glb, "largest.glb")->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportVsSave, gltf, "largest.gltf")->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportVsSave, obj, "largest.obj")->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportVsSave, glb_pictures, "pictures.glb", true)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
