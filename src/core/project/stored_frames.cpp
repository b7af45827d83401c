#include "project/stored_frames.h"

namespace kyr {
namespace {

bool Defined(const object_lib& objects, int o, int f) {
  return f < objects.frame_count[o] && !objects.vertex_block[o][f].empty();
}

int FrameCount(const object_lib& objects, int o) {
  if (o < 0 || o >= kMaxObjects) return 0;
  const int n = objects.frame_count[o];
  return n < 0 ? 0 : (n > kMaxFrames ? kMaxFrames : n);
}

}  // namespace

int StoredFrame(const object_lib& objects, int o) {
  const int frames = FrameCount(objects, o);
  for (int f = 0; f < frames; ++f)
    if (Defined(objects, o, f)) return f;
  return 0;
}

std::vector<int> FramesNotStored(const object_lib& objects, int o) {
  std::vector<int> left_out;
  const int frames = FrameCount(objects, o);
  const int stored = StoredFrame(objects, o);
  for (int f = 0; f < frames; ++f)
    if (f != stored && Defined(objects, o, f)) left_out.push_back(f);
  return left_out;
}

std::vector<ObjectFramesNotStored> FramesNotStoredByProject(const object_lib& objects) {
  std::vector<ObjectFramesNotStored> all;
  const int count = objects.object_count < kMaxObjects ? objects.object_count : kMaxObjects;
  for (int o = 0; o < count; ++o) {
    std::vector<int> frames = FramesNotStored(objects, o);
    if (!frames.empty()) all.push_back({o, StoredFrame(objects, o), std::move(frames)});
  }
  return all;
}

}  // namespace kyr
