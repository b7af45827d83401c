/*
 * Tests the ASE mesh importer layer by layer. The text layer turns bytes into text (UTF-16 after a
 * byte-order mark, CR LF to LF), splits it into reads of at most 254 characters, and provides key
 * tests and number readers. The scan lists each mesh object with its start line, name, counts and
 * the places of its lists. The import merges the picked entries into one frame of one object as
 * scaled 16-bit coordinates. Last come a corpus of files and the tool's scan-ase and import-ase
 * commands. Each import test first scans (Scan, ScanFile), then imports into a project from
 * OneObject, so a scan always comes before its import.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "import/ase_import.h"
#include "import/ase_text.h"
#include "model/consistency.h"
#include "model/normals.h"
#include "project/project_file.h"
#include "test_support.h"

using namespace kyr;
using kyr::testing::ReadFile;
using kyr::testing::RunTool;
using kyr::testing::TempDir;
using kyr::testing::WriteFile;

namespace {

// Fixture paths are made by plain concatenation, so this keeps the trailing slash. File errors
// begin with the path as given, which is why expectations prepend kFixtures to the message.
const std::string kFixtures = std::string(KYR_FIXTURES) + "/ase/";

// Gives the string's characters unchanged and without a terminating NUL, so Bytes("") is an empty
// vector; this is the form ScanAseBytes and DecodeAseText take.
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::string TextOf(const std::string& path) {
  // The file's bytes as they are, line ends included, so a test can rewrite LF into CR LF itself.
  const std::vector<uint8_t> bytes = ReadFile(path);
  return std::string(bytes.begin(), bytes.end());
}

// One mesh object in 3ds Max's layout (the importer's column positions hold).
std::string MaxObject(const std::string& name, const std::vector<std::array<double, 3>>& v,
                      const std::vector<std::array<int, 3>>& f) {
  char line[256];
  // The text has 11 + v + f lines: six before the vertices (object, name, mesh, both counts, list
  // opening), two between the lists and three closing lines.
  std::string s = "*GEOMOBJECT {\n\t*NODE_NAME \"" + name + "\"\n\t*MESH {\n";
  s += "\t\t*MESH_NUMVERTEX " + std::to_string(v.size()) + "\n";
  s += "\t\t*MESH_NUMFACES " + std::to_string(f.size()) + "\n\t\t*MESH_VERTEX_LIST {\n";
  for (size_t i = 0; i < v.size(); ++i) {
    // The vertex index is right-aligned in four columns and the values are tab-separated with four
    // decimals. For example, index 1 at (1, 0, 0) gives "\t\t\t*MESH_VERTEX
    // 1\t1.0000\t0.0000\t0.0000".
    std::snprintf(line, sizeof line, "\t\t\t*MESH_VERTEX %4zu\t%.4f\t%.4f\t%.4f\n", i, v[i][0], v[i][1], v[i][2]);
    s += line;
  }
  s += "\t\t}\n\t\t*MESH_FACE_LIST {\n";
  for (size_t i = 0; i < f.size(); ++i) {
    // Each corner index is right-aligned in four columns after "A:", "B:" and "C:". The AB/BC/CA,
    // smoothing and material fields are the same on every face line.
    std::snprintf(line, sizeof line,
                  "\t\t\t*MESH_FACE %4zu:    A: %4d B: %4d C: %4d AB:    1 BC:    1 CA:    0\t *MESH_SMOOTHING 1 \t*MESH_MTLID 0\n",
                  i, f[i][0], f[i][1], f[i][2]);
    s += line;
  }
  // Closes the face list, the mesh block and the object, in that order.
  return s + "\t\t}\n\t}\n}\n";
}

const char kHeader[] = "*3DSMAX_ASCIIEXPORT\t200\n*COMMENT \"test\"\n";  // two lines

// A project with one object of `frames` frames, current frame `current`.
Project OneObject(int frames = 1, int current = 0) {
  // The name "before" lets tests see whether an import renamed the object or, after a refusal,
  // left it alone. Import writes frame 0, so `frames` must be at least 1 for it.
  Project p = NewProject();
  p.objects->object_count = 1;
  p.objects->frame_count[0] = frames;
  p.objects->current_frame[0] = current;
  p.objects->object_name[0] = "before";
  return p;
}

// EXPECT rather than ASSERT, so a failed scan records a failure and still returns the scan as it
// stands. "mem.ase" is the name that begins each error about this text.
AseScan Scan(const std::string& text) {
  AseScan scan;
  std::string error;
  EXPECT_TRUE(ScanAseBytes(Bytes(text), "mem.ase", scan, error)) << error;
  return scan;
}

// The error begins with `path` itself, e.g. kFixtures + "x.ase: ...".
AseScan ScanFile(const std::string& path) {
  AseScan scan;
  std::string error;
  EXPECT_TRUE(ScanAseFile(path, scan, error)) << error;
  return scan;
}

// Picks entries 0 … n−1 in file order; a scan without entries gives no picks.
std::vector<int> All(const AseScan& scan) {
  std::vector<int> lines;
  for (size_t i = 0; i < scan.entries.size(); ++i) lines.push_back(static_cast<int>(i));
  return lines;
}

// Imports into frame 0 of object 0 of `p`; expects success.
ImportReport Import(AseScan& scan, const std::vector<int>& picks, double scale, Project& p) {
  // Object 0, frame 0 must already exist (OneObject provides it). After each successful import the
  // maps and objects must still agree.
  ImportReport report;
  std::string error;
  EXPECT_TRUE(ImportAse(scan, picks, scale, *p.objects, 0, 0, report, error)) << error;
  EXPECT_TRUE(CheckConsistency(*p.maps, *p.objects).empty());
  return report;
}

// Frame 0's vertex block holds twice the vertex count (the normals follow the vertices, see the
// flat-grey test), so this also compares normals; equal counts make both blocks the same size.
bool SameGeometry(const object_lib& a, const object_lib& b) {
  if (a.vertex_count[0] != b.vertex_count[0] || a.face_count[0] != b.face_count[0]) return false;
  const VertexBlock &va = a.vertex_block[0][0], &vb = b.vertex_block[0][0];
  for (size_t i = 0; i < va.size(); ++i)
    if (va[i].x != vb[i].x || va[i].y != vb[i].y || va[i].z != vb[i].z) return false;
  for (int i = 0; i < a.face_count[0]; ++i)
    for (int w = 0; w < kFaceWords; ++w)
      if (a.face_array[0][i][w] != b.face_array[0][i][w]) return false;
  return true;
}

// --- text layer -------------------------------------------------------------------------------

TEST(AseText, ReadsAreAtMost254CharactersAndCountCrLfAsOne) {
  // The 300 'a's and the newline make 301 characters, read as 254 and then 46 + newline = 47.
  // "b\n" is 2, and the final "c" without a line end is 1: the line end counts in a read's size.
  const std::string text = std::string(300, 'a') + "\n" + "b\n" + "c";
  AseReads reads(text);
  std::string_view r;
  std::vector<size_t> sizes;
  while (reads.Next(r)) sizes.push_back(r.size());
  EXPECT_EQ(sizes, (std::vector<size_t>{254, 47, 2, 1}));

  std::string decoded, error;
  // Only CR directly before LF is dropped. Yet a text whose lines all end in CR alone is refused,
  // see the "CR only" case below.
  ASSERT_TRUE(DecodeAseText(Bytes("x\r\ny\rz\r\n"), decoded, error));
  EXPECT_EQ(decoded, "x\ny\rz\n");  // a lone CR stays a character
}

TEST(AseText, KeyTestsNeverMatchBeyondTheRead) {
  // Offsets count from the '*' that opens the key, so after the leading tab 'G' is at 1, 'O' at 5
  // and 'C' at 9. A read too short for an offset, a read without '*' and an empty read all fail.
  EXPECT_TRUE(KeyTest("\t*GEOMOBJECT {\n", {{1, 'G'}, {5, 'O'}, {9, 'C'}}));
  EXPECT_FALSE(KeyTest("*GEOMOB", {{1, 'G'}, {5, 'O'}, {9, 'C'}}));
  EXPECT_FALSE(KeyTest("GEOMOBJECT {\n", {{1, 'E'}}));  // no '*'
  EXPECT_FALSE(KeyTest("", {{0, '*'}}));
}

TEST(AseText, NumberReaders) {
  struct Case {
    const char* text;
    double value;
    bool digits;
  };
  // Leading blanks and a sign are taken; an exponent without digits is ignored ("1e+" gives 1).
  // Overflow gives ±HUGE_VAL, underflow 0, and "-1.#IND0" stops at '#' with −1. The third field
  // says whether any digit was read.
  const Case decimals[] = {{"  -12.5e2x", -1250.0, true}, {"\t+.5", 0.5, true}, {"3.", 3.0, true},
                           {"1e", 1.0, true},           {"1e+", 1.0, true},  {"-", 0.0, false},
                           {".", 0.0, false},           {"abc", 0.0, false}, {"1e999", HUGE_VAL, true},
                           {"-1e999", -HUGE_VAL, true}, {"1e-999", 0.0, true}, {"-1.#IND0", -1.0, true}};
  for (const Case& c : decimals) {
    SCOPED_TRACE(c.text);
    // Set to the opposite of the expected value, so the check proves the reader wrote it.
    bool digits = !c.digits;
    EXPECT_EQ(ReadAseDecimal(c.text, &digits), c.value);
    EXPECT_EQ(digits, c.digits);
  }
  // Skips leading blanks and stops at the first non-digit; no digits gives 0, and a value outside
  // int32 is held at its limit.
  EXPECT_EQ(ReadAseInt("  42abc"), 42);
  EXPECT_EQ(ReadAseInt("-7"), -7);
  EXPECT_EQ(ReadAseInt("x1"), 0);
  EXPECT_EQ(ReadAseInt("99999999999"), 2147483647);
  EXPECT_EQ(ReadAseInt("-99999999999"), -2147483647 - 1);
}

TEST(AseText, Utf16WithByteOrderMarkIsDecodedOtherNulTextRefused) {
  // The UTF-8 form of the same text after decoding: é becomes C3 A9 and each CR LF becomes LF, for
  // either byte order.
  const std::string plain = "*GEOMOBJECT {\r\n\t*NODE_NAME \"A\xC3\xA9\"\r\n";
  std::vector<uint8_t> le = {0xFF, 0xFE}, be = {0xFE, 0xFF};
  const std::u16string wide = u"*GEOMOBJECT {\r\n\t*NODE_NAME \"A\u00e9\"\r\n";
  // Each UTF-16 unit goes after its byte-order mark, low byte first for 0xFF 0xFE and high byte
  // first for 0xFE 0xFF.
  for (char16_t c : wide) {
    le.push_back(uint8_t(c & 0xFF)), le.push_back(uint8_t(c >> 8));
    be.push_back(uint8_t(c >> 8)), be.push_back(uint8_t(c & 0xFF));
  }
  std::string text, error;
  ASSERT_TRUE(DecodeAseText(le, text, error)) << error;
  EXPECT_EQ(text, "*GEOMOBJECT {\n\t*NODE_NAME \"A\xC3\xA9\"\n");
  ASSERT_TRUE(DecodeAseText(be, text, error)) << error;
  EXPECT_EQ(text, "*GEOMOBJECT {\n\t*NODE_NAME \"A\xC3\xA9\"\n");

  struct Refused {
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  // A NUL byte without a byte-order mark, an odd byte count after the mark, a NUL character in
  // UTF-16 and lines ending in CR alone are each refused. The error must contain the reason text.
  const Refused refused[] = {{{'*', 0, 'G', 0}, "NUL byte at offset 1"},
                             {{0xFF, 0xFE, '*', 0, 'G'}, "odd number of bytes"},
                             {{0xFF, 0xFE, 0, 0}, "NUL character"},
                             {Bytes("*GEOMOBJECT {\r\t*NODE_NAME \"A\"\r"), "CR only"}};
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.reason);
    EXPECT_FALSE(DecodeAseText(r.bytes, text, error));
    EXPECT_NE(error.find(r.reason), std::string::npos) << error;
  }
}

TEST(AseText, DecodingInPlaceGivesTheSameTextAsDecodingACopy) {
  std::vector<uint8_t> utf16 = {0xFF, 0xFE};
  // Appending a zero high byte to each character after FF FE gives little-endian UTF-16.
  for (char c : std::string("*A\r\nb\n")) utf16.push_back(uint8_t(c)), utf16.push_back(0);
  // The inputs cover empty text, LF, CR LF, mixed lone CRs, UTF-16, CR-only text and a NUL byte,
  // so both success and refusal are compared.
  const std::vector<std::vector<uint8_t>> inputs = {
      Bytes(""), Bytes("a\nb"), Bytes("a\r\nb\r\n"), Bytes("\r\r\n\r"), Bytes("x\r\n\r\n\ry"), utf16,
      Bytes("only\rcarriage\rreturns"), {'a', 0, 'b'}};
  for (const std::vector<uint8_t>& bytes : inputs) {
    SCOPED_TRACE(std::string(bytes.begin(), bytes.end()));
    std::string copied, copy_error, in_place(bytes.begin(), bytes.end()), place_error;
    const bool a = DecodeAseText(bytes, copied, copy_error);
    // The in-place decoder must match the copying one in result, error text and decoded string; on
    // refusal the in-place string is left empty.
    const bool b = DecodeAseTextInPlace(in_place, place_error);
    EXPECT_EQ(a, b);
    EXPECT_EQ(copy_error, place_error);
    if (a) {
      EXPECT_EQ(copied, in_place);
    } else {
      EXPECT_TRUE(in_place.empty());
    }
  }
}

// --- scan -------------------------------------------------------------------------------------

TEST(AseScan, ListLinesPadNamesAndVertexCounts) {
  struct Case {
    const char* name;
    const char* v;
    const char* f;
    const char* line;
  };
  // The name is padded with spaces to column 11 (at least one space), the vertex count text to
  // column 19 (no space once past it), then the face count follows. So "Long name here" (14) puts
  // "1057" at 15–18 and "2016" right after at 19.
  const Case cases[] = {
      {"Box01", "8", "12", "Box01      8       12"},
      {"", "3", "1", "           3       1"},
      {"ABCDEFGHIJ", "8", "12", "ABCDEFGHIJ 8       12"},
      {"Long name here", "1057", "2016", "Long name here 10572016"},
      {"A very long name", "123", "45", "A very long name 12345"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AseListLine(c.name, c.v, c.f), c.line);
  }
  // "Box01" + 6 spaces puts '8' at 11; with 7 spaces, "12" sits at 19–20, so the line is 21
  // characters long.
  EXPECT_EQ(AseListLine("Box01", "8", "12").size(), 21u);
  EXPECT_EQ(AseListLine("Box01", "8", "12").find('8'), 11u);
}

TEST(AseScan, ListsEveryMeshObjectWithStartLineNameAndCounts) {
  const AseScan scan = ScanFile(kFixtures + "cube_and_tetra.ase");
  ASSERT_EQ(scan.entries.size(), 2u);
  EXPECT_EQ(scan.list_lines, (std::vector<std::string>{"Box01      8       12", "Tetra      4       4"}));
  EXPECT_EQ(scan.entries[0].name, "Box01");
  EXPECT_EQ(scan.entries[0].start_line, 3);
  EXPECT_EQ(scan.entries[1].start_line, 3 + 35);  // 35 lines per cube object
  EXPECT_EQ(scan.entries[1].vertex_count, 4);
  EXPECT_EQ(scan.entries[1].face_count, 4);
  EXPECT_EQ(scan.FirstLineLabel(), 3);
  EXPECT_EQ(scan.reads, 2 + 35 + 23);
}

TEST(AseScan, CountTextIsTakenAsWrittenAndReadsAreNumberedAcrossLongLines) {
  // A 300-character comment takes two reads; the count texts keep their spaces and signs.
  const std::string text = std::string("*COMMENT ") + std::string(291, 'x') + "\n" +
                           "*GEOMOBJECT {\n\t*NODE_NAME \"N\"\n\t\t*MESH_NUMVERTEX  +3 \n\t\t*MESH_NUMFACES 0x1\n";
  const AseScan scan = Scan(text);
  ASSERT_EQ(scan.entries.size(), 1u);
  EXPECT_EQ(scan.entries[0].start_line, 3);
  // The count text " +3 " is kept with its spaces from column 11 and padded to 19. "0x1" stays as
  // written, though its number reads as 0 because ReadAseInt stops at 'x'.
  EXPECT_EQ(scan.list_lines[0], "N" + std::string(11, ' ') + "+3" + std::string(5, ' ') + "0x1");
  EXPECT_EQ(scan.entries[0].vertex_count, 3);
  EXPECT_EQ(scan.entries[0].face_count, 0);
  // Two reads for the comment and four object lines.
  EXPECT_EQ(scan.reads, 6);
}

TEST(AseScan, CrLfFilesGiveTheSameListAndNamesWithoutCarriageReturns) {
  std::string text = std::string(kHeader) + MaxObject("Box01", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // Decoding drops the CRs before scanning, so the list, the name and the number of reads match
  // the LF text.
  const AseScan a = Scan(text), b = Scan(crlf);
  EXPECT_EQ(a.list_lines, b.list_lines);
  EXPECT_EQ(b.entries[0].name, "Box01");
  EXPECT_EQ(a.reads, b.reads);
}

TEST(AseScan, EdgeCasesOfTheListing) {
  struct Case {
    const char* what;
    std::string text;
    size_t entries;
    int32_t label;
  };
  // An entry exists only once its face count line is read, so an object cut off earlier lists
  // nothing. With no entries the label is the number of reads.
  const Case cases[] = {
      {"empty file", "", 0, 0},
      {"no objects: Label1 shows the reads", "a\nb\nc\n", 0, 3},
      {"object cut off before its face count", "*GEOMOBJECT {\n*NODE_NAME \"A\"\n*MESH_NUMVERTEX 3\n", 0, 3},
      {"object cut off before its name", "x\n*GEOMOBJECT {\n", 0, 2},
      {"camera and light objects are not mesh objects",
       "*CAMERAOBJECT {\n*NODE_NAME \"C\"\n}\n*LIGHTOBJECT {\n*NODE_NAME \"L\"\n}\n", 0, 6},
      {"object line split across two reads", std::string(250, ' ') + "*GEOMOBJECT {\n*NODE_NAME \"A\"\n*MESH_NUMVERTEX 1\n*MESH_NUMFACES 0\n", 0, 5},
      {"last line without line end", "*GEOMOBJECT {\n*NODE_NAME \"A\"\n*MESH_NUMVERTEX 1\n*MESH_NUMFACES 7", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AseScan scan = Scan(c.text);
    EXPECT_EQ(scan.entries.size(), c.entries);
    // When the 250 spaces push "*GEOMOBJECT {" across the 254-character read boundary, the key
    // test fails on the cut read. The text then takes 2 + 3 = 5 reads and no entry.
    EXPECT_EQ(scan.FirstLineLabel(), c.label);
  }
  // The name runs up to the last two characters of its read: a missing closing quote costs one.
  EXPECT_EQ(Scan("*GEOMOBJECT {\n*NODE_NAME \"Abc\n*MESH_NUMVERTEX 1\n*MESH_NUMFACES 0\n").entries[0].name, "Ab");
}

TEST(AseScan, MoreThan512ObjectsAreRefused) {
  // 513 objects exceed the limit; the refusal leaves the scan untouched (its path stays), and
  // exactly 512 are accepted.
  std::string text;
  for (int i = 0; i < 513; ++i) text += "*GEOMOBJECT {\n*NODE_NAME \"A\"\n*MESH_NUMVERTEX 0\n*MESH_NUMFACES 0\n";
  AseScan scan;
  scan.path = "untouched";
  std::string error;
  EXPECT_FALSE(ScanAseBytes(Bytes(text), "many.ase", scan, error));
  EXPECT_EQ(error, "many.ase: more than 512 mesh objects (the list holds at most 512)");
  EXPECT_EQ(scan.path, "untouched");
  // Cuts exactly the last object's text, leaving 512.
  text.resize(text.size() - std::string("*GEOMOBJECT {\n*NODE_NAME \"A\"\n*MESH_NUMVERTEX 0\n*MESH_NUMFACES 0\n").size());
  EXPECT_EQ(Scan(text).entries.size(), 512u);
}

TEST(AseScan, MissingFileIsReported) {
  // The message names the file as given, followed by "file not found".
  AseScan scan;
  std::string error;
  EXPECT_FALSE(ScanAseFile(kFixtures + "no-such-file.ase", scan, error));
  EXPECT_NE(error.find("no-such-file.ase: file not found"), std::string::npos) << error;
}

// --- import -----------------------------------------------------------------------------------

TEST(AseImport, ScaleTruncatesTowardZeroAndKeepsTheLow16Bits) {
  struct Case {
    double v, scale;
    int16_t stored;
  };
  // Scaled values truncate toward zero and keep their low 16 bits as signed. So 400 × 100 = 40000
  // is stored as 40000 − 65536 = −25536, and 70000.5 → 70000 → 4464. 1.15 × 100 lands just under
  // 115 and gives 114. 1e300 and HUGE_VAL give 0.
  const Case cases[] = {{123.99, 0.1, 12},     {-123.99, 0.1, -12}, {400.0, 100.0, -25536},
                        {-400.0, 100.0, 25536}, {1.15, 100.0, 114},  {32767.9, 1.0, 32767},
                        {32768.0, 1.0, -32768}, {-0.99, 1.0, 0},     {70000.5, 1.0, 4464},
                        {1e300, 1.0, 0},        {HUGE_VAL, 1.0, 0},  {5e9 + 3, 1.0, int16_t((5000000003LL) & 0xFFFF)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.v) + " x " + std::to_string(c.scale));
    EXPECT_EQ(AseScaledCoordinate(c.v, c.scale), c.stored);
  }

  const std::string text = std::string(kHeader) +
                           MaxObject("S", {{123.99, -123.99, 400.0}, {0, 0, 0}, {1, 0, 0}}, {{0, 1, 2}});
  const double scales[] = {0.1, 100.0};
  // At 0.1: 123.99 → 12.399 → 12 and 400 → 40. At 100: 12399, −12399 and 40000 → −25536.
  const Vec16 expected[] = {{12, -12, 40}, {12399, -12399, -25536}};
  for (int i = 0; i < 2; ++i) {
    Project p = OneObject();
    AseScan scan = Scan(text);
    Import(scan, {0}, scales[i], p);
    const Vec16 v = p.objects->vertex_block[0][0][0];
    EXPECT_EQ(v.x, expected[i].x);
    EXPECT_EQ(v.y, expected[i].y);
    EXPECT_EQ(v.z, expected[i].z);
  }
}

TEST(AseImport, TwoPickedEntriesAreMergedWithOffsetCorners) {
  Project p = OneObject();
  AseScan scan = ScanFile(kFixtures + "cube_and_tetra.ase");
  // Although entry 1 is listed first, the cube's 12 faces and 8 vertices come first and the
  // tetrahedron's corners are offset by 8. The entries are merged in file order, so the last entry
  // in the file, Tetra, names the object.
  const ImportReport report = Import(scan, {1, 0}, 1.0, p);
  const object_lib& o = *p.objects;
  EXPECT_EQ(report.vertex_count, 12);
  EXPECT_EQ(report.face_count, 16);
  EXPECT_EQ(o.vertex_count[0], 12);
  EXPECT_EQ(o.face_count[0], 16);
  EXPECT_EQ(o.object_name[0], "Tetra");  // the last picked entry names the object
  EXPECT_EQ(scan.entries[0].picked, 1);
  EXPECT_EQ(scan.entries[1].picked, 1);
  // Face 0 of the tetrahedron (0, 2, 1) follows the cube's 12 faces, its corners plus 8.
  const Face& f = o.face_array[0][12];
  EXPECT_EQ(f[kCorner0], 8);
  EXPECT_EQ(f[kCorner1], 10);
  EXPECT_EQ(f[kCorner2], 9);
  EXPECT_EQ(o.face_array[0][0][kCorner1], 2);
  EXPECT_EQ(o.vertex_block[0][0][9].x, 30);  // tetra vertex 1 = (30, 0, 0)
  EXPECT_EQ(o.vertex_block[0][0][7].z, 20);  // cube vertex 7 = (10, 10, 20)
}

TEST(AseImport, NothingPickedEmptiesTheObjectAndKeepsItsName) {
  Project p = OneObject();
  AseScan scan = ScanFile(kFixtures + "cube_max_layout.ase");
  // The second import, with no picks, empties the geometry but keeps the name from the first and
  // clears the entry's picked flag.
  Import(scan, {0}, 1.0, p);
  Import(scan, {}, 1.0, p);
  EXPECT_EQ(p.objects->vertex_count[0], 0);
  EXPECT_EQ(p.objects->face_count[0], 0);
  EXPECT_EQ(p.objects->object_name[0], "Box01");
  EXPECT_EQ(scan.entries[0].picked, 0);
}

TEST(AseImport, FacesStartFlatGreyWithRebuiltNormals) {
  Project p = OneObject();
  // Vertex 3 is used by no face.
  AseScan scan = Scan(std::string(kHeader) + MaxObject("T", {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {5, 5, 5}}, {{0, 1, 2}}));
  Import(scan, {0}, 1.0, p);
  const Face& f = p.objects->face_array[0][0];
  for (int w = 0; w < kFaceWords; ++w) {
    SCOPED_TRACE(w);
    int16_t expected = 0;
    if (w == kCorner1) expected = 1;
    if (w == kCorner2) expected = 2;
    // Every word from kColour0 up to three past kColour2 is the grey 128; the other words of a
    // face are 0.
    if (w >= kColour0 && w < kColour2 + 3) expected = 128;
    if (w == kNormalZ) expected = 127;
    EXPECT_EQ(f[w], expected);
  }
  const VertexBlock& b = p.objects->vertex_block[0][0];
  // Four vertices and four normals: b[4] is vertex 0's normal and b[7] is the normal of vertex 3,
  // which no face uses.
  ASSERT_EQ(b.size(), 8u);
  EXPECT_EQ(b[4].z, -127);  // vertex normals are the negated face normal
  EXPECT_EQ(b[7].x, 0);     // the unused vertex gets (0, 0, 0)
  EXPECT_EQ(b[7].y, 0);
  EXPECT_EQ(b[7].z, 0);
}

TEST(AseImport, LayoutsThatMissTheColumnsImportLikeMaxsLayout) {
  Project reference = OneObject();
  AseScan scan = ScanFile(kFixtures + "cube_max_layout.ase");
  // Cube vertex 7 has z = 20, which at scale 10 is 200.
  Import(scan, {0}, 10.0, reference);
  EXPECT_EQ(reference.objects->vertex_block[0][0][7].z, 200);

  const char* files[] = {"cube_unpadded_spaces.ase", "cube_tabs_everywhere.ase"};
  for (const char* name : files) {
    SCOPED_TRACE(name);
    Project p = OneObject();
    AseScan other = ScanFile(kFixtures + name);
    // The same cube with other spacing gives the same list lines, and after import the same
    // geometry at the same scale.
    EXPECT_EQ(other.list_lines, scan.list_lines);
    Import(other, {0}, 10.0, p);
    EXPECT_TRUE(SameGeometry(*reference.objects, *p.objects));
  }

  // Blender 2.49: unpadded indices with tabs; DarkRadiant: four-wide fields; both read by fields.
  const std::string lines[] = {
      "*MESH_VERTEX 0\t9.0510\t-9.0\t1.5\n*MESH_VERTEX 1\t1\t2\t3\n*MESH_VERTEX 2\t4\t5\t6\n",
      "*MESH_VERTEX   0\t9.0510\t-9.0\t1.5\n*MESH_VERTEX   1\t1\t2\t3\n*MESH_VERTEX   2\t4\t5\t6\n",
  };
  // Values truncate: 9.0510 → 9, −9.0 → −9 and 1.5 → 1. The corners are read field by field as 2,
  // 0, 1 whatever the column widths.
  const std::string faces[] = {"*MESH_FACE 0:    A: 2 B: 0 C: 1 AB:    1 BC:    1 CA:    1\t *MESH_SMOOTHING \n",
                               "*MESH_FACE   0:  A:   2 B:   0 C:   1 AB:       0 BC:    0 CA:    0\n"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const std::string text = "*GEOMOBJECT {\n*NODE_NAME \"B\"\n*MESH_NUMVERTEX 3\n*MESH_NUMFACES 1\n*MESH_VERTEX_LIST {\n" +
                             lines[i] + "}\n*MESH_FACE_LIST {\n" + faces[i] + "}\n}\n";
    Project p = OneObject();
    AseScan s = Scan(text);
    Import(s, {0}, 1.0, p);
    const VertexBlock& b = p.objects->vertex_block[0][0];
    EXPECT_EQ(b[0].x, 9);
    EXPECT_EQ(b[0].y, -9);
    EXPECT_EQ(b[0].z, 1);
    EXPECT_EQ(b[2].z, 6);
    const Face& f = p.objects->face_array[0][0];
    EXPECT_EQ(f[kCorner0], 2);
    EXPECT_EQ(f[kCorner1], 0);
    EXPECT_EQ(f[kCorner2], 1);
  }
}

TEST(AseImport, LinesThatAreNotVertexOrFaceLinesAreReadByColumns) {
  // Counts larger than the lists make the import read "}" and the list lines as data; a vertex
  // line with one separator reads its missing value as 0.
  const std::string text =
      "*GEOMOBJECT {\n*NODE_NAME \"C\"\n*MESH_NUMVERTEX 3\n*MESH_NUMFACES 1\n*MESH_VERTEX_LIST {\n"
      "*MESH_VERTEX    0\t1.5\t2.5\t3.5\n"
      "*MESH_VERTEXX   1\t7\t8\n"
      "}\n*MESH_FACE_LIST {\n"
      "*MESH_FACE    0:    A:    0 B:    1 C:    2\n}\n";
  Project p = OneObject();
  AseScan s = Scan(text);
  Import(s, {0}, 1.0, p);
  const VertexBlock& b = p.objects->vertex_block[0][0];
  // 1.5 → 1 and 3.5 → 3, truncated.
  EXPECT_EQ(b[0].x, 1);
  EXPECT_EQ(b[0].z, 3);
  EXPECT_EQ(b[1].x, 7);  // by columns: x at p+18, y after the tab, z after the line end: 0
  EXPECT_EQ(b[1].y, 8);
  EXPECT_EQ(b[1].z, 0);
  EXPECT_EQ(b[2].x, 0);  // "}": nothing at p+18 and no '*'
}

TEST(AseImport, CrLfAndLfFilesImportAlike) {
  const std::string text = TextOf(kFixtures + "cube_and_tetra.ase");
  // Guards against a fixture that could not be read, which would otherwise compare two empty
  // imports.
  ASSERT_FALSE(text.empty());
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  Project a = OneObject(), b = OneObject();
  AseScan sa = Scan(text), sb = Scan(crlf);
  Import(sa, {0, 1}, 1.0, a);
  Import(sb, {0, 1}, 1.0, b);
  // Both entries merged; decoding makes the CR LF file identical to the LF one before the import
  // reads it.
  EXPECT_TRUE(SameGeometry(*a.objects, *b.objects));
  EXPECT_EQ(b.objects->object_name[0], "Tetra");
}

TEST(AseImport, RefusalsLeaveTheObjectAsItWas) {
  const std::string big_counts = "*GEOMOBJECT {\n*NODE_NAME \"Huge\"\n*MESH_NUMVERTEX 99999\n*MESH_NUMFACES 1\n";
  const std::string negative = "*GEOMOBJECT {\n*NODE_NAME \"Neg\"\n*MESH_NUMVERTEX -3\n*MESH_NUMFACES 1\n";
  const std::string no_face_list =
      "*GEOMOBJECT {\n*NODE_NAME \"NoFaces\"\n*MESH_NUMVERTEX 1\n*MESH_NUMFACES 1\n*MESH_VERTEX_LIST {\n"
      "*MESH_VERTEX    0\t1\t2\t3\n}\n";
  const std::string two_faces = "*GEOMOBJECT {\n*NODE_NAME \"Cut\"\n*MESH_NUMVERTEX 1\n*MESH_NUMFACES 2\n*MESH_VERTEX_LIST {\n"
                                "*MESH_VERTEX    0\t1\t2\t3\n}\n*MESH_FACE_LIST {\n*MESH_FACE    0:    A:    0 B:    0 C:    0\n";
  const std::string no_lists = "*GEOMOBJECT {\n*NODE_NAME \"Bare\"\n*MESH_NUMVERTEX 1\n*MESH_NUMFACES 1\n";
  std::string many_faces = "*GEOMOBJECT {\n*NODE_NAME \"F\"\n*MESH_NUMVERTEX 3\n*MESH_NUMFACES 4501\n";
  struct Case {
    const char* what;
    std::string text;
    std::vector<int> picks;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"huge vertex count", big_counts, {0},
       "mem.ase: the picked objects have 99999 vertices and 1 faces together; an object holds at most 2250 vertices and 4500 faces"},
      {"faces over the limit", many_faces, {0},
       "mem.ase: the picked objects have 3 vertices and 4501 faces together; an object holds at most 2250 vertices and 4500 faces"},
      {"negative count", negative, {0}, "mem.ase: object \"Neg\" (line 1) has -3 vertices and 1 faces"},
      {"no vertex list", no_lists, {0}, "mem.ase: object \"Bare\" (line 1): the file ends before its vertex list"},
      {"no face list", no_face_list, {0}, "mem.ase: object \"NoFaces\" (line 1): the file ends before its face list"},
      {"face list cut", two_faces, {0}, "mem.ase: object \"Cut\" (line 1): the file ends after 1 of its 2 faces"},
      {"second picked entry cut", std::string(kHeader) + MaxObject("Good", {{0, 0, 0}}, {}) + two_faces, {0, 1},
       "mem.ase: object \"Cut\" (line 15): the file ends after 1 of its 2 faces"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Project p = OneObject();
    AseScan keep = ScanFile(kFixtures + "cube_max_layout.ase");
    Import(keep, {0}, 1.0, p);
    // The project is serialized before and after, so any change the refused import made, to maps
    // or objects, would show.
    const std::vector<uint8_t> before = SerializeProject(*p.maps, *p.objects);
    AseScan scan = Scan(c.text);
    ImportReport report;
    std::string error;
    EXPECT_FALSE(ImportAse(scan, c.picks, 1.0, *p.objects, 0, 0, report, error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(SerializeProject(*p.maps, *p.objects), before);
    EXPECT_EQ(p.objects->object_name[0], "Box01");
  }
}

TEST(AseImport, FixtureFilesWithDamageAreRefusedByName) {
  struct Case {
    const char* file;
    const char* error;
  };
  const Case cases[] = {
      {"cut_in_vertex_list.ase", "cut_in_vertex_list.ase: object \"Box01\" (line 3): the file ends after 5 of its 8 vertices"},
      {"corner_out_of_range.ase", "corner_out_of_range.ase, line 34: face 11 of object \"Box01\" uses vertex 8; the object has 8 vertices"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Project p = OneObject();
    AseScan scan = ScanFile(kFixtures + c.file);
    ASSERT_EQ(scan.entries.size(), 1u);
    ImportReport report;
    std::string error;
    EXPECT_FALSE(ImportAse(scan, {0}, 1.0, *p.objects, 0, 0, report, error));
    // Both the scan and the import name the file by its full path; the refused import leaves the
    // target empty and still named "before".
    EXPECT_EQ(error, kFixtures + c.error);
    EXPECT_EQ(p.objects->vertex_count[0], 0);
    EXPECT_EQ(p.objects->object_name[0], "before");
    EXPECT_TRUE(p.objects->vertex_block[0][0].empty());
  }
}

TEST(AseImport, EachObjectTakesItsListsFromItsOwnPartOfTheFile) {
  // An object's part runs from its object line to the next object line; what it lacks there is
  // never taken from the next object.
  struct Case {
    const char* file;
    const char* error;  // picking entry 0, alone or with entry 1
  };
  const Case cases[] = {
      {"object-without-lists-takes-nothing.ase",
       "object \"Bare\" (line 3): no vertex list before the next object (line 11)"},
      {"object-without-face-list-takes-nothing.ase",
       "object \"Half\" (line 3): no face list before the next object (line 16)"},
      {"vertex-count-beyond-its-list-stops-at-the-face-list.ase",
       "object \"Short\" (line 3): its face list (line 14) begins after 4 of its 5 vertices"},
      {"face-count-beyond-its-list-stops-at-the-next-object.ase",
       "object \"Few\" (line 3): the next object (line 19) begins after 4 of its 6 faces"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    AseScan scan = ScanFile(kFixtures + c.file);
    ASSERT_EQ(scan.entries.size(), 2u);
    // Entry 0's damage refuses the import whether it is picked alone or with the whole entry 1.
    for (const std::vector<int>& picks : {std::vector<int>{0}, std::vector<int>{0, 1}}) {
      Project p = OneObject();
      AseScan keep = ScanFile(kFixtures + "cube_max_layout.ase");
      Import(keep, {0}, 1.0, p);
      const std::vector<uint8_t> before = SerializeProject(*p.maps, *p.objects);
      ImportReport report;
      std::string error;
      EXPECT_FALSE(ImportAse(scan, picks, 1.0, *p.objects, 0, 0, report, error));
      // The part ends at the next object line, so the message names that line (or the line of its
      // own face list) rather than reading on into the next object.
      EXPECT_EQ(error, kFixtures + c.file + ": " + c.error);
      EXPECT_EQ(SerializeProject(*p.maps, *p.objects), before);
      EXPECT_EQ(p.objects->object_name[0], "Box01");
    }
    // The next object is whole and imports alone.
    Project p = OneObject();
    const ImportReport report = Import(scan, {1}, 1.0, p);
    EXPECT_EQ(report.vertex_count, 3);
    EXPECT_EQ(report.face_count, 1);
    EXPECT_EQ(p.objects->object_name[0], "Tri");
    EXPECT_EQ(p.objects->vertex_block[0][0][1].x, 10);
  }
}

TEST(AseScan, NotesWhereEachObjectsListsAndPartAre) {
  const AseScan scan = ScanFile(kFixtures + "cube_and_tetra.ase");
  ASSERT_EQ(scan.entries.size(), 2u);
  struct Expected {
    int32_t vertex_list_line, face_list_line, end_line;
  };
  const Expected expected[] = {{12, 22, 38}, {38 + 9, 38 + 15, 0}};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const AseEntry& e = scan.entries[k];
    EXPECT_EQ(e.vertex_list_line, expected[k].vertex_list_line);
    EXPECT_EQ(e.face_list_line, expected[k].face_list_line);
    EXPECT_EQ(e.end_line, expected[k].end_line);
    // The offsets are those of the list reads themselves.
    ASSERT_NE(e.vertex_list, AseEntry::kNone);
    ASSERT_NE(e.face_list, AseEntry::kNone);
    EXPECT_EQ(scan.text.compare(e.vertex_list, 20, "\t\t*MESH_VERTEX_LIST "), 0);
    EXPECT_EQ(scan.text.compare(e.face_list, 18, "\t\t*MESH_FACE_LIST "), 0);
  }
  // The first part ends where the next object's line begins.
  EXPECT_EQ(scan.text.compare(scan.entries[0].end, 13, "*GEOMOBJECT {"), 0);
  EXPECT_EQ(scan.entries[1].end, scan.text.size());

  // A part without lists notes none; a face list before the vertex list is not its face list.
  const AseScan odd = Scan("*GEOMOBJECT {\n*NODE_NAME \"A\"\n*MESH_NUMVERTEX 0\n*MESH_NUMFACES 0\n"
                           "*GEOMOBJECT {\n*NODE_NAME \"B\"\n*MESH_NUMVERTEX 0\n*MESH_NUMFACES 0\n"
                           "*MESH_FACE_LIST {\n}\n*MESH_VERTEX_LIST {\n}\n");
  ASSERT_EQ(odd.entries.size(), 2u);
  EXPECT_EQ(odd.entries[0].vertex_list, AseEntry::kNone);
  EXPECT_EQ(odd.entries[0].end_line, 5);
  EXPECT_EQ(odd.entries[1].vertex_list_line, 11);
  EXPECT_EQ(odd.entries[1].face_list, AseEntry::kNone);
}

TEST(AseImport, TargetMustBeAnExistingFrame) {
  AseScan scan = ScanFile(kFixtures + "cube_max_layout.ase");
  struct Case {
    int objects, frames, o, f;
    const char* error;
  };
  // The cases are a project without objects, an object without frames, a frame index equal to the
  // frame count and a negative object index. Each error begins with the path and "cannot import:
  // ".
  const Case cases[] = {
      {0, 0, 0, 0, "there is no object 0 (the project has 0)"},
      {1, 0, 0, 0, "object 0 has no frame 0 (it has 0); add a frame first"},
      {1, 2, 0, 2, "object 0 has no frame 2 (it has 2); add a frame first"},
      {1, 1, -1, 0, "there is no object -1 (the project has 1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    Project p = NewProject();
    p.objects->object_count = c.objects;
    p.objects->frame_count[0] = c.frames;
    ImportReport report;
    std::string error;
    EXPECT_FALSE(ImportAse(scan, {0}, 1.0, *p.objects, c.o, c.f, report, error));
    EXPECT_EQ(error, kFixtures + "cube_max_layout.ase: cannot import: " + c.error);
  }
}

TEST(AseImport, OtherFramesWithAnotherVertexCountAreEmptied) {
  // Three frames, the current frame 0. Frames 0 and 1 take the cube at scales 1 and 2, so vertex
  // 7's z is 20 and 40.
  Project p = OneObject(3, 0);
  object_lib& o = *p.objects;
  AseScan cube = ScanFile(kFixtures + "cube_max_layout.ase");
  AseScan both = ScanFile(kFixtures + "cube_and_tetra.ase");
  ImportReport report;
  std::string error;
  ASSERT_TRUE(ImportAse(cube, {0}, 1.0, o, 0, 0, report, error)) << error;
  ASSERT_TRUE(ImportAse(cube, {0}, 2.0, o, 0, 1, report, error)) << error;
  EXPECT_TRUE(report.cleared_frames.empty());  // same vertex count: frame 0 stays
  EXPECT_EQ(o.vertex_block[0][0][7].z, 20);
  EXPECT_EQ(o.vertex_block[0][1][7].z, 40);

  // Both entries give 12 vertices against the cube's 8, so frame 1 is emptied and listed. Frame 2,
  // with no data, is not listed. The block of 24 is 12 vertices plus 12 normals.
  ASSERT_TRUE(ImportAseIntoCurrentFrame(both, {0, 1}, 1.0, o, report, error)) << error;  // frame 0
  EXPECT_EQ(report.cleared_frames, std::vector<int>{1});
  EXPECT_TRUE(o.vertex_block[0][1].empty());
  EXPECT_EQ(o.vertex_block[0][0].size(), 24u);
  EXPECT_EQ(o.frame_count[0], 3);  // the frame itself stays, without data
  EXPECT_TRUE(CheckConsistency(*p.maps, o).empty());
}

TEST(AseImport, ImportsIntoTheCurrentObjectAndFrame) {
  Project p = NewProject();
  object_lib& o = *p.objects;
  o.object_count = 2;
  o.frame_count[0] = 1;
  o.frame_count[1] = 2;
  // The import goes to current_object and that object's current_frame: object 1, frame 1.
  o.current_object = 1;
  o.current_frame[1] = 1;
  AseScan scan = ScanFile(kFixtures + "cube_max_layout.ase");
  ImportReport report;
  std::string error;
  ASSERT_TRUE(ImportAseIntoCurrentFrame(scan, {0}, 1.0, o, report, error)) << error;
  EXPECT_EQ(o.vertex_count[1], 8);
  // 8 vertices and 8 normals; frame 0 of object 1 and object 0 stay empty.
  EXPECT_EQ(o.vertex_block[1][1].size(), 16u);
  EXPECT_TRUE(o.vertex_block[1][0].empty());
  EXPECT_EQ(o.vertex_count[0], 0);
}

// --- the corpus -------------------------------------------------------------------------------

struct CorpusCase {
  const char* file;
  size_t entries;
  // Corner indices are given as an index within the entry plus the vertices of the entries before
  // it, e.g. 4 + 16 in the third cube after two of 8 vertices.
  int vertices, faces;  // all entries merged
  // Checks against the file's own text: merged vertex index and its (x, y, z) at scale 1;
  // merged face index and its corners.
  int v_index;
  Vec16 v;
  int f_index;
  int corners[3];
  const char* refusal;  // non-null: the scan refuses with this text in the message
};

const CorpusCase kCorpus[] = {
    {"ThreeCubesGreen.ASE", 3, 24, 36, 0, {0, -52, -13}, 35, {4 + 16, 6 + 16, 2 + 16}, nullptr},
    {"ThreeCubesGreen_UTF16LE.ASE", 3, 24, 36, 23, {-300, -58, 326}, 0, {0, 2, 3}, nullptr},
    {"anim2.ASE", 2, 16, 24, 0, {-23, -15, 0}, 23, {4 + 8, 6 + 8, 2 + 8}, nullptr},
    {"MotionCaptureROM.ase", 26, 1057, 2016, 0, {0, 19, 36}, 0, {0, 1, 2}, nullptr},
    {"InvalidUVIndex.ase", 1, 3, 1, 2, {0, 1, 0}, 0, {0, 1, 2}, nullptr},
    {"empty.ase", 0, 0, 0, -1, {}, -1, {}, nullptr},
    {"testcube.ase", 1, 8, 12, 7, {16, 16, 16}, 11, {3, 1, 5}, nullptr},
    {"single_triangle.ase", 1, 3, 1, 0, {-19, 18, 2}, 0, {2, 0, 1}, nullptr},
    {"terminal1.ase", 1, 74, 138, 73, {-15, 0, 19}, 137, {45, 34, 10}, nullptr},
    {"Rifle.ase", 1, 236, 366, 0, {0, 6, 11}, 365, {203, 230, 216}, nullptr},
    {"tiles.ase", 1, 4, 2, 0, {-105, -116, -21}, 1, {1, 3, 2}, nullptr},
    {"moss_patch.ase", 1, 5, 6, 0, {17, 17, 0}, 5, {3, 1, 0}, nullptr},
    {"container1.ase", 1, 50, 96, 49, {0, 0, 25}, 0, {48, 0, 1}, nullptr},
    {"flashlight.ase", 1, 82, 160, 0, {1, 0, 17}, 159, {22, 18, 17}, nullptr},
    {"console.ase", 2, 710, 964, 12 + 697, {0, 10, 39}, 6 + 957, {1 + 12, 8 + 12, 3 + 12}, nullptr},
    {"shrub01a.ase", 1, 54, 50, 53, {-15, 5, 10}, 49, {50, 53, 51}, nullptr},
};

TEST(AseCorpus, EveryFileImportsWithTheGeometryItHolds) {
  // The corpus folder as set at build time through KYR_CORPUS.
  const std::string dir = std::string(KYR_CORPUS) + "/ase/";
  for (const CorpusCase& c : kCorpus) {
    SCOPED_TRACE(c.file);
    AseScan scan;
    std::string error;
    ASSERT_TRUE(ScanAseFile(dir + c.file, scan, error)) << error;
    ASSERT_EQ(scan.entries.size(), c.entries);
    Project p = OneObject();
    // Every entry of each file, at scale 1, so the stored values are the file's values truncated.
    const ImportReport report = Import(scan, All(scan), 1.0, p);
    EXPECT_EQ(report.vertex_count, c.vertices);
    EXPECT_EQ(report.face_count, c.faces);
    if (c.v_index >= 0) {
      const Vec16 v = p.objects->vertex_block[0][0][c.v_index];
      EXPECT_EQ(v.x, c.v.x);
      EXPECT_EQ(v.y, c.v.y);
      EXPECT_EQ(v.z, c.v.z);
    }
    if (c.f_index >= 0) {
      // corner(k) reads corner k of the face.
      for (int k = 0; k < 3; ++k) EXPECT_EQ(p.objects->face_array[0][c.f_index].corner(k), c.corners[k]);
    }
  }
}

TEST(AseCorpus, MaxLayoutFilesListTheirObjects) {
  const AseScan scan = ScanFile(std::string(KYR_CORPUS) + "/ase/MotionCaptureROM.ase");
  ASSERT_EQ(scan.entries.size(), 26u);
  EXPECT_EQ(scan.list_lines[0], "Bip01      6       8");
  // The 14-character name leaves one space, so "9" sits at 15 and is padded to column 19, where
  // the face count "8" begins.
  EXPECT_EQ(scan.list_lines[1], "Bip01 Schritte 9   8");
  EXPECT_EQ(scan.entries[0].start_line, 15);
  EXPECT_EQ(scan.entries[1].start_line, 648);
  const AseScan crlf = ScanFile(std::string(KYR_CORPUS) + "/ase/terminal1.ase");
  EXPECT_EQ(crlf.list_lines, std::vector<std::string>{"Plane001   74      138"});
}

// --- kyr-tool ---------------------------------------------------------------------------------

TEST(AseTool, ScanAsePrintsTheListAndTheCount) {
  // The tool prints the list lines, then "objects: " with the count. A missing file gives status 1
  // and the scan's message on stderr.
  const auto r = RunTool({"scan-ase", kFixtures + "cube_and_tetra.ase"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Box01      8       12\nTetra      4       4\nobjects: 2\n");
  const auto bad = RunTool({"scan-ase", kFixtures + "missing.ase"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("missing.ase: file not found"), std::string::npos) << bad.err;
}

TEST(AseTool, ImportAseAddsOrFillsAnObject) {
  TempDir dir;
  // The arguments are the input project, the ASE file and the output project, then options.
  ASSERT_EQ(RunTool({"new", dir / "in.kyr"}).status, 0);
  // Object 0 of an empty project: a new object with one frame.
  auto r = RunTool({"import-ase", dir / "in.kyr", kFixtures + "cube_and_tetra.ase", dir / "one.kyr",
                    "--pick", "1", "--scale", "0.1"});
  ASSERT_EQ(r.status, 0) << r.err;
  Project p = NewProject();
  std::string error;
  ASSERT_TRUE(ReadProjectFile(dir / "one.kyr", *p.maps, *p.objects, error)) << error;
  EXPECT_EQ(p.objects->object_count, 1);
  EXPECT_EQ(p.objects->vertex_count[0], 4);
  EXPECT_EQ(p.objects->object_name[0].substr(0, 6), "Tetra ");  // the file pads names with spaces
  // Tetra vertex 1 is (30, 0, 0), which at scale 0.1 gives 3.
  EXPECT_EQ(p.objects->vertex_block[0][0][1].x, 3);

  // Into the same object again, all entries, default scale.
  r = RunTool({"import-ase", dir / "one.kyr", kFixtures + "cube_and_tetra.ase", dir / "two.kyr", "--object", "0",
               "--pick", "all"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(ReadProjectFile(dir / "two.kyr", *p.maps, *p.objects, error)) << error;
  EXPECT_EQ(p.objects->object_count, 1);
  EXPECT_EQ(p.objects->vertex_count[0], 12);
  EXPECT_EQ(p.objects->face_count[0], 16);

  struct Bad {
    std::vector<std::string> extra;
    int status;
    const char* message;
  };
  // Each bad option gives status 1 with the option and value quoted; --frame also names the valid
  // range, here 0 … 0 for an object with one frame.
  const Bad bad[] = {
      {{"--object", "2"}, 1, "bad value for --object: 2"},
      {{"--object", "-1"}, 1, "bad value for --object: -1"},
      {{"--scale", "2"}, 1, "bad value for --scale: 2"},
      {{"--pick", "0,x"}, 1, "bad value for --pick: 0,x"},
      {{"--pick", "5"}, 1, "bad value for --pick: 5"},
      {{"--frame", "1"}, 1, "bad value for --frame: 1 (expected 0 … 0)"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.message);
    std::vector<std::string> args = {"import-ase", dir / "one.kyr", kFixtures + "cube_and_tetra.ase", dir / "bad.kyr"};
    args.insert(args.end(), b.extra.begin(), b.extra.end());
    const auto run = RunTool(args);
    EXPECT_EQ(run.status, b.status);
    EXPECT_NE(run.err.find(b.message), std::string::npos) << run.err;
    // A refused run must write no output project.
    EXPECT_TRUE(ReadFile(dir / "bad.kyr").empty());
  }
  // A damaged file is refused with the import's message, status 1, and again no output.
  const auto refused = RunTool({"import-ase", dir / "one.kyr", kFixtures + "cut_in_vertex_list.ase", dir / "bad.kyr"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("the file ends after 5 of its 8 vertices"), std::string::npos) << refused.err;
  EXPECT_TRUE(ReadFile(dir / "bad.kyr").empty());
}

}  // namespace
