/*
 * Tests the road that brings 3DS models into a project through an external converter program. The
 * converter's binary output file is parsed into a ConvertedMesh, checked against its own counts
 * and offsets, and installed into one frame of an object with y and z swapped and normals
 * computed. RunConverter starts the program from an argument vector, reports its exit status,
 * signal or timeout, and stops what it started. Measure3dsFile runs it with -e and reads a size
 * report whose figures must equal what an import at each scale produces. Import3dsFile and
 * Import3dsIntoCurrentFrame join these steps and must leave the project unchanged on any failure.
 * Shell scripts written into temporary folders play conv.exe where a test must choose its
 * behaviour, and tests that need the real converter skip when KYR_CONV names no executable.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <thread>

#include "import/ase_import.h"
#include "import/converter_extent.h"
#include "import/converter_output.h"
#include "import/converter_run.h"
#include "import/import_3ds.h"
#include "model/consistency.h"
#include "model/normals.h"
#include "io/byte_cursor.h"
#include "project/project_file.h"
#include "test_support.h"

using namespace kyr;
using kyr::testing::ReadFile;
using kyr::testing::RunTool;
using kyr::testing::TempDir;
using kyr::testing::WriteFile;

namespace {

#ifdef KYR_CONV
// Path of the real converter given by the build; empty when KYR_CONV is not defined, which
// HaveConverter reads as absent.
const std::string kConv = KYR_CONV;
#else
const std::string kConv;
#endif
// Ends in a slash, so fixture names are simply appended.
const std::string kFixtures = std::string(KYR_FIXTURES) + "/3ds/";

// True only when a path was configured and the file is executable for this process; the
// real-converter tests skip rather than fail otherwise.
bool HaveConverter() { return !kConv.empty() && ::access(kConv.c_str(), X_OK) == 0; }

// The object is named "before" so tests can see that an import keeps the object's name; `frames`
// lets a test import into a frame other than 0.
Project OneObject(int frames = 1) {
  Project p = NewProject();
  p.objects->object_count = 1;
  p.objects->frame_count[0] = frames;
  p.objects->object_name[0] = "before";
  return p;
}

// An output file by hand: header with nv and F0, vertex records, then at F = 2 (F0 / 2) nf and
// the face records.
std::vector<uint8_t> OutputFile(const std::vector<std::array<int16_t, 3>>& v,
                                const std::vector<std::array<int16_t, 3>>& f, int16_t f0 = -1) {
  std::vector<uint8_t> bytes;
  ByteWriter w(bytes);
  // Header layout: 8 leading bytes left zero, nv at offset 8, 14 zero bytes, F0 at offset 24, 6
  // zero bytes, and the vertex records from offset 32.
  w.Fill(0, 8);
  w.I16(static_cast<int16_t>(v.size()));
  w.Fill(0, 14);
  // By default F0 = 32 + 10 * nv, so the face block follows the last vertex record directly; three
  // vertices give F0 = 62.
  const int16_t offset = f0 >= 0 ? f0 : static_cast<int16_t>(32 + 10 * v.size());
  w.I16(offset);
  w.Fill(0, 6);
  for (const auto& t : v) {
    for (int16_t c : t) w.I16(c);
    // Each vertex record is 10 bytes: three int16 coordinates and 4 bytes the parser must skip,
    // filled with 0x55 so a misread shows.
    w.Fill(0x55, 4);
  }
  // The face block starts at F = 2 * (F0 / 2): F0 = 101 gives 100, F0 = 100 stays 100. A gap up to
  // F is filled with 0xAA; resize cuts the bytes back when F lies inside the vertex records.
  const size_t at = 2 * static_cast<size_t>(offset / 2);
  if (bytes.size() < at) w.Fill(0xAA, at - bytes.size());
  bytes.resize(at);
  // At F: the face count, a zero word, then 6 bytes per face (three int16 corners). With three
  // vertices and one face the file is 62 + 4 + 6 = 72 bytes.
  w.I16(static_cast<int16_t>(f.size()));
  w.I16(0);
  for (const auto& t : f)
    for (int16_t c : t) w.I16(c);
  return bytes;
}

// Writes `v` little-endian at `at`, used to damage one field of a good file at a time.
void PutI16(std::vector<uint8_t>& b, size_t at, int16_t v) {
  b[at] = uint8_t(v & 0xFF);
  b[at + 1] = uint8_t((uint16_t(v) >> 8) & 0xFF);
}

// A converter stand-in: a shell script in `dir` (it is run directly, never through a shell by the
// importer; the script's own interpreter line starts sh).
std::string Script(const TempDir& dir, const std::string& name, const std::string& body) {
  // The script gets a "#!/bin/sh" first line and mode 0755, so it can be executed directly like a
  // program.
  const std::string path = dir / name;
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  ::chmod(path.c_str(), 0755);
  return path;
}

// --- the output file --------------------------------------------------------------------------

TEST(ConverterOutput, ImportSwapsTheLastTwoCoordinatesAndShowsProgress) {
  ConvertedMesh mesh;
  std::string error;
  // "obj" is the name the parser puts at the front of its errors.
  ASSERT_TRUE(ParseConvertedMesh(OutputFile({{10, 20, 30}, {40, 20, 30}, {10, 60, 30}}, {{0, 1, 2}}), "obj",
                                 mesh, error))
      << error;
  Project p = OneObject();
  std::vector<ImportProgress> seen;
  ImportProgress state;
  ImportReport report;
  // Imports into object 0, frame 0; the callback records every progress state in order.
  ASSERT_TRUE(ImportConvertedMesh(mesh, "in.3ds", *p.objects, 0, 0, state,
                                  [&](const ImportProgress& s) { seen.push_back(s); }, report, error))
      << error;
  // The block holds the three positions followed by one normal entry per vertex, hence 6 entries.
  const VertexBlock& b = p.objects->vertex_block[0][0];
  ASSERT_EQ(b.size(), 6u);
  EXPECT_EQ(b[0].x, 10);
  // Stored (10, 20, 30) comes in as x 10, y 30, z 20: the last two coordinates swap.
  EXPECT_EQ(b[0].y, 30);
  EXPECT_EQ(b[0].z, 20);
  // The third vertex, stored (10, 60, 30), becomes y 30, z 60.
  EXPECT_EQ(b[2].y, 30);
  EXPECT_EQ(b[2].z, 60);
  const Face& f = p.objects->face_array[0][0];
  // New faces get shading kind 0, colour words of 128, no environment mapping and no transparency.
  EXPECT_EQ(f[kShadingKind], 0);
  for (int w = kColour0; w < kColour2 + 3; ++w) EXPECT_EQ(f[w], 128);
  EXPECT_EQ(f[kEnvOn], 0);
  EXPECT_EQ(f[kTransparent], 0);
  // The face normal is scaled so its length is about 127, within a signed byte.
  const double length = std::sqrt(double(f[kNormalX]) * f[kNormalX] + double(f[kNormalY]) * f[kNormalY] +
                                  double(f[kNormalZ]) * f[kNormalZ]);
  EXPECT_NEAR(length, 127.0, 1.0);
  EXPECT_EQ(p.objects->object_name[0], "before");
  EXPECT_TRUE(CheckConsistency(*p.maps, *p.objects).empty());

  // Collapses runs of equal label3 values, leaving the order in which the stages were announced.
  std::vector<std::string> label3;
  for (const ImportProgress& s : seen)
    if (label3.empty() || label3.back() != s.label3) label3.push_back(s.label3);
  EXPECT_EQ(label3, (std::vector<std::string>{"3", "1", "Importing vertex coordidates", "Importing face index",
                                              "Calculating nomarls", "Importing mapping coordidates"}));
  // The last state has position equal to maximum (5), so the bar ends full.
  EXPECT_EQ(seen.back().maximum, 5);
  EXPECT_EQ(seen.back().position, 5);
}

// An odd F0 must be rounded down: the face count is read at 100, not at 101.
TEST(ConverterOutput, FaceBlockOffsetIsRoundedDownToEven) {
  // F0 = 101: the face block starts at offset 100, behind 6 filler bytes after the vertices.
  const std::vector<uint8_t> bytes = OutputFile({{0, 0, 0}, {5, 0, 0}, {0, 5, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}},
                                                {{0, 1, 2}, {3, 4, 5}}, 101);
  // 100 bytes up to the face block, 4 for the face count and its zero word, 12 for two faces of 6
  // bytes.
  ASSERT_EQ(bytes.size(), 100u + 4 + 12);
  ConvertedMesh mesh;
  std::string error;
  ASSERT_TRUE(ParseConvertedMesh(bytes, "obj", mesh, error)) << error;
  ASSERT_EQ(mesh.faces.size(), 2u);
  // The second face's third corner reads as 5 only when the block is read from offset 100.
  EXPECT_EQ(mesh.faces[1][2], 5);
}

TEST(ConverterOutput, NormalsOfUnusedVerticesAndCollinearFaces) {
  // Face 0 is a line (normal 0, still counted); face 1 is flat in z. Vertex 4 is used by no face.
  ConvertedMesh mesh;
  // Stored vertices 0, 1, 2 lie on the x axis, so face 0 has no area; face 1 lies in the stored y
  // = 0 plane, which becomes imported z after the swap; vertex 4 belongs to no face.
  mesh.vertices = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {0, 0, 10}, {7, 7, 7}};
  mesh.faces = {{0, 1, 2}, {0, 1, 3}};
  Project p = OneObject();
  ImportProgress state;
  ImportReport report;
  std::string error;
  ASSERT_TRUE(ImportConvertedMesh(mesh, "x", *p.objects, 0, 0, state, nullptr, report, error)) << error;
  const Face* faces = p.objects->face_array[0].data();
  // A face with no area gets the zero normal.
  EXPECT_EQ(faces[0][kNormalX], 0);
  EXPECT_EQ(faces[0][kNormalY], 0);
  EXPECT_EQ(faces[0][kNormalZ], 0);
  // Normals follow the 5 positions, so vertex i's normal is b[5 + i]. Vertex 0 averages (0, 0, 0)
  // and (0, 0, ±127): 127 / 2 rounds to 63.
  const VertexBlock& b = p.objects->vertex_block[0][0];
  // Vertex 0: faces 0 (0, 0, 0) and 1 (0, 0, ±127) counted twice: the average is half of face 1's.
  EXPECT_EQ(std::abs(b[5 + 0].z), 63);
  // Vertex 3 belongs to face 1 alone, so it keeps the full length 127.
  EXPECT_EQ(std::abs(b[5 + 3].z), 127);
  // A vertex of no face gets the zero normal.
  EXPECT_EQ(b[5 + 4].x, 0);
  EXPECT_EQ(b[5 + 4].y, 0);
  EXPECT_EQ(b[5 + 4].z, 0);
}

TEST(ConverterOutput, DamagedFilesAreRefused) {
  // 72 bytes: header to 32, three vertex records to 62, face count and zero word at 62 to 65, one
  // face at 66 to 71.
  const std::vector<uint8_t> good = OutputFile({{0, 0, 0}, {5, 0, 0}, {0, 5, 0}}, {{0, 1, 2}});
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* error;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, "obj: too short for the converter's header (0 bytes)"});
  // 25 bytes end inside the F0 field at 24 to 25.
  cases.push_back({"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 25),
                   "obj: too short for the converter's header (25 bytes)"});
  // A copy of the good file with one int16 field replaced.
  auto with = [&](size_t at, int16_t v) {
    std::vector<uint8_t> b = good;
    PutI16(b, at, v);
    return b;
  };
  // Offset 8 is nv.
  cases.push_back({"negative vertex count", with(8, -1), "obj: negative vertex count -1"});
  // 32 + 32767 * 10 = 327702 bytes needed.
  cases.push_back({"huge vertex count", with(8, 32767), "obj: 32767 vertex records need 327702 bytes; the file has 72"});
  // Offset 24 is F0.
  cases.push_back({"negative face offset", with(24, -2), "obj: face block offset -2 lies before the file's start"});
  // A face block at 70 leaves only 2 bytes, too few for the face count and its zero word.
  cases.push_back({"face offset beyond the end", with(24, 70), "obj: face block at offset 70 lies beyond the end (72 bytes)"});
  // Offset 62 is the face count, since F0 = 32 + 3 * 10 = 62.
  cases.push_back({"negative face count", with(62, -5), "obj: negative face count -5"});
  // 66 + 32767 * 6 = 196668 bytes needed.
  cases.push_back({"huge face count", with(62, 32767),
                   "obj: 32767 face records from offset 66 need 196668 bytes; the file has 72"});
  // Offset 70 is face 0's third corner; 3 is the first index past the three vertices.
  cases.push_back({"corner at nv", with(70, 3), "obj: face 0 uses vertex 3; the mesh has 3 vertices"});
  // Offset 66 is face 0's first corner.
  cases.push_back({"negative corner", with(66, -1), "obj: face 0 uses vertex -1; the mesh has 3 vertices"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConvertedMesh mesh;
    // A vertex put in beforehand shows that a refused parse leaves the output as it was.
    mesh.vertices = {{9, 9, 9}};
    std::string error;
    EXPECT_FALSE(ParseConvertedMesh(c.bytes, "obj", mesh, error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(mesh.vertices.size(), 1u);  // untouched
  }
  // No vertices and no faces: a file may end right after the face count.
  ConvertedMesh mesh;
  std::string error;
  // F0 = 26 puts the zero face count at 26 and its zero word at 28, so these 30 bytes end exactly
  // there.
  std::vector<uint8_t> empty_mesh(30, 0);
  PutI16(empty_mesh, 24, 26);
  EXPECT_TRUE(ParseConvertedMesh(empty_mesh, "obj", mesh, error)) << error;
}

TEST(ConverterOutput, MeshesOverTheLimitsLeaveTheObjectAsItWas) {
  ConvertedMesh big;
  // One vertex over the limit of 2250.
  big.vertices.assign(2251, {0, 0, 0});
  big.faces.assign(1, {0, 1, 2});
  Project p = OneObject();
  ImportProgress state;
  ImportReport report;
  std::string error;
  EXPECT_FALSE(ImportConvertedMesh(big, "big.3ds", *p.objects, 0, 0, state, nullptr, report, error));
  EXPECT_EQ(error, "big.3ds: the mesh has 2251 vertices and 1 faces; an object holds at most 2250 vertices and 4500 faces");
  // Now 3 vertices and 4501 faces, one face over the limit of 4500.
  big.vertices.resize(3);
  big.faces.assign(4501, {0, 1, 2});
  EXPECT_FALSE(ImportConvertedMesh(big, "big.3ds", *p.objects, 0, 0, state, nullptr, report, error));
  // After the refusal the object still has no vertices, in both the count and the block.
  EXPECT_EQ(p.objects->vertex_count[0], 0);
  EXPECT_TRUE(p.objects->vertex_block[0][0].empty());
  // A one-frame object has no frame 1; the error gives the frame count and asks for a frame to be
  // added.
  EXPECT_FALSE(ImportConvertedMesh(big, "big.3ds", *p.objects, 0, 1, state, nullptr, report, error));
  EXPECT_EQ(error, "big.3ds: cannot import: object 0 has no frame 1 (it has 1); add a frame first");
}

TEST(ConverterOutput, WrittenFilesReadBack) {
  ConvertedMesh mesh;
  // The int16 extremes must survive the round trip.
  mesh.vertices = {{-32768, 32767, 1}, {2, 3, 4}, {5, 6, 7}};
  mesh.faces = {{0, 1, 2}, {2, 1, 0}};
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(SerializeConvertedMesh(mesh, bytes, error)) << error;
  // The serializer writes "KYRMESH1" into the 8 leading bytes, which OutputFile leaves zero; the
  // parser reads both files.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "KYRMESH1");
  ConvertedMesh back;
  ASSERT_TRUE(ParseConvertedMesh(bytes, "obj", back, error)) << error;
  EXPECT_EQ(back.vertices, mesh.vertices);
  EXPECT_EQ(back.faces, mesh.faces);

  // F0 is an int16, so faces must start by 32767: 32 + 10 * 3273 = 32762 fits, and 3274 vertices
  // would need 32772.
  mesh.vertices.assign(kConvMaxVertices + 1, {0, 0, 0});
  EXPECT_FALSE(SerializeConvertedMesh(mesh, bytes, error));
  EXPECT_EQ(error, "3274 vertices and 2 faces do not fit the output file (at most 3273 vertices and 32767 faces)");
}

// --- running the converter --------------------------------------------------------------------

TEST(ConverterRun, ArgumentsArePassedAsAVectorWithoutAShell) {
  TempDir dir;
  // The script writes each argument it received on its own line to `args`.
  const std::string conv = Script(dir, "conv.exe", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + dir.path() + "/args\"");
  std::string error;
  // A space, a quote, $HOME and a semicolon would be split or expanded by a shell; passed as a
  // vector they arrive as written.
  const std::string input = dir / "my file's $HOME; x.3ds";
  ASSERT_TRUE(RunConverter(conv, input, dir / "out put", {}, error)) << error;
  const std::vector<uint8_t> args = ReadFile(dir / "args");
  // The converter gets exactly three arguments: -b, the input and the output path.
  EXPECT_EQ(std::string(args.begin(), args.end()), "-b\n" + input + "\n" + dir.path() + "/out put\n");
}

TEST(ConverterRun, FailuresAreReportedWithTheConvertersMessage) {
  TempDir dir;
  struct Case {
    const char* what;
    std::string converter;
    std::string error;
  };
  // The error adds the converter's stderr text after its exit status.
  const std::string fails = Script(dir, "fails", "echo 'conv.exe: in.3ds: not a 3DS file' >&2; exit 3");
  // The script kills itself with SIGSEGV (11); the error names the signal and its description from
  // strsignal.
  const std::string crashes = Script(dir, "crashes", "kill -SEGV $$");
  // An ordinary file without the execute bit is refused like a folder is.
  const std::string plain = dir / "plain";
  std::ofstream(plain) << "data";
  const Case cases[] = {
      {"exit status", fails, fails + ": failed with exit status 3: conv.exe: in.3ds: not a 3DS file"},
      {"signal", crashes, crashes + ": ended by signal 11 (" + std::string(strsignal(11)) + ") while converting in.3ds"},
      {"missing", dir / "none", dir / "none: converter not found"},
      {"not executable", plain, plain + ": not an executable program"},
      {"a folder", dir.path(), dir.path() + ": not an executable program"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(RunConverter(c.converter, "in.3ds", dir / "out", {}, error));
    EXPECT_EQ(error, c.error);
  }
}

// Gone, or a zombie waiting for whoever adopted it to reap it.
bool ProcessGone(pid_t pid) {
  // Polls up to 500 times at 10 ms, about five seconds, before giving up.
  for (int i = 0; i < 500; ++i) {
    // ESRCH from kill(pid, 0) means no such process exists.
    if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
    // In /proc/<pid>/stat the state letter follows the ")" that closes the command name; rfind
    // finds the last ")" because the name can contain one. "Z" counts as gone, since this test
    // cannot reap a process it did not start.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const size_t paren = text.rfind(')');
    if (paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] == 'Z') return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(ConverterRun, AHungConverterIsStoppedWithWhatItStarted) {
  TempDir dir;
  // The script starts a child of its own and waits; both must go.
  const std::string hangs = Script(dir, "hangs", "sleep 60 & echo $! > \"" + dir.path() + "/child\"; wait");
  ConverterRunOptions options;
  // A 300 ms timeout, reported as "0.3 seconds".
  options.timeout_ms = 300;
  std::string error;
  EXPECT_FALSE(RunConverter(hangs, "in.3ds", dir / "out", options, error));
  EXPECT_EQ(error, hangs + ": did not finish within 0.3 seconds and was stopped");
  const std::vector<uint8_t> child = ReadFile(dir / "child");
  ASSERT_FALSE(child.empty());
  // The background sleep must be gone too, not only the script the runner started.
  EXPECT_TRUE(ProcessGone(std::stoi(std::string(child.begin(), child.end()))));

  int polls = 0;
  // The timeout is far away, so only keep_waiting can stop the run.
  options.timeout_ms = 600000;
  // Returns true twice and false on the third call; polls == 3 shows the runner stops at the first
  // false and asks no more.
  options.keep_waiting = [&] { return ++polls < 3; };
  EXPECT_FALSE(RunConverter(hangs, "in.3ds", dir / "out", options, error));
  EXPECT_EQ(error, hangs + ": stopped before it finished");
  EXPECT_EQ(polls, 3);
}

TEST(ConverterRun, PathsLiveInTheStartDirectory) {
  Project p = NewProject();
  object_lib& o = *p.objects;
  // With no start directory the converter is looked up as "./conv.exe".
  EXPECT_EQ(ConverterPath(o), "./conv.exe");
  o.start_directory = "/home/u/kyr";
  EXPECT_EQ(ConverterPath(o), "/home/u/kyr/conv.exe");
  // The output file "obj.$$$" lives in the start directory too.
  EXPECT_EQ(ConverterOutputPath(o), "/home/u/kyr/obj.$$$");
  o.start_directory = "/";
  // A start directory of "/" gives no doubled slash.
  EXPECT_EQ(ConverterOutputPath(o), "/obj.$$$");

  TempDir a, b;
  // Only folder b holds an executable conv.exe; FindConverter returns its path and an empty string
  // when no folder holds one.
  Script(b, "conv.exe", "exit 0");
  EXPECT_EQ(FindConverter({a.path(), b.path()}), b / "conv.exe");
  EXPECT_EQ(FindConverter({a.path()}), "");
}

TEST(ConverterRun, TheStandardOutputIsCollectedWhenWanted) {
  TempDir dir;
  const std::string talks = Script(dir, "talks", "printf 'first\\nsecond\\n'; echo 'a note' >&2; exit 0");
  std::string out, error;
  // The caller passes the whole argument vector; only stdout is collected, so the stderr note is
  // not in `out`.
  ASSERT_TRUE(RunConverterProgram({talks, "-e", "in.3ds"}, "in.3ds", {}, &out, error)) << error;
  EXPECT_EQ(out, "first\nsecond\n");
  // Without a place for it, stdout goes nowhere and the run is the same.
  ASSERT_TRUE(RunConverterProgram({talks, "-e", "in.3ds"}, "in.3ds", {}, nullptr, error)) << error;
}

// --- the size report with a stand-in converter ------------------------------------------------

TEST(ConverterExtent, MeasuringRunsTheConverterWithEAndReadsItsReport) {
  TempDir dir;
  // The script records its arguments and prints a report of four lines: vertex count, face count,
  // minimum and maximum.
  const std::string reports = Script(dir, "reports",
                                     "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + dir.path() +
                                         "/args\"; printf 'vertices 3\\nfaces 1\\nmin 10 20 30\\nmax 40 60 30.5\\n'");
  ConverterExtent extent;
  std::string error;
  const std::string input = dir / "a model; $HOME.3ds";
  // Measuring passes -e and the input only, so no output file is named.
  ASSERT_TRUE(Measure3dsFile(reports, input, {}, extent, error)) << error;
  const std::vector<uint8_t> args = ReadFile(dir / "args");
  EXPECT_EQ(std::string(args.begin(), args.end()), "-e\n" + input + "\n");
  EXPECT_EQ(extent.vertices, 3);
  EXPECT_EQ(extent.faces, 1);
  // The size is in imported coordinates: x is 40 - 10 = 30; stored z 30 and 30.5 round to 30 and
  // 31, giving y 1; stored y 20 to 60 gives z 40.
  EXPECT_EQ(ExtentText(Imported3dsExtent(extent, 1.0), 1.0), "size at x1: 30 x 1 x 40");

  struct Case {
    const char* what;
    std::string converter;
    std::string error;
  };
  // $2 is the input path, which follows -e.
  const std::string fails = Script(dir, "fails", "echo \"conv.exe: $2: not a 3DS file\" >&2; exit 1");
  const std::string old = Script(dir, "old", "echo 'conv.exe: usage: conv.exe -b IN OUT' >&2; exit 2");
  // Exit 0 with no output is refused at the first expected line.
  const std::string mute = Script(dir, "mute", "exit 0");
  const Case cases[] = {
      {"cannot read the file", fails, fails + ": failed with exit status 1: conv.exe: in.3ds: not a 3DS file"},
      {"a converter without -e", old, old + ": failed with exit status 2: conv.exe: usage: conv.exe -b IN OUT"},
      {"no report", mute, mute + ": size report ends before line 1: expected \"vertices N\""},
      {"no converter", dir / "none", dir / "none: converter not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(Measure3dsFile(c.converter, "in.3ds", {}, extent, error));
    EXPECT_EQ(error, c.error);
  }

  // A hung converter is stopped when the caller stops waiting.
  const std::string hangs = Script(dir, "hangs", "sleep 60");
  ConverterRunOptions options;
  // keep_waiting answers false at once, so the hung script is stopped without waiting for a
  // timeout.
  options.keep_waiting = [] { return false; };
  EXPECT_FALSE(Measure3dsFile(hangs, "in.3ds", options, extent, error));
  EXPECT_EQ(error, hangs + ": stopped before it finished");
}

// --- the whole import with a stand-in converter -----------------------------------------------

TEST(Import3ds, RunsTheConverterAndImportsItsOutput) {
  TempDir dir;
  // A ready-made output file of one triangle for the script to copy.
  WriteFile(dir / "prepared", OutputFile({{10, 20, 30}, {40, 20, 30}, {10, 60, 30}}, {{0, 1, 2}}));
  // The script copies only when called with -b, and copies to $3, the output path it was given.
  Script(dir, "conv.exe", "[ \"$1\" = -b ] && cp \"" + dir.path() + "/prepared\" \"$3\"");
  // Two frames with frame 1 current, so the import must land in frame 1.
  Project p = OneObject(2);
  p.objects->start_directory = dir.path();
  p.objects->current_frame[0] = 1;
  Import3dsOptions options;
  std::vector<ImportProgress> seen;
  options.progress = [&](const ImportProgress& s) { seen.push_back(s); };
  ImportReport report;
  std::string error;
  // conv.exe and obj.$$$ are found in the start directory set above.
  ASSERT_TRUE(Import3dsIntoCurrentFrame("model.3ds", *p.objects, options, report, error)) << error;
  EXPECT_EQ(p.objects->vertex_count[0], 3);
  EXPECT_EQ(p.objects->vertex_block[0][1][1].x, 40);
  // Frame 0 is left empty.
  EXPECT_TRUE(p.objects->vertex_block[0][0].empty());
  ASSERT_FALSE(seen.empty());
  // The first progress state names the file being loaded; the last one is the final import stage.
  EXPECT_EQ(seen.front().label1, "Loading");
  EXPECT_EQ(seen.front().label2, "model.3ds");
  EXPECT_EQ(seen.back().label1, "Importation");
  EXPECT_EQ(seen.back().label3, "Importing mapping coordidates");
  // The converter's output file stays in the start directory after the import.
  EXPECT_FALSE(ReadFile(dir / "obj.$$$").empty());  // the output stays
}

TEST(Import3ds, FailuresLeaveTheProjectUnchanged) {
  TempDir dir;
  const std::string writes_nothing = Script(dir, "nothing", "exit 0");
  // Three bytes, too short for the header.
  const std::string writes_junk = Script(dir, "junk", "printf 'abc' > \"$3\"");
  const std::string fails = Script(dir, "fails", "echo 'no mesh' >&2; exit 1");
  struct Case {
    const char* what;
    std::string converter, output;
    bool stale_output;
    std::string error;
  };
  // In the first case a valid obj.$$$ exists beforehand; a converter that exits 0 without writing
  // must be reported, not given the old mesh. In the last, the output path is a folder and
  // removing the previous output fails with EISDIR.
  const Case cases[] = {
      {"stale output is not imported", writes_nothing, dir / "obj.$$$", true,
       writes_nothing + " wrote no output file " + dir.path() + "/obj.$$$ for m.3ds"},
      {"damaged output", writes_junk, dir / "obj.$$$", false,
       dir.path() + "/obj.$$$: too short for the converter's header (3 bytes)"},
      {"converter fails", fails, dir / "obj.$$$", false, fails + ": failed with exit status 1: no mesh"},
      {"output path is a folder", writes_nothing, dir.path(), false,
       dir.path() + ": cannot remove the previous converter output: " + std::strerror(EISDIR)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Project p = OneObject();
    // One vertex in the object, so leaving it unchanged means something.
    p.objects->vertex_block[0][0] = MakeVertexBlock(1);
    p.objects->vertex_count[0] = 1;
    // The whole serialized project is the baseline each failure is compared against.
    const std::vector<uint8_t> before = SerializeProject(*p.maps, *p.objects);
    if (c.stale_output) WriteFile(c.output, OutputFile({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {{0, 1, 2}}));
    Import3dsOptions options;
    options.converter = c.converter;
    options.output = c.output;
    ImportReport report;
    std::string error;
    EXPECT_FALSE(Import3dsFile("m.3ds", *p.objects, 0, 0, options, report, error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(SerializeProject(*p.maps, *p.objects), before);
  }
}

// --- the real converter -----------------------------------------------------------------------

// The meshes of a 3DS file as it stores them: vertex positions (0x4110) and faces (0x4120) of each
// named object (0x4000) below the editor chunk (0x3D3D).
struct Stored {
  // Stored float positions of every object, in file order.
  std::vector<std::array<float, 3>> vertices;
  // Corners already offset by the vertices of earlier objects.
  std::vector<std::array<int, 3>> faces;  // into `vertices`
};

// Walks the 3DS chunks in [at, end): each chunk is a 2-byte id and a 4-byte length that counts its
// own 6-byte header. It descends into 0x4D4D, 0x3D3D and 0x4100, skips the zero-terminated name of
// each 0x4000 object and sets `base` to the vertices read so far, reads 12-byte float triples from
// 0x4110 and 8-byte face records from 0x4120, and skips every other chunk whole.
void Walk3ds(const std::vector<uint8_t>& d, size_t at, size_t end, Stored& out, size_t& base) {
  while (at + 6 <= end) {
    uint32_t length = 0;
    uint16_t id = 0;
    std::memcpy(&id, &d[at], 2);
    std::memcpy(&length, &d[at + 2], 4);
    // A length under 6 would never advance, and one past `end` would read out of bounds; the walk
    // of this level stops there.
    if (length < 6 || at + length > end) return;
    const size_t body = at + 6;
    if (id == 0x4D4D || id == 0x3D3D || id == 0x4100) {
      Walk3ds(d, body, at + length, out, base);
    } else if (id == 0x4000) {
      size_t name_end = body;
      while (name_end < at + length && d[name_end] != 0) ++name_end;
      // Set before the object's children are walked, so its 0x4120 corners, which count from 0,
      // are shifted past earlier objects' vertices.
      base = out.vertices.size();
      Walk3ds(d, name_end + 1, at + length, out, base);
    } else if (id == 0x4110) {
      uint16_t n = 0;
      std::memcpy(&n, &d[body], 2);
      for (int i = 0; i < n; ++i) {
        std::array<float, 3> v;
        std::memcpy(v.data(), &d[body + 2 + 12 * i], 12);
        out.vertices.push_back(v);
      }
    } else if (id == 0x4120) {
      uint16_t n = 0;
      std::memcpy(&n, &d[body], 2);
      for (int i = 0; i < n; ++i) {
        uint16_t c[4];
        std::memcpy(c, &d[body + 2 + 8 * i], 8);
        // The fourth word of each face record is not used.
        out.faces.push_back({int(base + c[0]), int(base + c[1]), int(base + c[2])});
      }
    }
    at += length;
  }
}

// Reads the whole file and walks it from offset 0, independent of the converter.
Stored Read3ds(const std::string& path) {
  Stored s;
  size_t base = 0;
  const std::vector<uint8_t> d = ReadFile(path);
  Walk3ds(d, 0, d.size(), s, base);
  return s;
}

// An imported position (x, y, z) is the file's own: it matches a stored float vertex when each
// coordinate is that float rounded (a float within noise of a half may round either way).
bool Matches(const Vec16& p, const std::array<float, 3>& s) {
  // Compares x, y and z in the same order, with no swap.
  const int file[3] = {p.x, p.y, p.z};
  for (int k = 0; k < 3; ++k)
    if (std::fabs(double(s[k]) - file[k]) > 0.5 + 1e-3) return false;
  return true;
}

// Each corpus file must import exactly the vertices and faces the file stores, checked against a
// separate reading of its chunks.
TEST(Import3dsConverter, EveryCorpusFileImportsTheMeshItStores) {
  if (!HaveConverter()) GTEST_SKIP() << "conv.exe is not built here";
  struct Case {
    const char* file;
    int vertices, faces;
    const char* refusal;
  };
  const Case cases[] = {
      {"test1.3ds", 72, 108, nullptr},       {"cubes_with_alpha.3DS", 40, 60, nullptr},
      {"fels.3ds", 386, 768, nullptr},       {"CameraRollAnim.3ds", 8, 12, nullptr},
      {"mar_rifle.3ds", 337, 572, nullptr},  {"jeep1.3ds", 1190, 2032, nullptr},
      {"empty.3ds", 0, 0, "empty.3ds: empty file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    const std::string path = std::string(KYR_CORPUS) + "/3ds/" + c.file;
    Project p = OneObject();
    Import3dsOptions options;
    options.converter = kConv;
    options.output = dir / "obj.$$$";
    ImportReport report;
    std::string error;
    // Into object 0, frame 0, with the output written in a fresh temporary folder.
    const bool ok = Import3dsFile(path, *p.objects, 0, 0, options, report, error);
    if (c.refusal) {
      EXPECT_FALSE(ok);
      EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
      // A refused file leaves the object without vertices.
      EXPECT_EQ(p.objects->vertex_count[0], 0);
      continue;
    }
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(report.vertex_count, c.vertices);
    EXPECT_EQ(report.face_count, c.faces);
    EXPECT_TRUE(CheckConsistency(*p.maps, *p.objects).empty());

    // Every imported vertex is a stored one, and every stored face is imported with its corners
    // in the same turning order.
    const Stored stored = Read3ds(path);
    // The file's own face count must match the expected count.
    ASSERT_EQ(static_cast<int>(stored.faces.size()), c.faces);
    const VertexBlock& b = p.objects->vertex_block[0][0];
    // Each imported vertex only has to match some stored vertex, not the one at the same index.
    for (int i = 0; i < c.vertices; ++i) {
      bool found = false;
      for (const auto& s : stored.vertices) found = found || Matches(b[i], s);
      ASSERT_TRUE(found) << "vertex " << i;
    }
    // Marks matched stored faces, so two equal imported faces must match two distinct stored ones.
    std::vector<bool> used(stored.faces.size(), false);
    for (int i = 0; i < c.faces; ++i) {
      const Face& f = p.objects->face_array[0][i];
      bool found = false;
      for (size_t j = 0; j < stored.faces.size() && !found; ++j) {
        if (used[j]) continue;
        // Tries the three rotations of the corners, which keep the turning order; a mirrored face
        // matches none.
        for (int r = 0; r < 3 && !found; ++r) {
          bool all = true;
          for (int k = 0; k < 3; ++k)
            all = all && Matches(b[f.corner(k)], stored.vertices[stored.faces[j][(k + r) % 3]]);
          if (all) found = used[j] = true;
        }
      }
      ASSERT_TRUE(found) << "face " << i;
    }
  }
}

TEST(Import3dsConverter, SmallFilesByTheirNumbers) {
  if (!HaveConverter()) GTEST_SKIP() << "conv.exe is not built here";
  TempDir dir;
  Import3dsOptions options;
  options.converter = kConv;
  options.output = dir / "obj.$$$";
  Project p = OneObject();
  ImportReport report;
  std::string error;
  ASSERT_TRUE(Import3dsFile(kFixtures + "two_meshes.3ds", *p.objects, 0, 0, options, report, error)) << error;
  EXPECT_EQ(report.vertex_count, 7);
  EXPECT_EQ(report.face_count, 3);
  const Face* f = p.objects->face_array[0].data();
  // The second face's first corner is 3, past the first mesh's vertices.
  EXPECT_EQ(f[1][kCorner0], 3);  // the second mesh's corners follow the first mesh's vertices
  const VertexBlock& b = p.objects->vertex_block[0][0];
  EXPECT_EQ(b[6].x, 10);
  EXPECT_EQ(b[6].y, 10);
  // 5.5 rounds away from zero to 6.
  EXPECT_EQ(b[6].z, 6);  // 5.5 rounds away from zero; z stays z, as the ASE import keeps it

  ASSERT_TRUE(Import3dsFile(kFixtures + "triangle.3ds", *p.objects, 0, 0, options, report, error)) << error;
  const VertexBlock& t = p.objects->vertex_block[0][0];
  EXPECT_EQ(t[2].x, 10);
  EXPECT_EQ(t[2].y, 60);
  EXPECT_EQ(t[2].z, 30);

  // 40000 is outside the int16 range up to 32767.
  EXPECT_FALSE(Import3dsFile(kFixtures + "coordinate_too_large.3ds", *p.objects, 0, 0, options, report, error));
  EXPECT_NE(error.find("vertex 1 has the coordinate 40000, outside the 16-bit range"), std::string::npos) << error;
  // The refused import leaves the triangle imported just before: three vertices.
  EXPECT_EQ(p.objects->vertex_count[0], 3);
}

TEST(Import3dsConverter, AFileClaimingMoreThanMemoryHoldsIsRefusedAsDamaged) {
  if (!HaveConverter()) GTEST_SKIP() << "conv.exe is not built here";
  // A triangle whose position track claims 0xFFFFFFFF keys: assimp reserves room for them all.
  const std::string damaged = kFixtures + "key-track-claims-4-billion-keys.3ds";
  TempDir dir;
  Import3dsOptions options;
  options.converter = kConv;
  options.output = dir / "obj.$$$";
  Project p = OneObject();
  ImportReport report;
  std::string error;
  // The project first gets a triangle, so "unchanged" covers an object with content.
  ASSERT_TRUE(Import3dsFile(kFixtures + "triangle.3ds", *p.objects, 0, 0, options, report, error)) << error;
  const std::vector<uint8_t> before = SerializeProject(*p.maps, *p.objects);
  EXPECT_FALSE(Import3dsFile(damaged, *p.objects, 0, 0, options, report, error));
  // The converter's message appears after its exit status, with the input path in it.
  EXPECT_NE(error.find("failed with exit status 1: conv.exe: " + damaged +
                       ": damaged 3DS file: it claims more data than it holds"),
            std::string::npos)
      << error;
  EXPECT_EQ(SerializeProject(*p.maps, *p.objects), before);
}

// The files of a folder, "." and ".." left out.
std::vector<std::string> FolderFiles(const std::string& folder) {
  // Names come in readdir order; the tests compare lists of one name.
  std::vector<std::string> names;
  // An unreadable folder gives an empty list.
  if (DIR* d = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    ::closedir(d);
  }
  return names;
}

// The measured size must equal the bounding box of an actual import at every scale, and a refusal
// for range must happen exactly when the size says it does not fit 16 bits.
TEST(Import3dsConverter, TheSizeReportIsTheSizeTheImportGivesAtEveryScale) {
  if (!HaveConverter()) GTEST_SKIP() << "conv.exe is not built here";
  const std::string corpus = std::string(KYR_CORPUS) + "/3ds/";
  const std::string files[] = {corpus + "test1.3ds",    corpus + "cubes_with_alpha.3DS", corpus + "fels.3ds",
                               corpus + "jeep1.3ds",    corpus + "CameraRollAnim.3ds",   corpus + "mar_rifle.3ds",
                               kFixtures + "triangle.3ds", kFixtures + "two_meshes.3ds",
                               kFixtures + "coordinate_too_large.3ds"};
  int too_large = 0;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    TempDir dir;
    // Measuring writes nothing, not even beside the file.
    const std::string copy = dir / "model.3ds";
    WriteFile(copy, ReadFile(file));
    ConverterExtent extent;
    std::string error;
    ASSERT_TRUE(Measure3dsFile(kConv, copy, {}, extent, error)) << error;
    EXPECT_EQ(FolderFiles(dir.path()), std::vector<std::string>{"model.3ds"});
    for (double scale : kAseScales) {
      SCOPED_TRACE(scale);
      // The size the report gives at this scale, without importing.
      const MeshExtent shown = Imported3dsExtent(extent, scale);
      Project p = OneObject();
      Import3dsOptions options;
      options.converter = kConv;
      options.output = dir / "obj.$$$";
      // The import scales by the same factor the report was computed with.
      options.run.scale = scale;
      ImportReport report;
      if (!Import3dsFile(copy, *p.objects, 0, 0, options, report, error)) {
        // Refused for its range exactly when the size says it is too large.
        EXPECT_NE(error.find("outside the 16-bit range"), std::string::npos) << error;
        EXPECT_FALSE(shown.fits_16_bits);
        ++too_large;
        continue;
      }
      EXPECT_TRUE(shown.fits_16_bits);
      EXPECT_EQ(report.vertex_count, extent.vertices);
      EXPECT_EQ(report.face_count, extent.faces);
      const VertexBlock& b = p.objects->vertex_block[0][0];
      // Bounding box of the imported positions, started from vertex 0.
      int lo[3] = {b[0].x, b[0].y, b[0].z}, hi[3] = {b[0].x, b[0].y, b[0].z};
      for (int i = 1; i < report.vertex_count; ++i) {
        const int v[3] = {b[i].x, b[i].y, b[i].z};
        for (int a = 0; a < 3; ++a) {
          lo[a] = std::min(lo[a], v[a]);
          hi[a] = std::max(hi[a], v[a]);
        }
      }
      // The report's size per axis is the box's high minus low.
      for (int a = 0; a < 3; ++a) EXPECT_EQ(shown.size[a], hi[a] - lo[a]) << "axis " << a;
    }
  }
  // Four refusals in all, counted over both files and all scales.
  EXPECT_EQ(too_large, 4);  // cubes_with_alpha at x 100, coordinate_too_large from x 1 up
}

TEST(Import3dsConverter, TheSizeReportRefusesWhatTheConversionRefuses) {
  if (!HaveConverter()) GTEST_SKIP() << "conv.exe is not built here";
  const struct {
    std::string file;
    const char* reason;
  } cases[] = {
      {std::string(KYR_CORPUS) + "/3ds/empty.3ds", ": empty file"},
      {kFixtures + "key-track-claims-4-billion-keys.3ds", ": damaged 3DS file: it claims more data than it holds"},
      {kFixtures + "missing.3ds", "missing.3ds: file not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ConverterExtent extent;
    std::string error;
    EXPECT_FALSE(Measure3dsFile(kConv, c.file, {}, extent, error));
    // Each error comes from the converter itself, exit status 1, including a file that does not
    // exist.
    EXPECT_EQ(error.rfind(kConv + ": failed with exit status 1: conv.exe: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// --- kyr-tool ---------------------------------------------------------------------------------

TEST(Import3dsTool, ImportsThroughTheConverterInTheWorkingDirectory) {
  TempDir dir;
  ASSERT_EQ(RunTool({"new", dir / "empty.kyr"}).status, 0);
  ASSERT_EQ(RunTool({"import-ase", dir / "empty.kyr", std::string(KYR_FIXTURES) + "/ase/cube_max_layout.ase",
                     dir / "in.kyr"})
                .status,
            0);
  // Object 1 would be a new one; 2 is none.
  auto bad = RunTool({"import-3ds", dir / "in.kyr", kFixtures + "triangle.3ds", dir / "out.kyr", "--object", "2"});
  // in.kyr has one object, so --object accepts 0 (replace) or 1 (add) and refuses 2.
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("bad value for --object: 2 (expected 0 … 1)"), std::string::npos) << bad.err;

  // A stand-in converter in the working directory.
  WriteFile(dir / "prepared", OutputFile({{10, 20, 30}, {40, 20, 30}, {10, 60, 30}}, {{0, 1, 2}}));
  // The script ignores its other arguments and copies the prepared mesh to $3.
  Script(dir, "conv.exe", "cp \"" + dir.path() + "/prepared\" \"$3\"");
  // The current directory is saved and restored before any ASSERT, so a failed run does not leave
  // later tests in the temporary folder.
  char here[4096];
  ASSERT_NE(::getcwd(here, sizeof here), nullptr);
  // The tool looks for ./conv.exe in its working directory.
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  const auto run = RunTool({"import-3ds", dir / "in.kyr", kFixtures + "triangle.3ds", dir / "out.kyr"});
  ASSERT_EQ(::chdir(here), 0);
  ASSERT_EQ(run.status, 0) << run.err;
  Project p = NewProject();
  std::string error;
  ASSERT_TRUE(ReadProjectFile(dir / "out.kyr", *p.maps, *p.objects, error)) << error;
  EXPECT_EQ(p.objects->vertex_count[0], 3);
  EXPECT_EQ(p.objects->face_count[0], 1);
  EXPECT_EQ(p.objects->vertex_block[0][0][2].z, 60);
  // No obj.$$$ in the working directory: the tool writes its converter output somewhere else.
  EXPECT_TRUE(ReadFile(dir / "obj.$$$").empty());  // the tool keeps its output elsewhere

  // `--frame F` defines frame F of the object, which must have it; every frame is kept.
  ASSERT_EQ(RunTool({"add-frames", dir / "out.kyr", dir / "frames.kyr", "--object", "0", "--count", "2"}).status, 0);
  // add-frames with --count 2 gives object 0 three frames, 0 to 2.
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  const auto frame2 = RunTool({"import-3ds", dir / "frames.kyr", kFixtures + "triangle.3ds", dir / "f2.kyr", "--frame", "2"});
  const auto frame3 = RunTool({"import-3ds", dir / "frames.kyr", kFixtures + "triangle.3ds", dir / "f3.kyr", "--frame", "3"});
  ASSERT_EQ(::chdir(here), 0);
  ASSERT_EQ(frame2.status, 0) << frame2.err;
  // Frame 2 becomes defined while frame 1 stays undefined; frame 0 keeps its mesh.
  EXPECT_EQ(RunTool({"info", dir / "f2.kyr"}).out.find("object 0: frames=3 defined=0,2 vertices=3 faces=1") != std::string::npos, true);
  EXPECT_EQ(frame3.status, 1);
  EXPECT_NE(frame3.err.find("bad value for --frame: 3 (expected 0 … 2)"), std::string::npos) << frame3.err;
  // A refused run writes no output project.
  EXPECT_NE(::access((dir / "f3.kyr").c_str(), F_OK), 0);
}

// An import into object N = the object count adds the object (with one frame) as import-ase and
// import-mesh do, also into an empty project.
TEST(Import3dsTool, ImportIntoTheNextObjectAddsIt) {
  if (!HaveConverter()) GTEST_SKIP() << "conv.exe is not built here";
  TempDir dir;
  ASSERT_EQ(RunTool({"new", dir / "empty.kyr"}).status, 0);
  // The real converter is linked as conv.exe in the folder the tool runs in.
  ASSERT_EQ(::symlink(kConv.c_str(), (dir / "conv.exe").c_str()), 0);
  char here[4096];
  ASSERT_NE(::getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  // The empty project has no objects, so object 0 is the next one and is added.
  const auto first = RunTool({"import-3ds", dir / "empty.kyr", kFixtures + "triangle.3ds", dir / "one.kyr", "--object", "0"});
  // one.kyr has one object, so object 1 is added.
  const auto second = RunTool({"import-3ds", dir / "one.kyr", kFixtures + "two_meshes.3ds", dir / "two.kyr", "--object", "1"});
  ASSERT_EQ(::chdir(here), 0);
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(second.status, 0) << second.err;
  Project p = NewProject();
  std::string error;
  ASSERT_TRUE(ReadProjectFile(dir / "two.kyr", *p.maps, *p.objects, error)) << error;
  EXPECT_EQ(p.objects->object_count, 2);
  EXPECT_EQ(p.objects->frame_count[0], 1);
  EXPECT_EQ(p.objects->frame_count[1], 1);
  EXPECT_EQ(p.objects->vertex_count[0], 3);
  EXPECT_EQ(p.objects->face_count[0], 1);
  EXPECT_GT(p.objects->face_count[1], 0);
}

TEST(Import3dsTool, ScanPrintsTheSizeAtTheScale) {
  if (!HaveConverter()) GTEST_SKIP() << "conv.exe is not built here";
  TempDir dir;
  ASSERT_EQ(::symlink(kConv.c_str(), (dir / "conv.exe").c_str()), 0);
  char here[4096];
  ASSERT_NE(::getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  const auto plain = RunTool({"scan-3ds", kFixtures + "triangle.3ds"});
  const auto ten = RunTool({"scan-3ds", kFixtures + "triangle.3ds", "--scale", "10"});
  const auto big = RunTool({"scan-3ds", kFixtures + "coordinate_too_large.3ds"});
  // 3 is not an accepted scale.
  const auto bad_scale = RunTool({"scan-3ds", kFixtures + "triangle.3ds", "--scale", "3"});
  const auto unreadable = RunTool({"scan-3ds", std::string(KYR_CORPUS) + "/3ds/empty.3ds"});
  ASSERT_EQ(::chdir(here), 0);
  EXPECT_EQ(plain.status, 0) << plain.err;
  // Triangle z spreads 0 at x1 but 4 at x10, so rounding happens after scaling.
  EXPECT_EQ(plain.out, "vertices: 3\nfaces: 1\nsize at x1: 30 x 40 x 0\n");
  EXPECT_EQ(ten.out, "vertices: 3\nfaces: 1\nsize at x10: 300 x 400 x 4\n");
  // Over the 16-bit range the size is still printed, with a note.
  EXPECT_EQ(big.out, "vertices: 3\nfaces: 1\nsize at x1: 40000 x 10 x 0 (too large: over 16 bits)\n");
  EXPECT_EQ(bad_scale.status, 1);
  EXPECT_NE(bad_scale.err.find("bad value for --scale: 3"), std::string::npos) << bad_scale.err;
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_NE(unreadable.err.find("empty.3ds: empty file"), std::string::npos) << unreadable.err;
  // Scanning writes nothing into the working directory; only the link is there.
  EXPECT_EQ(FolderFiles(dir.path()), std::vector<std::string>{"conv.exe"});
}

TEST(Import3dsTool, RealConverterFromTheWorkingDirectory) {
  if (!HaveConverter()) GTEST_SKIP() << "conv.exe is not built here";
  TempDir dir;
  ASSERT_EQ(RunTool({"new", dir / "empty.kyr"}).status, 0);
  ASSERT_EQ(RunTool({"import-ase", dir / "empty.kyr", std::string(KYR_FIXTURES) + "/ase/cube_max_layout.ase",
                     dir / "in.kyr"})
                .status,
            0);
  ASSERT_EQ(::symlink(kConv.c_str(), (dir / "conv.exe").c_str()), 0);
  char here[4096];
  ASSERT_NE(::getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  const auto run = RunTool({"import-3ds", dir / "in.kyr", kFixtures + "two_meshes.3ds", dir / "out.kyr", "--object", "0"});
  // A missing input fails with status 1, and no bad.kyr is written.
  const auto empty = RunTool({"import-3ds", dir / "in.kyr", kFixtures + "missing.3ds", dir / "bad.kyr"});
  ASSERT_EQ(::chdir(here), 0);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(empty.status, 1);
  EXPECT_NE(empty.err.find("missing.3ds: file not found"), std::string::npos) << empty.err;
  EXPECT_TRUE(ReadFile(dir / "bad.kyr").empty());
}

}  // namespace
