// Which frame of each object the classic part of a project file holds, and which frames are defined.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "io/file_io.h"
#include "project/project_file.h"
#include "project/stored_frames.h"
#include "test_support.h"

using namespace kyr;

namespace {

// Object o with `frames` frames, of which those in `defined` hold three vertices whose x is
// 100 × frame + vertex.
void PutFrames(object_lib& objects, int o, int frames, const std::vector<int>& defined) {
  ClearObjectSlot(objects, o);
  objects.frame_count[o] = frames;
  objects.vertex_count[o] = 3;
  objects.face_count[o] = 1;
  objects.face_array[o] = MakeFaceArray(1);
  objects.face_array[o][0][kCorner1] = 1;
  objects.face_array[o][0][kCorner2] = 2;
  for (int f : defined) {
    objects.vertex_block[o][f] = MakeVertexBlock(3);
    for (int v = 0; v < 3; ++v) objects.vertex_block[o][f][v] = Vec16{int16_t(100 * f + v), 1, 2};
  }
  if (objects.object_count < o + 1) objects.object_count = o + 1;
}

}  // namespace

TEST(StoredFrames, FrameChoiceAndDefinedFrames) {
  const struct {
    const char* what;
    int frames;
    std::vector<int> defined;
    int stored;
    std::vector<int> listed;
  } cases[] = {
      {"only frame 0", 1, {0}, 0, {0}},
      {"frame 0 and later frames", 4, {0, 2, 3}, 0, {0, 2, 3}},
      {"frame 0 never defined", 3, {1}, 1, {1}},
      {"frame 0 empty, two later frames", 5, {2, 4}, 2, {2, 4}},
      {"nothing defined", 2, {}, 0, {}},
      {"a block beyond the frame count does not count", 2, {1, 2}, 1, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Project p = NewProject();
    PutFrames(*p.objects, 0, c.frames, c.defined);
    EXPECT_EQ(StoredFrame(*p.objects, 0), c.stored);
    EXPECT_EQ(DefinedFrames(*p.objects, 0), c.listed);
  }
  // An object without vertices has no frame data to hold.
  Project p = NewProject();
  PutFrames(*p.objects, 0, 2, {0});
  p.objects->vertex_count[0] = 0;
  EXPECT_TRUE(DefinedFrames(*p.objects, 0).empty());
}

TEST(StoredFrames, ClassicPartHoldsTheLowestDefinedFrameAndTheFileEveryFrame) {
  kyr::testing::TempDir dir;
  Project p = NewProject();
  PutFrames(*p.objects, 0, 3, {1, 2});  // frame 0 never defined
  PutFrames(*p.objects, 1, 2, {0, 1});  // frame 0 defined: it is the one stored
  PutFrames(*p.objects, 2, 2, {});      // nothing defined: zeros
  std::string error;
  ASSERT_TRUE(WriteProjectFile(dir / "p.kyr", *p.maps, *p.objects, error)) << error;
  // A reader of the classic part gets the lowest defined frame in frame 0's place, never zeros
  // for a saved mesh.
  ProjectFileData data;
  ASSERT_TRUE(ParseProjectFile(kyr::testing::ReadFile(dir / "p.kyr"), data, error)) << error;
  const auto x = [&](int o, int v) { return int(data.objects[o].vertices[v].x); };
  EXPECT_EQ(x(0, 0), 100);
  EXPECT_EQ(x(0, 2), 102);
  EXPECT_EQ(x(1, 1), 1);
  EXPECT_EQ(x(2, 2), 0);
  // The whole file gives every frame back where it was.
  Project back = NewProject();
  ASSERT_TRUE(ReadProjectFile(dir / "p.kyr", *back.maps, *back.objects, error)) << error;
  for (int o = 0; o < 3; ++o)
    for (int f = 0; f < 3; ++f) {
      SCOPED_TRACE("object " + std::to_string(o) + " frame " + std::to_string(f));
      EXPECT_EQ(back.objects->frame_count[o], p.objects->frame_count[o]);
      const VertexBlock &a = p.objects->vertex_block[o][f], &b = back.objects->vertex_block[o][f];
      ASSERT_EQ(a.size(), b.size());
      EXPECT_TRUE(a.empty() || std::memcmp(a.data(), b.data(), 6 * a.size()) == 0);
    }
  // Saving changes nothing in the project itself.
  EXPECT_TRUE(p.objects->vertex_block[0][0].empty());
}
