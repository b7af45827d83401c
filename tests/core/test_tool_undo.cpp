// kyr-tool edit --undo and --redo: each face operation followed by --undo writes the input project
// back byte for byte, --undo --redo writes what the operation alone writes, and undo and redo with
// nothing to take back change nothing. The selection is not undone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/normals.h"
#include "project/project_file.h"
#include "test_render_scene.h"
#include "test_support.h"

using namespace kyr;
using kyr::testing::ReadFile;
using kyr::testing::RunTool;
using kyr::testing::Scene;
using kyr::testing::TempDir;

namespace {

// Object 0 with three faces seen from the screen view (parallel, "Move Z:" −1): face 0 flat,
// face 1 textured on slot 1 and transparent, face 2 Gouraud, transparent, with environment mapping
// on slot 0.
// Slot 0 is 256 by 256, slot 1 64 by 64 with a mask.
void WriteScene(const std::string& path) {
  Scene s;
  s.ScreenTriangle(100, 100, 200, 200, 100, 200);
  Face& f1 = s.ScreenTriangle(250, 50, 350, 50, 250, 150);
  f1[kShadingKind] = kShadeTextured;
  f1[kTextureSlot] = 1;
  f1[kU1] = 10;
  f1[kV2] = 10;
  f1[kTransparent] = 1;
  Face& f2 = s.ScreenTriangle(0, 140, 60, 140, 0, 200);
  f2[kShadingKind] = kShadeCorners;
  f2[kEnvOn] = 1;
  f2[kTransparent] = 1;
  s.Commit(0);
  NormalRebuild(s.objects, 0, 0);
  auto grey = [](int u, int v) {
    return std::array<uint8_t, 3>{static_cast<uint8_t>(u), static_cast<uint8_t>(v), 128};
  };
  s.Texture(0, 256, 256, grey);
  // Slot 1 has the same colour rule as slot 0, (u, v, 128) for texel u, v, plus a mask that is 0
  // for u below 32 and 255 from u = 32 on.
  s.Texture(1, 64, 64, grey, [](int u, int) { return static_cast<uint8_t>(u < 32 ? 0 : 255); });
  // The project name is stored in the scene file like every other field.
  s.objects.project_name = "undo";
  std::string error;
  ASSERT_TRUE(WriteProjectFile(path, s.maps, s.objects, error)) << error;
}

// Every Edit call puts these options before the operation under test: a parallel view moved by (0,
// 0, −1) and all faces selected. A case that adds its own --select, such as "--select 1", comes
// later and so takes effect after "all".
const std::vector<std::string> kView = {"--parallel", "--move", "0", "0", "-1", "--select", "all"};

// status stays −1 unless a tool run sets it; bytes holds the output file as the tool wrote it.
struct EditRun {
  int status = -1;
  std::string out;
  std::vector<uint8_t> bytes;
};

// Builds "edit scene.kyr out.kyr", then kView, then the operations, and returns exit status,
// stdout and the written bytes.
EditRun Edit(const TempDir& dir, const std::vector<std::string>& operations) {
  const std::string out = dir / "out.kyr";
  // Removes the previous run's output first, so a run that writes nothing yields empty bytes
  // instead of stale ones.
  std::remove(out.c_str());
  std::vector<std::string> args = {"edit", dir / "scene.kyr", out};
  args.insert(args.end(), kView.begin(), kView.end());
  args.insert(args.end(), operations.begin(), operations.end());
  const auto r = RunTool(args);
  // Every run in these tests must print nothing on stderr.
  EXPECT_EQ(r.err, "");
  return EditRun{r.status, r.out, ReadFile(out)};
}

class ToolUndo : public ::testing::Test {
 protected:
  // Each test gets a fresh scene file; input_ holds its bytes, the reference that every undo back
  // to the start must reproduce exactly.
  void SetUp() override {
    WriteScene(dir_ / "scene.kyr");
    input_ = ReadFile(dir_ / "scene.kyr");
  }
  TempDir dir_;
  std::vector<uint8_t> input_;
};

// Each case runs the tool three times on the same input: the operation alone, then followed by
// --undo, then followed by --undo --redo.
TEST_F(ToolUndo, EveryOperationUndoesToTheInputAndRedoesToItsOwnOutput) {
  const struct {
    std::vector<std::string> operation;
    const char* step;
  } cases[] = {
      {{"--planar"}, "Planar mapping of 3 faces"},
      {{"--texture", "1", "--spherical"}, "Spherical mapping of 3 faces"},
      {{"--cylindrical"}, "Cylindrical mapping of 3 faces"},
      {{"--box-map"}, "Box mapping of 3 faces"},
      {{"--uv-rotate", "cw"}, "Rotate mapping clockwise of 3 faces"},
      {{"--uv-rotate", "ccw"}, "Rotate mapping counter-clockwise of 3 faces"},
      {{"--uv-mirror", "u"}, "Mirror U of 3 faces"},
      {{"--uv-mirror", "v"}, "Mirror V of 3 faces"},
      {{"--uv-copy"}, "Copy mapping to 3 faces"},
      {{"--checker"}, "Checker in texture 0"},
      {{"--env"}, "Environment mapping of 3 faces"},
      {{"--env-remove"}, "Remove environment mapping of 3 faces"},
      {{"--select", "1", "--drag-handle", "2,3,-4"}, "Handle 2 of face 1"},
      {{"--flat"}, "Flat colour of 3 faces"},
      {{"--gouraud"}, "Gouraud colours of 3 faces"},
      {{"--invert"}, "Invert 3 faces"},
      {{"--transparent"}, "Transparency of 2 faces"},
      {{"--opaque"}, "Remove transparency of 2 faces"},
  };
  // SCOPED_TRACE labels every failure with the step name the case expects.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    const EditRun alone = Edit(dir_, c.operation);
    ASSERT_EQ(alone.status, 0);
    // Without a change the undo check below would pass trivially, so an operation that leaves the
    // bytes as they were stops the test.
    ASSERT_NE(alone.bytes, input_) << "the operation changes the project";

    std::vector<std::string> ops = c.operation;
    ops.push_back("--undo");
    const EditRun undone = Edit(dir_, ops);
    ASSERT_EQ(undone.status, 0);
    EXPECT_EQ(undone.bytes, input_);
    // The first line of stdout is "undo: " followed by the step's name, whose face count comes
    // from the selection.
    EXPECT_EQ(undone.out.substr(0, undone.out.find('\n')), std::string("undo: ") + c.step);

    ops.push_back("--redo");
    const EditRun redone = Edit(dir_, ops);
    ASSERT_EQ(redone.status, 0);
    // Redo must rebuild exactly the bytes of the operation alone, not just an equivalent project.
    EXPECT_EQ(redone.bytes, alone.bytes);
    EXPECT_NE(redone.out.find(std::string("redo: ") + c.step + "\n"), std::string::npos)
        << redone.out;
  }
}

// The three reference outputs come from single runs on the unchanged scene file.
TEST_F(ToolUndo, StepsUndoNewestFirstAndANewStepEndsRedo) {
  const EditRun flat = Edit(dir_, {"--flat"});
  const EditRun flat_invert = Edit(dir_, {"--flat", "--invert"});
  const EditRun gouraud = Edit(dir_, {"--gouraud"});
  EXPECT_EQ(Edit(dir_, {"--flat", "--invert", "--undo"}).bytes, flat.bytes);
  EXPECT_EQ(Edit(dir_, {"--flat", "--invert", "--undo", "--undo"}).bytes, input_);
  EXPECT_EQ(Edit(dir_, {"--flat", "--invert", "--undo", "--undo", "--redo", "--redo"}).bytes,
            flat_invert.bytes);
  // After --flat --undo, --gouraud records a new step, which ends the redo history: the result
  // equals Gouraud alone and the later --redo reports nothing.
  const EditRun branch = Edit(dir_, {"--flat", "--undo", "--gouraud", "--redo"});
  EXPECT_EQ(branch.bytes, gouraud.bytes);
  EXPECT_NE(branch.out.find("redo: nothing\n"), std::string::npos) << branch.out;
}

TEST_F(ToolUndo, NothingToUndoOrRedoChangesNothing) {
  const EditRun r = Edit(dir_, {"--undo", "--redo"});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.bytes, input_);
  // The report lines for undo and redo come before the "selection:" part of stdout; only they are
  // compared here.
  EXPECT_EQ(r.out.substr(0, r.out.find("selection:")), "undo: nothing\nredo: nothing\n");
  // An operation that changes no byte adds no step: the undo finds nothing.
  const EditRun none = Edit(dir_, {"--select-none", "--flat", "--undo"});
  EXPECT_EQ(none.bytes, input_);
  EXPECT_NE(none.out.find("undo: nothing\n"), std::string::npos) << none.out;
}

// The flat colour is undone while --select-none stays in force: bytes are back to the input, yet
// the report shows no selected faces.
TEST_F(ToolUndo, TheSelectionIsNotUndone) {
  const EditRun r = Edit(dir_, {"--flat", "--select-none", "--undo"});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.bytes, input_);
  EXPECT_NE(r.out.find("selection: count=0 "), std::string::npos) << r.out;
}

}  // namespace
