// Mesh import at the object limits, and the 3DS converter.
// BM_ScanAse / BM_ImportAse / BM_OpenAndImportAse: an ASE file in 3ds Max's layout holding one
// object of 2250 vertices and 4500 faces (a 45 by 50 grid closed into a tube, about 560 KB): the
// dialog's "Open", its "Import", and both.
// BM_ConverterJeep1 runs conv.exe on the largest corpus 3DS file; BM_Import3dsJeep1 adds reading
// its output and filling the frame. BM_ImportObjTube imports the same tube as the ASE benchmarks
// from an OBJ file through the converter (its texture hand-over included), BM_ConverterObjTube is
// the converter's run alone, and BM_ConverterObjTriangle its run on a one-triangle OBJ: what any
// conversion costs (the process, assimp's start and its OBJ reader's buffer, the two files
// written), against which the tube's is measured. conv.exe is taken from $KYR_CONV or from src/conv beside this
// program in a full build; without it the two are skipped.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "import/ase_import.h"
#include "import/import_3ds.h"
#include "import/import_mesh.h"

using namespace kyr;

namespace {

constexpr int kColumns = 45, kRows = 50;  // 2250 vertices; a tube closed round the columns

// The tube: 2250 vertices and 4500 faces, as the ASE and the OBJ benchmarks both write it.
struct Tube {
  std::vector<std::array<double, 3>> vertices;
  std::vector<std::array<int, 3>> faces;
};

Tube MakeTube() {
  Tube t;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const double a = c * 6.283185307179586 / kColumns;
      t.vertices.push_back({120.0 * std::cos(a), 120.0 * std::sin(a), r * 5.0 - 125.0});
    }
  for (int r = 0; r + 1 < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const int a = r * kColumns + c, b = r * kColumns + (c + 1) % kColumns;
      t.faces.push_back({a, b, a + kColumns});
      t.faces.push_back({b, b + kColumns, a + kColumns});
    }
  // 49 rows of 90 faces are 4410; the last 90 close the two ends with fans.
  for (int end = 0; end < 2; ++end)
    for (int c = 0; c < kColumns; ++c) {
      const int base = end == 0 ? 0 : (kRows - 1) * kColumns;
      t.faces.push_back({base, base + c, base + (c + 1) % kColumns});
    }
  return t;
}

std::vector<uint8_t> LargestAse() {
  const Tube tube = MakeTube();
  std::string s = "*3DSMAX_ASCIIEXPORT\t200\n*COMMENT \"AsciiExport Version  2,00\"\n";
  s += "*GEOMOBJECT {\n\t*NODE_NAME \"Tube\"\n\t*NODE_TM {\n\t\t*NODE_NAME \"Tube\"\n";
  for (int i = 0; i < 12; ++i) s += "\t\t*TM_ROW0 1.0000\t0.0000\t0.0000\n";
  s += "\t}\n\t*MESH {\n\t\t*TIMEVALUE 0\n\t\t*MESH_NUMVERTEX 2250\n\t\t*MESH_NUMFACES 4500\n";
  s += "\t\t*MESH_VERTEX_LIST {\n";
  char line[200];
  for (size_t v = 0; v < tube.vertices.size(); ++v) {
    const auto& p = tube.vertices[v];
    std::snprintf(line, sizeof line, "\t\t\t*MESH_VERTEX %4zu\t%.4f\t%.4f\t%.4f\n", v, p[0], p[1], p[2]);
    s += line;
  }
  s += "\t\t}\n\t\t*MESH_FACE_LIST {\n";
  for (size_t f = 0; f < tube.faces.size(); ++f) {
    const auto& t = tube.faces[f];
    std::snprintf(line, sizeof line,
                  "\t\t\t*MESH_FACE %4zu:    A: %4d B: %4d C: %4d AB:    1 BC:    1 CA:    0\t *MESH_SMOOTHING 1 \t*MESH_MTLID 0\n",
                  f, t[0], t[1], t[2]);
    s += line;
  }
  s += "\t\t}\n\t}\n}\n";
  return std::vector<uint8_t>(s.begin(), s.end());
}

// The same tube as an OBJ file (its y and z change places, as the converter's output has them).
std::string TubeObj() {
  const Tube tube = MakeTube();
  std::string s = "o Tube\n";
  char line[120];
  for (const auto& p : tube.vertices) {
    std::snprintf(line, sizeof line, "v %.4f %.4f %.4f\n", p[0], p[2], p[1]);
    s += line;
  }
  for (const auto& t : tube.faces) {
    std::snprintf(line, sizeof line, "f %d %d %d\n", t[0] + 1, t[1] + 1, t[2] + 1);
    s += line;
  }
  return s;
}

Project Target() {
  Project p = NewProject();
  p.objects->object_count = 1;
  p.objects->frame_count[0] = 1;
  return p;
}

void BM_ScanAse(benchmark::State& state) {
  const std::vector<uint8_t> bytes = LargestAse();
  std::string error;
  for (auto _ : state) {
    AseScan scan;
    if (!ScanAseBytes(bytes, "tube.ase", scan, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(scan.entries.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ScanAse)->Unit(benchmark::kMillisecond);

void BM_ImportAse(benchmark::State& state) {
  const std::vector<uint8_t> bytes = LargestAse();
  std::string error;
  AseScan scan;
  ScanAseBytes(bytes, "tube.ase", scan, error);
  if (scan.entries.empty() || scan.entries[0].face_count != 4500) state.SkipWithError("bad tube");
  Project p = Target();
  ImportReport report;
  for (auto _ : state) {
    if (!ImportAse(scan, {0}, 1.0, *p.objects, 0, 0, report, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(p.objects->vertex_block[0][0].data());
  }
}
BENCHMARK(BM_ImportAse)->Unit(benchmark::kMillisecond);

void BM_OpenAndImportAse(benchmark::State& state) {
  const std::vector<uint8_t> bytes = LargestAse();
  std::string error;
  Project p = Target();
  ImportReport report;
  for (auto _ : state) {
    AseScan scan;
    ScanAseBytes(bytes, "tube.ase", scan, error);
    if (!ImportAse(scan, {0}, 1.0, *p.objects, 0, 0, report, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(p.objects->vertex_block[0][0].data());
  }
}
BENCHMARK(BM_OpenAndImportAse)->Unit(benchmark::kMillisecond);

std::string Folder(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string Converter() {
  if (const char* env = std::getenv("KYR_CONV")) return env;
  std::vector<char> exe(4096);
  const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size() - 1);
  if (n <= 0) return std::string();
  const std::string path = Folder(std::string(exe.data(), static_cast<size_t>(n))) + "/src/conv/conv.exe";
  return ::access(path.c_str(), X_OK) == 0 ? path : std::string();
}

// The corpus lies beside the source tree, as the tests find it.
std::string Jeep1() { return Folder(Folder(__FILE__)) + "/../shared/corpus/3ds/jeep1.3ds"; }

// The converter and a temporary folder for its output; `ready` is false (and the benchmark
// skipped) when either is missing.
struct ConverterRun {
  std::string conv, output;
  char dir[32] = "/tmp/kyr-bench-XXXXXX";
  bool ready = false;
  explicit ConverterRun(benchmark::State& state) : conv(Converter()) {
    if (conv.empty() || ::access(Jeep1().c_str(), R_OK) != 0) {
      state.SkipWithError("conv.exe or jeep1.3ds not found (set KYR_CONV)");
      return;
    }
    if (!::mkdtemp(dir)) {
      state.SkipWithError("no temporary folder");
      return;
    }
    output = std::string(dir) + "/obj.$$$";
    ready = true;
  }
  ~ConverterRun() {
    if (!ready) return;
    for (const std::string& file :
         {output, TexturingOutputPath(output), std::string(dir) + "/tube.obj", std::string(dir) + "/triangle.obj"})
      ::unlink(file.c_str());
    ::rmdir(dir);
  }
  // A file `name` holding `text` in the folder.
  std::string Write(const char* name, const std::string& text) const {
    const std::string path = std::string(dir) + "/" + name;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
    return path;
  }
  std::string WriteTube() const { return Write("tube.obj", TubeObj()); }
};

void BM_ConverterJeep1(benchmark::State& state) {
  ConverterRun run(state);
  if (!run.ready) return;
  std::string error;
  for (auto _ : state)
    if (!RunConverter(run.conv, Jeep1(), run.output, {}, error)) state.SkipWithError(error.c_str());
}
BENCHMARK(BM_ConverterJeep1)->Unit(benchmark::kMillisecond);

void BM_Import3dsJeep1(benchmark::State& state) {
  ConverterRun run(state);
  if (!run.ready) return;
  Import3dsOptions options;
  options.converter = run.conv;
  options.output = run.output;
  Project p = Target();
  ImportReport report;
  std::string error;
  for (auto _ : state)
    if (!Import3dsFile(Jeep1(), *p.objects, 0, 0, options, report, error)) state.SkipWithError(error.c_str());
}
BENCHMARK(BM_Import3dsJeep1)->Unit(benchmark::kMillisecond);

void BM_ImportObjTube(benchmark::State& state) {
  ConverterRun run(state);
  if (!run.ready) return;
  const std::string tube = run.WriteTube();
  MeshImportOptions options;
  options.converter = run.conv;
  options.output = run.output;
  Project p = Target();
  ImportReport report;
  MeshTextureReport textures;
  std::string error;
  for (auto _ : state) {
    if (!ImportMeshFile(tube, *p.maps, *p.objects, 0, 0, options, report, textures, error))
      state.SkipWithError(error.c_str());
  }
  if (p.objects->face_count[0] != 4500) state.SkipWithError("the tube did not come in whole");
}
BENCHMARK(BM_ImportObjTube)->Unit(benchmark::kMillisecond);

void BM_ConverterObjTube(benchmark::State& state) {
  ConverterRun run(state);
  if (!run.ready) return;
  const std::string tube = run.WriteTube();
  const std::vector<std::string> args =
      MeshConverterArguments(run.conv, tube, run.output, TexturingOutputPath(run.output), MeshConversion{});
  std::string error;
  for (auto _ : state)
    if (!RunConverterProgram(args, tube, {}, nullptr, error)) state.SkipWithError(error.c_str());
}
BENCHMARK(BM_ConverterObjTube)->Unit(benchmark::kMillisecond);

void BM_ConverterObjTriangle(benchmark::State& state) {
  ConverterRun run(state);
  if (!run.ready) return;
  const std::string triangle = run.Write("triangle.obj", "v 0 0 0\nv 10 0 0\nv 0 10 0\nf 1 2 3\n");
  const std::vector<std::string> args =
      MeshConverterArguments(run.conv, triangle, run.output, TexturingOutputPath(run.output), MeshConversion{});
  std::string error;
  for (auto _ : state)
    if (!RunConverterProgram(args, triangle, {}, nullptr, error)) state.SkipWithError(error.c_str());
}
BENCHMARK(BM_ConverterObjTriangle)->Unit(benchmark::kMillisecond);

}  // namespace
