// Scales before an import: the extent of picked ASE objects at a scale, and the scale handed to
// the 3DS converter.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "import/ase_extent.h"
#include "import/ase_import.h"
#include "import/converter_run.h"
#include "test_support.h"

using namespace kyr;

namespace {

const std::string kAse = KYR_FIXTURES "/ase/";

AseScan Scan(const std::string& file) {
  AseScan scan;
  std::string error;
  EXPECT_TRUE(ScanAseFile(kAse + file, scan, error)) << error;
  return scan;
}

AseScan ScanText(const std::string& text) {
  AseScan scan;
  std::string error;
  EXPECT_TRUE(ScanAseBytes(std::vector<uint8_t>(text.begin(), text.end()), "mem.ase", scan, error)) << error;
  return scan;
}

}  // namespace

TEST(AseExtent, PickedEntriesAtEachScale) {
  const AseScan scan = Scan("cube_and_tetra.ase");  // cube −10 … 10, −10 … 10, 0 … 20; tetra 0 … 30
  const struct {
    const char* what;
    std::vector<int> picked;
    double scale;
    const char* text;
  } cases[] = {
      {"the cube", {0}, 1.0, "size at x1: 20 x 20 x 20"},
      {"the tetrahedron", {1}, 1.0, "size at x1: 30 x 30 x 30"},
      {"both, any order", {1, 0}, 1.0, "size at x1: 40 x 40 x 30"},
      {"x 10", {0, 1}, 10.0, "size at x10: 400 x 400 x 300"},
      {"x 0.1", {0}, 0.1, "size at x0.1: 2 x 2 x 2"},
      {"x 0.01 truncates toward zero", {0}, 0.01, "size at x0.01: 0 x 0 x 0"},
      {"x 100", {1}, 100.0, "size at x100: 3000 x 3000 x 3000"},
      {"nothing picked", {}, 1.0, ""},
      {"lines outside the list", {-1, 2}, 1.0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ExtentText(AsePickedExtent(scan, c.picked, c.scale), c.scale), c.text);
  }
}

TEST(AseExtent, TooLargeForSixteenBits) {
  const AseScan scan = ScanText(
      "*GEOMOBJECT {\n\t*NODE_NAME \"Big\"\n\t*MESH {\n\t\t*MESH_NUMVERTEX 2\n\t\t*MESH_NUMFACES 0\n"
      "\t\t*MESH_VERTEX_LIST {\n\t\t\t*MESH_VERTEX    0\t-400.5\t0.0\t1.0\n"
      "\t\t\t*MESH_VERTEX    1\t123.99\t0.0\t1.0\n\t\t}\n\t\t*MESH_FACE_LIST {\n\t\t}\n\t}\n}\n");
  const MeshExtent at100 = AsePickedExtent(scan, {0}, 100.0);
  EXPECT_FALSE(at100.fits_16_bits);  // −40050 would wrap
  EXPECT_EQ(at100.size[0], 12399 + 40050);
  EXPECT_EQ(ExtentText(at100, 100.0), "size at x100: 52449 x 0 x 0 (too large: over 16 bits)");
  const MeshExtent at1 = AsePickedExtent(scan, {0}, 1.0);
  EXPECT_TRUE(at1.fits_16_bits);
  EXPECT_EQ(at1.size[0], 123 + 400);  // −400.5 → −400, 123.99 → 123
}

TEST(AseExtent, BoundsStopWhereTheImportWouldRefuse) {
  const AseScan cut = Scan("cut_in_vertex_list.ase");
  ASSERT_FALSE(cut.entries.empty());
  const AseBounds b = AseEntryBounds(cut, 0);
  EXPECT_LT(b.vertices, cut.entries[0].vertex_count);
  const AseScan none = Scan("object-without-lists-takes-nothing.ase");
  ASSERT_FALSE(none.entries.empty());
  EXPECT_EQ(AseEntryBounds(none, 0).vertices, 0);
  EXPECT_EQ(AseEntryBounds(none, none.entries.size()).vertices, 0);  // no such entry
}

TEST(ConverterScale, ArgumentsCarryTheScaleAfterB) {
  const struct {
    double scale;
    std::vector<std::string> args;
  } cases[] = {
      {1.0, {"conv.exe", "-b", "in.3ds", "obj.$$$"}},
      {100.0, {"conv.exe", "-b", "-s", "100", "in.3ds", "obj.$$$"}},
      {10.0, {"conv.exe", "-b", "-s", "10", "in.3ds", "obj.$$$"}},
      {0.1, {"conv.exe", "-b", "-s", "0.1", "in.3ds", "obj.$$$"}},
      {0.01, {"conv.exe", "-b", "-s", "0.01", "in.3ds", "obj.$$$"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    EXPECT_EQ(ConverterArguments("conv.exe", "in.3ds", "obj.$$$", c.scale), c.args);
  }
}

TEST(ConverterScale, RunPassesTheScale) {
  kyr::testing::TempDir dir;
  const std::string conv = dir / "conv.exe";
  {
    std::ofstream script(conv);
    script << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" << dir / "args" << "'\n";
  }
  chmod(conv.c_str(), 0755);
  ConverterRunOptions options;
  options.scale = 0.1;
  std::string error;
  ASSERT_TRUE(RunConverter(conv, "in put.3ds", dir / "out", options, error)) << error;
  std::ifstream args(dir / "args");
  const std::string text((std::istreambuf_iterator<char>(args)), {});
  EXPECT_EQ(text, "-b\n-s\n0.1\nin put.3ds\n" + (dir / "out") + "\n");
}
