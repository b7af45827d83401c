// Which frame of each object a project file holds, and which defined frames it cannot hold.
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

TEST(StoredFrames, FrameChoiceAndFramesLeftOut) {
  const struct {
    const char* what;
    int frames;
    std::vector<int> defined;
    int stored;
    std::vector<int> left_out;
  } cases[] = {
      {"only frame 0", 1, {0}, 0, {}},
      {"frame 0 and later frames", 4, {0, 2, 3}, 0, {2, 3}},
      {"frame 0 never defined", 3, {1}, 1, {}},
      {"frame 0 empty, two later frames", 5, {2, 4}, 2, {4}},
      {"nothing defined", 2, {}, 0, {}},
      {"a block beyond the frame count does not count", 2, {1, 2}, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Project p = NewProject();
    PutFrames(*p.objects, 0, c.frames, c.defined);
    EXPECT_EQ(StoredFrame(*p.objects, 0), c.stored);
    EXPECT_EQ(FramesNotStored(*p.objects, 0), c.left_out);
  }
}

TEST(StoredFrames, ProjectListsOnlyObjectsWithFramesLeftOut) {
  Project p = NewProject();
  PutFrames(*p.objects, 0, 2, {0});
  PutFrames(*p.objects, 1, 3, {1, 2});
  PutFrames(*p.objects, 2, 1, {0});
  PutFrames(*p.objects, 3, 4, {0, 1, 3});
  const std::vector<ObjectFramesNotStored> all = FramesNotStoredByProject(*p.objects);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].object, 1);
  EXPECT_EQ(all[0].stored, 1);
  EXPECT_EQ(all[0].frames, std::vector<int>{2});
  EXPECT_EQ(all[1].object, 3);
  EXPECT_EQ(all[1].stored, 0);
  EXPECT_EQ(all[1].frames, (std::vector<int>{1, 3}));
  // Objects beyond the object count are not in the project.
  p.objects->object_count = 1;
  EXPECT_TRUE(FramesNotStoredByProject(*p.objects).empty());
}

TEST(StoredFrames, FileHoldsTheLowestDefinedFrameWhenFrameZeroIsEmpty) {
  kyr::testing::TempDir dir;
  Project p = NewProject();
  PutFrames(*p.objects, 0, 3, {1, 2});  // frame 0 never defined
  PutFrames(*p.objects, 1, 2, {0, 1});  // frame 0 defined: it is the one stored
  PutFrames(*p.objects, 2, 2, {});      // nothing defined: zeros
  std::string error;
  ASSERT_TRUE(WriteProjectFile(dir / "p.kyr", *p.maps, *p.objects, error)) << error;
  Project back = NewProject();
  ASSERT_TRUE(ReadProjectFile(dir / "p.kyr", *back.maps, *back.objects, error)) << error;
  const auto x = [&](int o, int v) { return int(back.objects->vertex_block[o][0][v].x); };
  EXPECT_EQ(x(0, 0), 100);
  EXPECT_EQ(x(0, 2), 102);
  EXPECT_EQ(x(1, 1), 1);
  EXPECT_EQ(x(2, 2), 0);
  ASSERT_EQ(back.objects->vertex_block[0][0].size(), p.objects->vertex_block[0][1].size());
  EXPECT_EQ(0, std::memcmp(back.objects->vertex_block[0][0].data(), p.objects->vertex_block[0][1].data(),
                           6 * p.objects->vertex_block[0][1].size()));
  // Saving changes nothing in the project itself.
  EXPECT_TRUE(p.objects->vertex_block[0][0].empty());
}
