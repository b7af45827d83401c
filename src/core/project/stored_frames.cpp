/*
 * Decides which frames of an object a project file stores: StoredFrame scans for the lowest
 * defined frame, and DefinedFrames collects every defined one, both within a frame count clamped
 * into 0 … kMaxFrames.
 */
#include "project/stored_frames.h"

namespace kyr {
namespace {

bool Defined(const object_lib& objects, int o, int f) {
  return f < objects.frame_count[o] && !objects.vertex_block[o][f].empty();
}

int FrameCount(const object_lib& objects, int o) {
  if (o < 0 || o >= kMaxObjects) return 0;
  const int n = objects.frame_count[o];
  // A negative count gives no frames; a count above kMaxFrames is cut to kMaxFrames.
  return n < 0 ? 0 : (n > kMaxFrames ? kMaxFrames : n);
}

}  // namespace

int StoredFrame(const object_lib& objects, int o) {
  const int frames = FrameCount(objects, o);
  for (int f = 0; f < frames; ++f)
    if (Defined(objects, o, f)) return f;
  return 0;
}

std::vector<int> DefinedFrames(const object_lib& objects, int o) {
  std::vector<int> defined;
  if (FrameCount(objects, o) == 0 || objects.vertex_count[o] <= 0) return defined;
  for (int f = 0; f < FrameCount(objects, o); ++f)
    if (Defined(objects, o, f)) defined.push_back(f);
  return defined;
}

}  // namespace kyr
