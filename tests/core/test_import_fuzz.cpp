// Fuzz-style runs of the two mesh readers over the corpus, the fixtures and damaged copies of
// them. Each input must be read or refused; nothing may crash, read outside its buffers (the
// sanitizer build checks that) or leave an inconsistent project behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "import/ase_import.h"
#include "import/converter_output.h"
#include "model/consistency.h"
#include "io/byte_cursor.h"
#include "test_support.h"

using namespace kyr;
using kyr::testing::ListDir;
using kyr::testing::ReadFile;

namespace {

// Builds the project every import lands in: one object whose vertex_count is 5 and whose frame
// slot 1 holds a block of 5 vertices. The refusal branches below check that vertex_count[0] is
// still 5, so a refused import must leave this object as it was.
Project Target() {
  Project p = NewProject();
  p.objects->object_count = 1;
  p.objects->frame_count[0] = 2;
  p.objects->vertex_block[0][1] = MakeVertexBlock(5);
  p.objects->vertex_count[0] = 5;
  return p;
}

// The ASE reader's entry point: scan, then import every entry, the first one alone and, at
// scale 100, every other one.
void FuzzAse(const std::vector<uint8_t>& bytes) {
  AseScan scan;
  std::string error;
  // Only a scan that succeeds goes on to the imports. A refused scan must come with a message; an
  // empty one fails the test.
  if (!ScanAseBytes(bytes, "fuzz.ase", scan, error)) {
    EXPECT_FALSE(error.empty());
    return;
  }
  // Each scanned entry must have its own list line. This is checked before any pick list is built
  // from the entries.
  ASSERT_EQ(scan.entries.size(), scan.list_lines.size());
  std::vector<int> all, every_other;
  for (size_t i = 0; i < scan.entries.size(); ++i) {
    all.push_back(static_cast<int>(i));
    if (i % 2 == 0) every_other.push_back(static_cast<int>(i));
  }
  // picks[k] is paired with scales[k]: every entry at 1.0, entry 0 alone at 0.01, and the
  // even-indexed entries at 100. When the scan found no entries, {0} passes an index the scan does
  // not have.
  const std::vector<int> picks[] = {all, {0}, every_other};
  const double scales[] = {1.0, 0.01, 100.0};
  for (int k = 0; k < 3; ++k) {
    // A fresh project for each attempt, so a half-done or refused attempt cannot change what the
    // next one starts from.
    Project p = Target();
    ImportReport report;
    if (ImportAse(scan, picks[k], scales[k], *p.objects, 0, 0, report, error)) {
      EXPECT_TRUE(CheckConsistency(*p.maps, *p.objects).empty());
    } else {
      // rfind(..., 0) == 0 holds only when the message starts with the name given to ScanAseBytes.
      EXPECT_EQ(error.rfind("fuzz.ase", 0), 0u) << error;
      EXPECT_EQ(p.objects->vertex_count[0], 5);  // unchanged
    }
  }
}

// The converter output reader's entry point.
void FuzzConverterOutput(const std::vector<uint8_t>& bytes) {
  ConvertedMesh mesh;
  std::string error;
  // Bytes that ParseConvertedMesh refuses end the run here. Unlike the ASE path, its message is
  // not checked.
  if (!ParseConvertedMesh(bytes, "obj", mesh, error)) return;
  Project p = Target();
  ImportProgress state;
  ImportReport report;
  if (ImportConvertedMesh(mesh, "fuzz.3ds", *p.objects, 0, 0, state, nullptr, report, error))
    EXPECT_TRUE(CheckConsistency(*p.maps, *p.objects).empty());
  else
    EXPECT_EQ(p.objects->vertex_count[0], 5);
}

// Damaged copies: cut short, bytes changed, lines dropped or doubled, numbers made huge or
// negative, overlong lines and NUL bytes put in.
std::vector<std::vector<uint8_t>> Mutations(const std::vector<uint8_t>& in, int count, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<std::vector<uint8_t>> out;
  if (in.empty()) return out;
  // Gives an index in [0, n). n must not be zero, which the empty-input return above ensures.
  auto at = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  const char* const numbers[] = {"99999", "-3", "2147483648", "1e999", "-0", "4501", "2251", ""};
  for (int i = 0; i < count; ++i) {
    std::vector<uint8_t> m = in;
    // i % 7 cycles through the seven kinds. A count of 42 gives six copies of each; a count of 3
    // gives only a cut, changed bytes and a dropped run.
    switch (i % 7) {
      case 0:
        // Cuts the copy to a random length shorter than the input, possibly zero.
        m.resize(at(m.size()));
        break;
      case 1:
        for (int k = 0; k < 8; ++k) m[at(m.size())] = static_cast<uint8_t>(rng());
        break;
      case 2: {  // drop a run of lines
        const size_t a = at(m.size());
        // The run starts at a, is under 400 bytes long and is clipped at the end of the copy.
        const size_t b = std::min(m.size(), a + at(400));
        m.erase(m.begin() + a, m.begin() + b);
        break;
      }
      case 3: {  // double a run
        const size_t a = at(m.size());
        const size_t b = std::min(m.size(), a + at(400));
        std::vector<uint8_t> run(m.begin() + a, m.begin() + b);
        // Inserting the copied run at its own start makes it appear twice in a row.
        m.insert(m.begin() + a, run.begin(), run.end());
        break;
      }
      case 4:
        for (int k = 0; k < 6; ++k) {
          const size_t p = at(m.size());
          // Text goes in only just before a digit, so "17" can become "1-37" or "199999"+"7"… The
          // "" choice inserts nothing.
          if (m[p] < '0' || m[p] > '9') continue;
          const std::string n = numbers[rng() % 8];
          m.insert(m.begin() + p, n.begin(), n.end());
        }
        break;
      case 5: {
        // A run of 300 to 599 '*' or 'x' bytes with no line break, put in at a random place.
        const std::string long_line(300 + at(300), rng() % 2 ? '*' : 'x');
        m.insert(m.begin() + at(m.size()), long_line.begin(), long_line.end());
        break;
      }
      case 6:
        m[at(m.size())] = 0;
        break;
    }
    out.push_back(std::move(m));
  }
  return out;
}

std::vector<std::string> Files(const std::string& dir) {
  std::vector<std::string> paths;
  // Full paths: each name from ListDir joined to the folder.
  for (const std::string& name : ListDir(dir)) paths.push_back(dir + "/" + name);
  return paths;
}

TEST(ImportFuzz, AseReaderOverCorpusFixturesAndDamagedCopies) {
  std::vector<std::string> paths = Files(std::string(KYR_FIXTURES) + "/ase");
  const std::vector<std::string> corpus = Files(std::string(KYR_CORPUS) + "/ase");
  // The corpus must not be empty; the fixture folder may be.
  ASSERT_FALSE(corpus.empty()) << KYR_CORPUS;
  paths.insert(paths.end(), corpus.begin(), corpus.end());
  uint32_t seed = 1;
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const std::vector<uint8_t> bytes = ReadFile(path);
    FuzzAse(bytes);
    // Big files are scanned whole a few times only; the small ones carry the damage.
    const int count = bytes.size() > 100000 ? 3 : 42;
    // Each file gets its own seed, so no two files are damaged the same way, and every run repeats
    // the same damage.
    for (const auto& m : Mutations(bytes, count, seed++)) FuzzAse(m);
  }
}

TEST(ImportFuzz, AseReaderOverHandMadeEdges) {
  const std::string object = "*GEOMOBJECT {\n*NODE_NAME \"X\"\n*MESH_NUMVERTEX 3\n*MESH_NUMFACES 1\n";
  const std::string lists = "*MESH_VERTEX_LIST {\n*MESH_VERTEX    0\t1\t2\t3\n*MESH_VERTEX 1\n*MESH_VERTEX\n}\n"
                            "*MESH_FACE_LIST {\n*MESH_FACE    0:    A:    0 B:    1 C:    2\n}\n";
  const std::string inputs[] = {
      "*", "*\n", "\n\n\n", std::string(1000, '*'), std::string(600, ' ') + "*GEOMOBJECT {\n",
      object, object + lists, object + lists.substr(0, lists.size() / 2),
      object + "*MESH_VERTEX_LIST {\n" + std::string(254, 'x') + "*MESH_VERTEX 0 1 2 3\n",
      "*GEOMOBJECT {\n*NODE_NAME \"\n*MESH_NUMVERTEX\n*MESH_NUMFACES\n",
      "*GEOMOBJECT {\n*\n*MESH_NUMVERTEX 1\n*MESH_NUMFACES 1\n*MESH_VERTEX_LIST\n*MESH_FACE_LIST\n*MESH_FACE A: B: C:\n",
      "\xFF\xFE*\0", "\xFE\xFF\0*\0\n", "\xEF\xBB\xBF" + object + lists,
  };
  for (const std::string& s : inputs) FuzzAse(std::vector<uint8_t>(s.begin(), s.end()));
}

TEST(ImportFuzz, ConverterOutputReaderOverGeneratedAndDamagedFiles) {
  std::mt19937 rng(7);
  for (int round = 0; round < 60; ++round) {
    ConvertedMesh mesh;
    // nv is 1 to 40, so rng() % nv below never divides by zero; nf is 0 to 59.
    const int nv = 1 + static_cast<int>(rng() % 40), nf = static_cast<int>(rng() % 60);
    for (int i = 0; i < nv; ++i)
      mesh.vertices.push_back({int16_t(rng()), int16_t(rng()), int16_t(rng())});
    for (int i = 0; i < nf; ++i)
      mesh.faces.push_back({int16_t(rng() % nv), int16_t(rng() % nv), int16_t(rng() % nv)});
    std::vector<uint8_t> bytes;
    std::string error;
    // A generated mesh must serialize; only its damaged copies may be refused.
    ASSERT_TRUE(SerializeConvertedMesh(mesh, bytes, error)) << error;
    FuzzConverterOutput(bytes);
    // The copy is taken by value, so the header writes below change this copy only.
    for (auto m : Mutations(bytes, 14, 100 + round)) {
      FuzzConverterOutput(m);
      // Header fields set to arbitrary values.
      if (m.size() >= 26) {
        const size_t field = (rng() % 2) ? 8 : 24;
        m[field] = static_cast<uint8_t>(rng());
        m[field + 1] = static_cast<uint8_t>(rng());
        FuzzConverterOutput(m);
      }
    }
  }
  const std::vector<std::string> corpus = Files(std::string(KYR_CORPUS) + "/3ds");
  ASSERT_FALSE(corpus.empty()) << KYR_CORPUS;
  for (const std::string& p : corpus) FuzzConverterOutput(ReadFile(p));
  for (const std::string& p : Files(std::string(KYR_FIXTURES) + "/3ds")) FuzzConverterOutput(ReadFile(p));
}

}  // namespace
