// kyr-tool edit with the selection operations: each operation on a small project laid out on the
// screen, the printed selection, the order of operations, and the command's checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "project/project_file.h"
#include "test_render_scene.h"
#include "test_support.h"

using namespace kyr;
using kyr::testing::ReadFile;
using kyr::testing::RunTool;
using kyr::testing::Scene;
using kyr::testing::TempDir;

namespace {

// With the screen view below (parallel, "Move Z:" −1) the faces land at (screen corners, depth):
//   0: (100,100) (200,200) (100,200)  z 0
//   1: ( 90,140) (160,140) ( 90,210)  z 10, in front of face 0 at (110,150)
//   2: (300,300) (300,350) (350,300)  turned away
//   3: (250, 50) (350, 50) (250,150)
//   4: (  0,140) ( 60,140) (  0,200)
// The draw list is 0, 3, 4, 1 (0, 2, 3, 4, 1 with "Back faced"). Object 1 has one face.
void WriteScene(const std::string& path) {
  // Each ScreenTriangle adds a face to the object being built, and Commit stores the faces made so
  // far as the given object. Object 0 gets the five faces listed above, and object 1 gets a copy
  // of face 0 alone.
  Scene s;
  s.ScreenTriangle(100, 100, 200, 200, 100, 200);
  s.ScreenTriangle(90, 140, 160, 140, 90, 210, 10);
  s.ScreenTriangle(300, 300, 300, 350, 350, 300);
  // ScreenTriangle returns the new face, so its shading kind can be set on the spot; only face 3
  // is marked textured.
  s.ScreenTriangle(250, 50, 350, 50, 250, 150)[kShadingKind] = kShadeTextured;
  s.ScreenTriangle(0, 140, 60, 140, 0, 200);
  s.Commit(0);
  s.ScreenTriangle(100, 100, 200, 200, 100, 200);
  s.Commit(1);
  std::string error;
  ASSERT_TRUE(WriteProjectFile(path, s.maps, s.objects, error)) << error;
}

// These view options give the screen layout described above; other view options in a case come
// after them on the command line.
const std::vector<std::string> kScreenView = {"--parallel", "--move", "0", "0", "-1"};

// The tool reads scene.kyr and writes out.kyr in the same folder. The refusal tests pass
// screen_view false, so a case's own options come first on the command line.
std::vector<std::string> EditArgs(const TempDir& dir, const std::vector<std::string>& options,
                                  bool screen_view = true) {
  std::vector<std::string> args = {"edit", dir / "scene.kyr", dir / "out.kyr"};
  if (screen_view) args.insert(args.end(), kScreenView.begin(), kScreenView.end());
  args.insert(args.end(), options.begin(), options.end());
  return args;
}

}  // namespace

TEST(ToolEdit, Operations) {
  TempDir dir;
  WriteScene(dir / "scene.kyr");
  // Some rules behind the expected lines: count leaves out faces turned away unless "Back faced"
  // is given. A pick or a box toggles the faces it hits, so picking twice empties the selection. A
  // box takes a face only when all its corners lie strictly inside, so a box corner on a face
  // corner misses it. last keeps its value when the selection is emptied.
  struct Case {
    const char* name;
    std::vector<std::string> options;
    std::string out;
  } cases[] = {
      {"no operation: the recount of --select", {"--select", "0,1"}, "count=2 last=1 faces=0,1"},
      {"selected faces turned away are not counted", {"--select", "2,3"},
       "count=1 last=3 faces=2,3"},
      {"pick one face", {"--pick", "180,190"}, "count=1 last=0 faces=0"},
      {"pick where two faces overlap", {"--pick", "110,150"}, "count=1 last=1 faces=1"},
      {"pick empty space", {"--select", "3", "--pick", "50,50"}, "count=1 last=3 faces=3"},
      {"pick twice", {"--pick", "180,190", "--pick", "180,190"}, "count=0 last=0 faces=none"},
      {"pick a face turned away", {"--pick", "310,305"}, "count=0 last=0 faces=none"},
      {"... with Back faced", {"--back-faced", "--pick", "310,305"}, "count=1 last=2 faces=2"},
      {"pick off the plane", {"--pick", "400,150"}, "count=0 last=0 faces=none"},
      {"pick at the coordinate limits", {"--pick", "-32768,32767"}, "count=0 last=0 faces=none"},
      {"the view options move the faces", {"--move", "100", "0", "-1", "--pick", "280,190"},
       "count=1 last=0 faces=0"},
      {"box", {"--box", "95,95,205,205"}, "count=1 last=0 faces=0"},
      {"box dragged up-left", {"--box", "205,205,95,95"}, "count=0 last=0 faces=none"},
      {"corner on the box edge", {"--box", "100,95,205,205"}, "count=0 last=0 faces=none"},
      {"box over selected faces", {"--select", "0,1,3", "--box", "85,95,205,215"},
       "count=1 last=3 faces=3"},
      {"select all", {"--select-all"}, "count=4 last=1 faces=0,1,2,3,4"},
      {"select all, Back faced", {"--back-faced", "--select-all"},
       "count=5 last=1 faces=0,1,2,3,4"},
      {"select none", {"--select", "all", "--select-none"}, "count=0 last=1 faces=none"},
      {"invert", {"--select", "0", "--select-invert"}, "count=3 last=1 faces=1,2,3,4"},
      {"in command-line order", {"--select-all", "--pick", "180,190"},
       "count=3 last=1 faces=1,2,3,4"},
      {"... the other way round", {"--pick", "180,190", "--select-all"},
       "count=4 last=1 faces=0,1,2,3,4"},
      {"a box around every drawn face after a pick", {"--pick", "50,50", "--box", "-1,-1,400,400"},
       "count=4 last=1 faces=0,1,3,4"},
      {"object 1: one face", {"--object", "1", "--select-all"}, "count=1 last=0 faces=0"},
      // 800 by 600 at zoom 1: s = 1.5 about (400, 300): classic (180, 190) at (370, 285), the
      // overlap (110, 150) at (265, 225); classic column 400 lies at 700, inside this picture.
      {"pick in a picture of 800 by 600", {"--size", "800x600", "--pick", "370,285"},
       "count=1 last=0 faces=0"},
      {"... where two faces overlap", {"--size", "800x600", "--pick", "265,225"},
       "count=1 last=1 faces=1"},
      {"... a box around face 0", {"--size", "800x600", "--box", "242,142,408,308"},
       "count=1 last=0 faces=0"},
      {"zoom 2 in the parallel view: (180, 190) at (160, 180)",
       {"--zoom", "2", "--pick", "160,180"}, "count=1 last=0 faces=0"},
      {"colour options are taken",
       {"--paint", "1,2,3 4,5,6 7,8,9", "--gradient-mode", "--keys",
        "0:0,0,0 100:255,128,7 200:0,0,0 255:10,20,30", "--select-invert"},
       "count=4 last=1 faces=0,1,2,3,4"},
  };
  const std::vector<uint8_t> in = ReadFile(dir / "scene.kyr");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing the previous output first makes each comparison below see only this run's file.
    std::remove((dir / "out.kyr").c_str());
    const auto r = RunTool(EditArgs(dir, c.options));
    ASSERT_EQ(r.status, 0) << r.err;
    // A successful run prints exactly one line on stdout and nothing on stderr.
    EXPECT_EQ(r.out, "selection: " + c.out + "\n");
    EXPECT_EQ(r.err, "");
    // The selection is not part of the document: the project is written back as it was read.
    EXPECT_EQ(ReadFile(dir / "out.kyr"), in);
  }
  // Only the input and the output remain, so the command leaves no temporary file behind.
  EXPECT_EQ(kyr::testing::ListDir(dir.path()), (std::vector<std::string>{"out.kyr", "scene.kyr"}))
      << "no temporary file is left";
}

TEST(ToolEdit, DefaultViewAndSameFileInAndOut) {
  TempDir dir;
  WriteScene(dir / "scene.kyr");
  // Perspective with "Move Z:" 0: e = 1, so the screen is the same as the parallel view above
  // except for face 1's depth (e = 1 − 10 / 256): its corners move outward from the centre.
  auto r = RunTool({"edit", dir / "scene.kyr", dir / "scene.kyr", "--pick", "180,190"});
  // The same path for input and output is accepted, and afterwards the folder holds that file
  // alone.
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "selection: count=1 last=0 faces=0\n");
  EXPECT_EQ(kyr::testing::ListDir(dir.path()), (std::vector<std::string>{"scene.kyr"}));
}

// Usage errors, such as an unknown option or a missing value, exit with 2 and print the usage
// text. A bad value exits with 1 and prints a single stderr line that starts with "kyr-tool: ".
// Pick and box coordinates must fit in −32768 to 32767. A --select index must be a face of the
// chosen object; object 1 has only face 0. --paint needs exactly three r,g,b colours, each part at
// most 255.
TEST(ToolEdit, RefusesBadInput) {
  TempDir dir;
  WriteScene(dir / "scene.kyr");
  struct Case {
    std::vector<std::string> options;
    int status;
    std::string err;  // a piece of stderr
  } cases[] = {
      {{"--frobnicate"}, 2, "unknown option --frobnicate"},
      {{"--frobnicate"}, 2, "--pick X,Y"},  // the operations are listed
      {{"--pick"}, 2, "--pick needs 1 value(s)"},
      {{"--repeat", "2"}, 2, "unknown option --repeat"},
      {{"--pick", "32768,0"}, 1, "kyr-tool: bad value for --pick: 32768,0"},
      {{"--pick", "0,-32769"}, 1, "bad value for --pick: 0,-32769"},
      {{"--pick", "1"}, 1, "bad value for --pick: 1 (expected X,Y"},
      {{"--pick", "1,2,3"}, 1, "bad value for --pick: 1,2,3"},
      {{"--pick", "1,x"}, 1, "bad value for --pick: 1,x"},
      {{"--pick", ",1"}, 1, "bad value for --pick: ,1"},
      {{"--box", "1,2,3"}, 1, "bad value for --box: 1,2,3 (expected X1,Y1,X2,Y2"},
      {{"--box", "1,2,3,99999"}, 1, "bad value for --box: 1,2,3,99999"},
      {{"--select", "5"}, 1, "bad value for --select: 5"},
      {{"--object", "1", "--select", "1"}, 1, "bad value for --select: 1"},
      {{"--select", "x"}, 1, "bad value for --select: x"},
      {{"--object", "2"}, 1, "bad value for --object: 2"},
      {{"--frame", "1"}, 1, "bad value for --frame: 1"},
      {{"--paint", "1,2,3 4,5,6"}, 1, "bad value for --paint: 1,2,3 4,5,6"},
      {{"--paint", "1,2,3 4,5,6 7,8,256"}, 1, "bad value for --paint"},
      {{"--paint", "1,2,3 4,5,6 7,8,9 1,1,1"}, 1, "bad value for --paint"},
      {{"--paint", "1,2,3 4,5,6 7,8"}, 1, "bad value for --paint"},
      {{"--move", "129", "0", "0"}, 1, "bad value for --move: 129"},
      {{"--keys", "0:0,0,0 85:0,0,0 170:0,0,0"}, 1, "bad value for --keys"},
      // A bad value after good operations: nothing is written either.
      {{"--select-all", "--pick", "1,2", "--box", "0,0,0"}, 1, "bad value for --box"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[0] + " " + (c.options.size() > 1 ? c.options[1] : ""));
    // No view options are added here, so options[0] in the trace above is the option under test.
    const auto r = RunTool(EditArgs(dir, c.options, false));
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    if (c.status == 1) {
      EXPECT_EQ(r.err.rfind("kyr-tool: ", 0), 0u) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    } else {
      EXPECT_NE(r.err.find("usage: kyr-tool edit IN.kyr OUT.kyr"), std::string::npos) << r.err;
    }
    EXPECT_EQ(r.out, "");
    // ReadFile gives an empty vector for a file that does not exist; the folder listing after the
    // loop confirms out.kyr was never created.
    EXPECT_TRUE(ReadFile(dir / "out.kyr").empty()) << "no project is written";
  }
  EXPECT_EQ(kyr::testing::ListDir(dir.path()), (std::vector<std::string>{"scene.kyr"}));
  // Exactly two paths are required: one path or three paths is a usage error with status 2.
  EXPECT_EQ(RunTool({"edit", dir / "scene.kyr"}).status, 2);
  EXPECT_EQ(RunTool({"edit", dir / "scene.kyr", dir / "a.kyr", dir / "b.kyr"}).status, 2);
  // A missing input exits with 1 and names the file.
  auto r = RunTool({"edit", dir / "missing.kyr", dir / "out.kyr", "--select-all"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("missing.kyr"), std::string::npos) << r.err;
  // An output folder that does not exist makes the write fail with 1. Nothing is printed, which
  // shows the selection line comes only after a successful write.
  r = RunTool({"edit", dir / "scene.kyr", dir / "no/such/out.kyr", "--select-all"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "") << "nothing is printed when the project cannot be written";
}
