// A picture of planar mapping end to end: the cube fixture imported at x 10, the corpus texture
// m_rifl.bmp (256 by 256) laid on from the front with "P" and "Apply", then seen a little turned
// in MAP mode. The front face shows the texture as it was laid; the faces that stood edge-on when
// it was laid show it drawn out in streaks. The stored picture was checked by eye; rewrite it
// after a deliberate change with KYR_UPDATE_GOLDEN=1 core_mapping_picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "test_support.h"

using kyr::testing::ReadFile;
using kyr::testing::RunTool;
using kyr::testing::TempDir;

namespace {

void RunOk(const std::vector<std::string>& args) {
  const auto r = RunTool(args);
  ASSERT_EQ(r.status, 0) << args[0] << ": " << r.err;
}

}  // namespace

TEST(MappingPicture, PlanarCubeFromTheFront) {
  TempDir dir;
  RunOk({"new", dir / "a.kyr"});
  RunOk({"import-ase", dir / "a.kyr", std::string(KYR_FIXTURES) + "/ase/cube_max_layout.ase", dir / "b.kyr",
       "--scale", "10"});
  RunOk({"add-texture", dir / "b.kyr", std::string(KYR_CORPUS) + "/bmp/m_rifl.bmp", dir / "c.kyr"});
  RunOk({"edit", dir / "c.kyr", dir / "d.kyr", "--move", "0", "0", "256", "--select", "all", "--planar"});
  RunOk({"render", dir / "d.kyr", dir / "cube.bmp", "--move", "0", "0", "256", "--rotate", "10", "14", "0",
       "--mapped"});
  const std::vector<uint8_t> got = ReadFile(dir / "cube.bmp");
  const std::string stored = std::string(KYR_FIXTURES) + "/render/planar_cube.bmp";
  if (std::getenv("KYR_UPDATE_GOLDEN")) {
    kyr::testing::WriteFile(stored, got);
    return;
  }
  const std::vector<uint8_t> want = ReadFile(stored);
  ASSERT_EQ(got.size(), want.size());
  size_t differing = 0;
  for (size_t i = 0; i < got.size(); ++i) differing += got[i] != want[i];
  EXPECT_EQ(differing, 0u);
}
