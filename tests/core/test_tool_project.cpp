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
