// Scales before an import: the extent of picked ASE objects and of a measured 3DS file at a scale,
// and the scale handed to the 3DS converter.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "import/ase_extent.h"
#include "import/ase_import.h"
#include "import/converter_extent.h"
#include "import/converter_run.h"
#include "test_support.h"

using namespace kyr;

namespace {

// Joined by string-literal concatenation, so KYR_FIXTURES must expand to a string literal.
const std::string kAse = KYR_FIXTURES "/ase/";

// A failed scan is recorded by EXPECT_TRUE, but the scan is still returned, possibly empty, so the
// test goes on.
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

// Worked sizes: the cube's −10 … 10 gives 20. Both shapes together span x −10 … 30 = 40 and z 0 …
// 30 = 30, whatever the order of the picks. At x0.01 the cube's 20 becomes 0.2, truncated to 0. No
// picks, or only indices outside the two entries (−1 and 2), give empty text.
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
  // At x100, −400.5 becomes −40050, which is below −32768, so fits_16_bits is false even though
  // 123.99 becomes 12399, which fits.
  const MeshExtent at100 = AsePickedExtent(scan, {0}, 100.0);
  EXPECT_FALSE(at100.fits_16_bits);  // −40050 would wrap
  EXPECT_EQ(at100.size[0], 12399 + 40050);
  EXPECT_EQ(ExtentText(at100, 100.0), "size at x100: 52449 x 0 x 0 (too large: over 16 bits)");
  const MeshExtent at1 = AsePickedExtent(scan, {0}, 1.0);
  EXPECT_TRUE(at1.fits_16_bits);
  // At x1 both ends are truncated toward zero before the size is taken: 123 − (−400) = 523.
  EXPECT_EQ(at1.size[0], 123 + 400);  // −400.5 → −400, 123.99 → 123
}

TEST(AseExtent, BoundsStopWhereTheImportWouldRefuse) {
  const AseScan cut = Scan("cut_in_vertex_list.ase");
  ASSERT_FALSE(cut.entries.empty());
  const AseBounds b = AseEntryBounds(cut, 0);
  // A file cut inside its vertex list counts fewer vertices in its bounds than its header
  // declares.
  EXPECT_LT(b.vertices, cut.entries[0].vertex_count);
  const AseScan none = Scan("object-without-lists-takes-nothing.ase");
  ASSERT_FALSE(none.entries.empty());
  EXPECT_EQ(AseEntryBounds(none, 0).vertices, 0);
  // An index equal to entries.size() names no entry and gives zero vertices rather than failing.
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
    // At x1 no -s is given. Any other scale puts "-s" and its shortest decimal text right after
    // "-b", before the input and output paths.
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
  // The space in "in put.3ds" must reach the converter as one argument, so that it comes back as
  // one line.
  ASSERT_TRUE(RunConverter(conv, "in put.3ds", dir / "out", options, error)) << error;
  std::ifstream args(dir / "args");
  const std::string text((std::istreambuf_iterator<char>(args)), {});
  EXPECT_EQ(text, "-b\n-s\n0.1\nin put.3ds\n" + (dir / "out") + "\n");
}

// Each end is scaled and rounded half away from zero before subtracting. The size is printed as x,
// then z, then y. For triangle.3ds at x1: x 10 … 40 gives 30, z 30 … 30.4 rounds to 30 … 30 and
// gives 0, y 20 … 60 gives 40, so "30 x 0 x 40". At x10, z 300 … 304 gives 4. Non-finite bounds
// give empty text.
TEST(ConverterExtent, ImportedSizeRoundsAsTheConverterAndSwapsTheLastTwoAxes) {
  const struct {
    const char* what;
    double min[3], max[3];
    double scale;
    const char* text;
  } cases[] = {
      // triangle.3ds: (10, 20, 30), (40, 20, 30), (10, 60, 30.4 as a float)
      {"x 1: b and c change places", {10, 20, 30}, {40, 60, 30.399999618530273}, 1.0, "size at x1: 30 x 0 x 40"},
      {"x 10", {10, 20, 30}, {40, 60, 30.399999618530273}, 10.0, "size at x10: 300 x 4 x 400"},
      {"x 0.1", {10, 20, 30}, {40, 60, 30.399999618530273}, 0.1, "size at x0.1: 3 x 0 x 4"},
      {"halves away from zero, not truncated", {-0.5, 0, 0}, {0.5, 0, 0}, 1.0, "size at x1: 2 x 0 x 0"},
      {"the largest that fits", {-32768.4, 0, 0}, {32767.4, 0, 0}, 1.0, "size at x1: 65535 x 0 x 0"},
      {"rounded past 32767", {0, 0, 0}, {0, 0, 32767.5}, 1.0, "size at x1: 0 x 32768 x 0 (too large: over 16 bits)"},
      {"rounded below -32768", {-32768.5, 0, 0}, {0, 0, 0}, 1.0, "size at x1: 32769 x 0 x 0 (too large: over 16 bits)"},
      {"x 100 of coordinate_too_large.3ds", {0, 0, 0}, {40000, 10, 0}, 100.0,
       "size at x100: 4000000 x 0 x 1000 (too large: over 16 bits)"},
      {"fits at x0.01 only", {-3276749, 0, 0}, {3276749, 0, 0}, 1.0,
       "size at x1: 6553498 x 0 x 0 (too large: over 16 bits)"},
      // A damaged file's coordinates: no numbers that no scale could use, and none that are not finite.
      {"beyond 16 bits at every scale", {0, 0, -4.46e30}, {1.8e25, 1, 0}, 1.0, "size at x1: too large at every scale"},
      {"just beyond 16 bits at x0.01", {-3276851, 0, 0}, {0, 0, 0}, 100.0, "size at x100: too large at every scale"},
      {"bounds that are not finite", {0, 0, 0}, {INFINITY, 0, 0}, 1.0, ""},
      {"a bound that is not a number", {NAN, 0, 0}, {1, 0, 0}, 1.0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ConverterExtent e;
    // Three vertices, all counted in the bounds, and one face, as in triangle.3ds.
    e.vertices = e.bounds.vertices = 3;
    e.faces = 1;
    for (int a = 0; a < 3; ++a) {
      e.bounds.min[a] = c.min[a];
      e.bounds.max[a] = c.max[a];
    }
    EXPECT_EQ(ExtentText(Imported3dsExtent(e, c.scale), c.scale), c.text);
  }
  // An extent that measured nothing gives empty text.
  EXPECT_EQ(ExtentText(Imported3dsExtent(ConverterExtent{}, 1.0), 1.0), "");  // nothing measured
}

// Only finite positions make the bounds; the others are counted, and a report carries both.
TEST(ConverterExtent, OnlyFinitePositionsMakeTheBounds) {
  MeshBounds b;
  const double positions[][3] = {{1, 2, 3}, {NAN, 0, 0}, {-4, 5, INFINITY}, {-1, -2, 9}, {0, -HUGE_VAL, 0}};
  // Only the two all-finite positions widen min and max; each of the other three adds to
  // nonfinite.
  for (const auto& p : positions) WidenBounds(b, p);
  EXPECT_EQ(b.vertices, 2);
  EXPECT_EQ(b.nonfinite, 3);
  EXPECT_EQ((std::vector<double>{b.min[0], b.min[1], b.min[2], b.max[0], b.max[1], b.max[2]}),
            (std::vector<double>{-1, -2, 3, 1, 2, 9}));
  ConverterExtent e;
  e.vertices = 5;
  e.faces = 2;
  e.bounds = b;
  // The second mesh's bounds have no finite vertex and 2 non-finite ones. In the mesh lines below,
  // K is each mesh's non-finite count, and the bool prints as "uv" or "-".
  e.meshes = {{"damaged", 5, 2, false, b}, {"lost", 2, 1, true, {0, {0, 0, 0}, {0, 0, 0}, 2}}};
  const std::string text = FormatConverterExtent(e);
  EXPECT_EQ(text, "vertices 5\nfaces 2\nnonfinite 3\nmin -1 -2 3\nmax 1 2 9\n"
                  "mesh 5 2 3 - -1 -2 3 1 2 9 damaged\nmesh 2 1 2 uv 0 0 0 0 0 0 lost\n");
  ConverterExtent back;
  std::string error;
  // Parsing the text and formatting it again must give the same text back.
  ASSERT_TRUE(ParseConverterExtent(text, "conv.exe", back, error)) << error;
  EXPECT_EQ(FormatConverterExtent(back), text);
  EXPECT_EQ(back.bounds.vertices, 2);
  EXPECT_EQ(back.meshes[1].bounds.vertices, 0);
  // Picking both meshes adds their non-finite counts: 3 + 2 = 5.
  EXPECT_EQ(PickedMeshes(back, {0, 1}).bounds.nonfinite, 5);
  ConverterExtent none;
  none.vertices = none.bounds.nonfinite = 4;
  ASSERT_TRUE(ParseConverterExtent(FormatConverterExtent(none), "conv.exe", back, error)) << error;
  // When every vertex is non-finite, the report has no min and max lines, and such a report still
  // parses.
  EXPECT_EQ(FormatConverterExtent(none), "vertices 4\nfaces 0\nnonfinite 4\n");
}

// What stands in the way of an import at a scale, each a sentence with its subject first.
TEST(ConverterExtent, ProblemsAreSaidWithTheirSubjectFirst) {
  // MeshBounds is given as {finite vertices, min, max, non-finite}. The vertices field is the
  // total that the message quotes. At x100, 400 becomes 40000, past 32767, so a smaller scale is
  // suggested. 4.46e30 is past the range even at x0.01. One non-finite vertex takes the singular
  // wording, three take the plural.
  const struct {
    const char* what;
    MeshBounds bounds;
    int vertices;
    double scale;
    const char* problem;
  } cases[] = {
      {"nothing in the way", {8, {-1, -1, -1}, {1, 1, 1}}, 8, 1.0, ""},
      {"too large at this scale", {8, {0, 0, 0}, {400, 1, 1}}, 8, 100.0,
       "The picked meshes are too large at x100: their coordinates pass -32768 … 32767. Pick a smaller scale."},
      {"too large at every scale", {8, {0, 0, 0}, {4.46e30, 1, 1}}, 8, 1.0,
       "The picked meshes are too large at every scale: even at x0.01 their coordinates pass -32768 … 32767. The "
       "file may be damaged."},
      {"one coordinate not a number", {7, {0, 0, 0}, {1, 1, 1}, 1}, 8, 1.0,
       "1 of the picked meshes' 8 vertices has a coordinate that is not a finite number: the file is damaged, and "
       "the import refuses it."},
      {"several", {5, {0, 0, 0}, {1, 1, 1}, 3}, 8, 1.0,
       "3 of the picked meshes' 8 vertices have coordinates that are not finite numbers: the file is damaged, and "
       "the import refuses it."},
      {"none finite", {0, {0, 0, 0}, {0, 0, 0}, 8}, 8, 1.0,
       "None of the picked meshes' 8 vertices has finite coordinates: the file is damaged."},
      {"nothing picked", {}, 0, 1.0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ConverterExtent e;
    e.vertices = c.vertices;
    e.bounds = c.bounds;
    EXPECT_EQ(ExtentProblem(Imported3dsExtent(e, c.scale), c.vertices, c.scale), c.problem);
  }
}

// A mesh without a name of its own is listed after its file and its number, as --pick counts.
TEST(ConverterExtent, AMeshWithoutANameGoesByItsFileAndNumber) {
  ConverterMeshEntry named, unnamed;
  named.name = "Box01";
  // A mesh with a name is listed by that name alone, whatever its number and file.
  EXPECT_EQ(MeshEntryName(named, 3, "/models/box.obj"), "Box01");
  // A mesh without a name is listed by the last part of its path, then " mesh " and its number.
  EXPECT_EQ(MeshEntryName(unnamed, 0, "/models/cube_binary.ply"), "cube_binary.ply mesh 0");
  EXPECT_EQ(MeshEntryName(unnamed, 12, "scan.stl"), "scan.stl mesh 12");
}

TEST(ConverterExtent, ReportReadsBackExactly) {
  ConverterExtent e;
  e.vertices = e.bounds.vertices = 1190;
  e.faces = 2032;
  // The bounds are chosen to test printing: a float widened to double, a tiny value, and infinity.
  const double min[3] = {-5.529236793518066, 0.1f, -1e-300}, max[3] = {5.5, 12.298015594482422, INFINITY};
  for (int a = 0; a < 3; ++a) {
    e.bounds.min[a] = min[a];
    e.bounds.max[a] = max[a];
  }
  const std::string text = FormatConverterExtent(e);
  // The doubles are printed so that they read back exactly: 0.1f as 0.10000000149011612, infinity
  // as "inf". With no non-finite vertices there is no nonfinite line.
  EXPECT_EQ(text, "vertices 1190\nfaces 2032\nmin -5.529236793518066 0.10000000149011612 -1e-300\n"
                  "max 5.5 12.298015594482422 inf\n");
  ConverterExtent back;
  std::string error;
  ASSERT_TRUE(ParseConverterExtent(text, "conv.exe", back, error)) << error;
  EXPECT_EQ(back.vertices, 1190);
  EXPECT_EQ(back.faces, 2032);
  EXPECT_EQ(back.bounds.vertices, 1190);
  for (int a = 0; a < 3; ++a) {
    EXPECT_EQ(back.bounds.min[a], min[a]);
    EXPECT_EQ(back.bounds.max[a], max[a]);
  }
  // An empty extent prints only its two count lines.
  EXPECT_EQ(FormatConverterExtent(ConverterExtent{}), "vertices 0\nfaces 0\n");
}

// A report is refused with the program name, the failing line number and its quoted text, or "ends
// before line N", followed by the form expected there. The line order the cases hold to is
// vertices, faces, then an optional nonfinite of at most the vertex count. min and max follow
// unless no vertex is finite; after them come only mesh lines.
TEST(ConverterExtent, ReportsThatAreNotOneAreRefused) {
  const struct {
    const char* what;
    const char* text;
    const char* error;
  } cases[] = {
      {"nothing printed", "", "conv.exe: size report ends before line 1: expected \"vertices N\""},
      {"a usage message", "usage: conv.exe -b IN OUT\n",
       "conv.exe: size report line 1 \"usage: conv.exe -b IN OUT\": expected \"vertices N\""},
      {"a negative count", "vertices -3\nfaces 1\n", "conv.exe: size report line 1 \"vertices -3\": expected \"vertices N\""},
      {"faces missing", "vertices 0\n", "conv.exe: size report ends before line 2: expected \"faces N\""},
      {"bounds missing", "vertices 3\nfaces 1\n", "conv.exe: size report ends before line 3: expected \"min X Y Z\""},
      {"a bound that is no number", "vertices 3\nfaces 1\nmin 1 2 3\nmax 4 5 six\n",
       "conv.exe: size report line 4 \"max 4 5 six\": expected \"max X Y Z\""},
      {"a number with more after it", "vertices 3x\nfaces 1\n", "conv.exe: size report line 1 \"vertices 3x\": expected \"vertices N\""},
      {"a line too many", "vertices 0\nfaces 0\nmin 1 2 3\n",
       "conv.exe: size report line 3 \"min 1 2 3\": expected \"mesh V F K uv|- MIN MAX NAME\""},
      {"a mesh line without its name's space", "vertices 0\nfaces 0\nmesh 1 1 uv 0 0 0 1 1 1\n",
       "conv.exe: size report line 3 \"mesh 1 1 uv 0 0 0 1 1 1\": expected \"mesh V F K uv|- MIN MAX NAME\""},
      {"a mesh line with a negative count", "vertices 0\nfaces 0\nmesh -1 1 0 - 0 0 0 1 1 1 a\n",
       "conv.exe: size report line 3 \"mesh -1 1 0 - 0 0 0 1 1 1 a\": expected \"mesh V F K uv|- MIN MAX NAME\""},
      {"a mesh line of the old layout", "vertices 0\nfaces 0\nmesh 1 1 - 0 0 0 1 1 1 a\n",
       "conv.exe: size report line 3 \"mesh 1 1 - 0 0 0 1 1 1 a\": expected \"mesh V F K uv|- MIN MAX NAME\""},
      {"more vertices that are not finite than vertices", "vertices 2\nfaces 1\nnonfinite 3\n",
       "conv.exe: size report line 3 \"nonfinite 3\": expected \"nonfinite N\", N at most the 2 vertices"},
      {"a mesh with more vertices that are not finite than vertices", "vertices 0\nfaces 0\nmesh 1 1 2 - 0 0 0 1 1 1 a\n",
       "conv.exe: size report line 3 \"mesh 1 1 2 - 0 0 0 1 1 1 a\": expected \"mesh V F K uv|- MIN MAX NAME\""},
      {"bounds though no vertex is finite", "vertices 2\nfaces 1\nnonfinite 2\nmin 1 2 3\nmax 4 5 6\n",
       "conv.exe: size report line 4 \"min 1 2 3\": expected \"mesh V F K uv|- MIN MAX NAME\""},
      {"no bounds though a vertex is finite", "vertices 2\nfaces 1\nnonfinite 1\n",
       "conv.exe: size report ends before line 4: expected \"min X Y Z\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ConverterExtent e;
    std::string error;
    EXPECT_FALSE(ParseConverterExtent(c.text, "conv.exe", e, error));
    EXPECT_EQ(error, c.error);
  }
}

namespace {

// Every kyr-tool command that takes --scale refuses a value out of its range by naming the range.
TEST(ScaleOption, EveryCommandSaysTheRangeItTakes) {
  kyr::testing::TempDir dir;
  // Creates p.kyr for the commands that need a project; this must succeed.
  ASSERT_EQ(kyr::testing::RunTool({"new", dir / "p.kyr"}).status, 0);
  const std::string p = dir / "p.kyr", out = dir / "out.kyr";
  // The import and scan commands take only these five scales. export takes metres per unit in (0,
  // 1000000] instead.
  const std::string imports = " (expected 100, 10, 1, 0.1 or 0.01)\n";
  const std::string metres = " (expected metres per unit, above 0 and at most 1000000)\n";
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"import-ase", p, "a.ase", out, "--scale", "3"}, "kyr-tool: bad value for --scale: 3" + imports},
      {{"scan-3ds", "a.3ds", "--scale", "1000"}, "kyr-tool: bad value for --scale: 1000" + imports},
      {{"import-3ds", p, "a.3ds", out, "--scale", "0.001"}, "kyr-tool: bad value for --scale: 0.001" + imports},
      {{"scan-mesh", "a.obj", "--scale", "-1"}, "kyr-tool: bad value for --scale: -1" + imports},
      {{"import-mesh", p, "a.obj", out, "--scale", "x"}, "kyr-tool: bad value for --scale: x" + imports},
      {{"export", p, dir / "out.glb", "--scale", "1e7"}, "kyr-tool: bad value for --scale: 1e7" + metres},
      {{"export", p, dir / "out.glb", "--scale", "0"}, "kyr-tool: bad value for --scale: 0" + metres},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " --scale " + c.args.back());
    const kyr::testing::ToolRun r = kyr::testing::RunTool(c.args);
    // Each refusal must exit with status 1 and print exactly the expected message.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
  }
  // After all the refusals the folder holds only p.kyr: no refused command wrote out.kyr or
  // out.glb.
  EXPECT_EQ(kyr::testing::ListDir(dir.path()), std::vector<std::string>{"p.kyr"});
}

}  // namespace
