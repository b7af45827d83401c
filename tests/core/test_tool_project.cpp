#include <gtest/gtest.h>

#include "test_support.h"

using kyr::testing::RunTool;
using kyr::testing::TempDir;

TEST(ToolProject, NewAndInfo) {
  TempDir dir;
  const std::string out = dir / "p.kyr";
  auto r = RunTool({"new", out, "--name", "demo"});
  ASSERT_EQ(r.status, 0) << r.err;
  r = RunTool({"info", out});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "name: demo                \n"
            "texture number: 0\nobject number: 0\ntexture size: 0\ntexture description: 0\n"
            "object size: 0\nobject description: 0\nfile size: 0\n");
}

TEST(ToolProject, Errors) {
  TempDir dir;
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;  // a piece of stderr
  } cases[] = {
      {{"info", dir / "missing.kyr"}, 1, "missing.kyr: file not found"},
      {{"info"}, 2, "usage: kyr-tool info IN.kyr"},
      {{"new", dir / "x.kyr", "--colour", "red"}, 2, "unknown option --colour"},
      {{"new", dir / "no/such/x.kyr"}, 1, "kyr-tool: " + (dir / "no/such/x.kyr")},
      {{"frobnicate"}, 2, "unknown command"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const auto r = RunTool(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
  kyr::testing::WriteFile(dir / "bad.kyr", {'K', 'Y', 'R'});
  const auto r = RunTool({"info", dir / "bad.kyr"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kyr-tool: " + (dir / "bad.kyr") + ": not a project file (it does not start with \"KYR File V1\")\n");
}

// Frames from the command line: "Add" and "Insert" as add-frames, "Define" as import-ase --frame;
// info prints the frame count and the defined frames of objects of more than one frame, and every
// command that writes keeps every frame.
TEST(ToolProject, AddFramesDefineFramesAndInfo) {
  TempDir dir;
  const std::string ase = std::string(KYR_FIXTURES) + "/ase/cube_and_tetra.ase";
  ASSERT_EQ(RunTool({"new", dir / "a.kyr"}).status, 0);
  ASSERT_EQ(RunTool({"import-ase", dir / "a.kyr", ase, dir / "b.kyr", "--pick", "0"}).status, 0);
  // One frame: the line as it always was.
  auto info = RunTool({"info", dir / "b.kyr"});
  EXPECT_NE(info.out.find("\nobject 0: frames=1 vertices=8 faces=12 name=Box01"), std::string::npos) << info.out;
  const std::string classic_info = info.out;

  ASSERT_EQ(RunTool({"add-frames", dir / "b.kyr", dir / "c.kyr", "--object", "0", "--count", "3"}).status, 0);
  auto r = RunTool({"import-ase", dir / "c.kyr", ase, dir / "d.kyr", "--frame", "2", "--pick", "0", "--scale", "10"});
  ASSERT_EQ(r.status, 0) << r.err;
  info = RunTool({"info", dir / "d.kyr"});
  EXPECT_NE(info.out.find("\nobject 0: frames=4 defined=0,2 vertices=8 faces=12 name=Box01"), std::string::npos)
      << info.out;
  // Insert puts frames before the current frame (0): the defined ones move up.
  ASSERT_EQ(RunTool({"add-frames", dir / "d.kyr", dir / "e.kyr", "--object", "0", "--count", "2", "--insert"}).status, 0);
  info = RunTool({"info", dir / "e.kyr"});
  EXPECT_NE(info.out.find("\nobject 0: frames=6 defined=2,4 vertices=8"), std::string::npos) << info.out;
  // A command that writes keeps the frames: an edit of the faces, then info again.
  r = RunTool({"edit", dir / "e.kyr", dir / "f.kyr", "--select", "all", "--invert"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(RunTool({"info", dir / "f.kyr"}).out.find("frames=6 defined=2,4"), std::string::npos);
  // An object of several frames, none defined, and one added with the frames it needs.
  ASSERT_EQ(RunTool({"import-ase", dir / "f.kyr", ase, dir / "g.kyr", "--object", "1", "--pick", "1"}).status, 0);
  ASSERT_EQ(RunTool({"add-frames", dir / "g.kyr", dir / "h.kyr", "--object", "1", "--count", "1"}).status, 0);
  info = RunTool({"info", dir / "h.kyr"});
  EXPECT_NE(info.out.find("\nobject 1: frames=2 defined=0 vertices="), std::string::npos) << info.out;

  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"import-ase", dir / "c.kyr", ase, dir / "x.kyr", "--frame", "4"}, 1, "bad value for --frame: 4 (expected 0 … 3)"},
      {{"import-ase", dir / "c.kyr", ase, dir / "x.kyr", "--object", "1", "--frame", "1"}, 1,
       "bad value for --frame: 1 (expected 0 … 0)"},
      {{"add-frames", dir / "c.kyr", dir / "x.kyr", "--object", "1", "--count", "1"}, 1, "bad value for --object: 1"},
      {{"add-frames", dir / "c.kyr", dir / "x.kyr", "--object", "0", "--count", "0"}, 1, "bad value for --count: 0"},
      {{"add-frames", dir / "c.kyr", dir / "x.kyr", "--object", "0", "--count", "253"}, 1, "at most 256 frames"},
      {{"add-frames", dir / "c.kyr", dir / "x.kyr", "--object", "0"}, 2, "usage: kyr-tool add-frames"},
      {{"add-frames", dir / "c.kyr", "--object", "0", "--count", "1"}, 2, "usage: kyr-tool add-frames"},
      {{"add-frames", dir / "missing.kyr", dir / "x.kyr", "--object", "0", "--count", "1"}, 1, "missing.kyr: file not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.err);
    const auto run = RunTool(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  }
  EXPECT_EQ(::access((dir / "x.kyr").c_str(), F_OK), -1);  // nothing written on a refusal
  EXPECT_EQ(RunTool({"info", dir / "b.kyr"}).out, classic_info);
}
