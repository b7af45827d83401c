#include "render/draw_list.h"

#include <algorithm>
#include <cstring>

#include "render/transform.h"

namespace kyr {
namespace {

// Words 0 … 3 and 5 … 12 travel from the cull list to the draw list; word 4 (the key) does not.
inline void CopyListWords(const Face& from, Face& to) {
  std::memcpy(&to[kCorner0], &from[kCorner0], 4 * sizeof(int16_t));
  std::memcpy(&to[kU0], &from[kU0], (kShadingKind - kU0 + 1) * sizeof(int16_t));
}

}  // namespace

int IsBackFacing(int x0, int y0, int x1, int y1, int x2, int y2) {
  // The cross product is a 32-bit value: for corners more than 46340 pixels apart it wraps, as
  // the 32-bit arithmetic of the screen test always has (such corners have wrapped in 16 bits
  // already). The wrap is done on unsigned values so that it is defined.
  const int64_t wide =
      static_cast<int64_t>(x1 - x0) * (y2 - y1) - static_cast<int64_t>(y1 - y0) * (x2 - x1);
  const int32_t c = static_cast<int32_t>(static_cast<uint32_t>(wide));
  return c < 0 ? 1 : 0;
}

int DepthKey(int z0, int z1, int z2) {
  const int key = (z0 + z1 + z2) / 10;  // truncation toward zero: sums −9 … 9 share key 0
  return std::clamp(key, kMinDepthKey, kMaxDepthKey);
}

bool StartDrawListParts(object_lib& objects, DrawListPart* parts, int count) {
  objects.draw_list_count = 0;
  const VertexBlock* block = CurrentVertexBlock(objects);
  const int o = objects.current_object;
  if (block == nullptr || objects.cull_list.size() < kMaxFaces ||
      objects.draw_list.size() < kMaxFaces || count < 1) {
    objects.depth_buckets.fill(0);
    return false;
  }
  const int faces = std::min({objects.face_count[o], static_cast<int>(objects.face_array[o].size()),
                              kMaxFaces});
  for (int i = 0; i < count; ++i) {
    DrawListPart& part = parts[i];
    part.first_face = static_cast<int>(static_cast<int64_t>(std::max(faces, 0)) * i / count);
    part.end_face = static_cast<int>(static_cast<int64_t>(std::max(faces, 0)) * (i + 1) / count);
    part.cull_first = part.first_face;
    part.count = 0;
  }
  return true;
}

void CullDrawListPart(object_lib& objects, const ViewControls& view, DrawListPart& part,
                      EntryRows* cull_rows) {
  const int o = objects.current_object;
  const FaceArray& faces = objects.face_array[o];
  const unsigned n = static_cast<unsigned>(objects.vertex_count[o]);
  const Vec16* p = objects.projection_buffer.data();
  int32_t* buckets = part.buckets.data();
  int32_t* marks = part.row_marks.data();
  part.buckets.fill(0);
  if (cull_rows != nullptr) part.row_marks.fill(0);
  Face* cull = objects.cull_list.data() + part.cull_first;
  int count = 0;
  int low = kDepthBuckets, high = -1;

  for (int i = part.first_face; i < part.end_face; ++i) {
    const Face& face = faces[i];
    const unsigned a = static_cast<uint16_t>(face[kCorner0]);
    const unsigned b = static_cast<uint16_t>(face[kCorner1]);
    const unsigned c = static_cast<uint16_t>(face[kCorner2]);
    // A negative index reads as 32768 or more here, so one test per corner refuses it too.
    if (a >= n || b >= n || c >= n) continue;
    const Vec16 &pa = p[a], &pb = p[b], &pc = p[c];
    if (!view.back_faced && IsBackFacing(pa.x, pa.y, pb.x, pb.y, pc.x, pc.y)) continue;
    const int bucket = DepthKey(pa.z, pb.z, pc.z) - kMinDepthKey;
    if (cull_rows != nullptr)
      cull_rows[part.cull_first + count] = MarkEntryRows(objects, view, i, pa, pb, pc, marks);
    Face& entry = cull[count++];
    std::memcpy(&entry[kCorner0], &face[kCorner0], 3 * sizeof(int16_t));
    entry[kSourceFace] = static_cast<int16_t>(i);
    entry[kDepthKey] = static_cast<int16_t>(bucket + kMinDepthKey);
    std::memcpy(&entry[kU0], &face[kU0], (kShadingKind - kU0 + 1) * sizeof(int16_t));
    ++buckets[bucket];
    low = std::min(low, bucket);
    high = std::max(high, bucket);
  }
  part.count = count;
  part.min_bucket = low;
  part.max_bucket = high;
}

int MergeDrawListParts(object_lib& objects, DrawListPart* parts, int count) {
  int low = kDepthBuckets, high = -1;
  for (int i = 0; i < count; ++i) {
    low = std::min(low, parts[i].min_bucket);
    high = std::max(high, parts[i].max_bucket);
  }
  // Each key's entries go in part order, each part's in face order: the sort is stable. Every
  // depth bucket ends as the draw-list place after the last entry of its key.
  int32_t* depth = objects.depth_buckets.data();
  int32_t total = 0;
  std::fill(depth, depth + std::max(low, 0), 0);
  for (int k = low; k <= high; ++k) {
    for (int i = 0; i < count; ++i) {
      const int32_t here = parts[i].buckets[k];
      parts[i].buckets[k] = total;
      total += here;
    }
    depth[k] = total;
  }
  std::fill(depth + std::min(high + 1, kDepthBuckets), depth + kDepthBuckets, total);
  objects.draw_list_count = static_cast<int16_t>(total);
  return total;
}

void ScatterDrawListPart(object_lib& objects, DrawListPart& part, const EntryRows* cull_rows,
                         EntryRows* entry_rows) {
  const Face* cull = objects.cull_list.data() + part.cull_first;
  Face* draw = objects.draw_list.data();
  int32_t* buckets = part.buckets.data();
  for (int j = 0; j < part.count; ++j) {
    const Face& entry = cull[j];
    const int32_t place = buckets[entry[kDepthKey] - kMinDepthKey]++;
    CopyListWords(entry, draw[place]);
    if (entry_rows != nullptr) entry_rows[place] = cull_rows[part.cull_first + j];
  }
}

int BuildDrawList(object_lib& objects, const ViewControls& view) {
  DrawListPart part;
  if (!StartDrawListParts(objects, &part, 1)) return 0;
  CullDrawListPart(objects, view, part, nullptr);
  const int count = MergeDrawListParts(objects, &part, 1);
  ScatterDrawListPart(objects, part, nullptr, nullptr);
  return count;
}

}  // namespace kyr
