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

namespace {

// The rows of an entry of face `face` with projected corners a, b, c, noted in `marks`.
inline EntryRows MarkRows(const object_lib& objects, const ViewControls& view, int face,
                          const Vec16& a, const Vec16& b, const Vec16& c, int32_t* marks) {
  if (view.selected_only && objects.SelectionFlags[face] != 1) return kNoRows;
  const EntryRows rows{std::min({a.y, b.y, c.y}), std::max({a.y, b.y, c.y})};
  ++marks[std::clamp<int>(rows.top, 0, kObjectViewSize)];
  --marks[std::clamp<int>(rows.bottom, 0, kObjectViewSize)];
  return rows;
}

// Where Build puts its entries: the model's cull and draw lists, whole records.
struct ModelLists {
  Face* cull;
  Face* draw;
  void Cull(int j, const Face& face, int i, int key) {
    Face& entry = cull[j];
    std::memcpy(&entry[kCorner0], &face[kCorner0], 3 * sizeof(int16_t));
    entry[kSourceFace] = static_cast<int16_t>(i);
    entry[kDepthKey] = static_cast<int16_t>(key);
    std::memcpy(&entry[kU0], &face[kU0], (kShadingKind - kU0 + 1) * sizeof(int16_t));
  }
  int KeyOf(int j) const { return cull[j][kDepthKey]; }
  void Place(int j, int32_t place) { CopyListWords(cull[j], draw[place]); }
};

// … or face numbers only (a band's draw order).
struct FaceNumbers {
  uint32_t* culled;  // key − kMinDepthKey above, face number below
  uint16_t* order;
  void Cull(int j, const Face&, int i, int key) {
    culled[j] = static_cast<uint32_t>(key - kMinDepthKey) << 16 | static_cast<uint32_t>(i);
  }
  int KeyOf(int j) const { return static_cast<int>(culled[j] >> 16) + kMinDepthKey; }
  void Place(int j, int32_t place) { order[place] = static_cast<uint16_t>(culled[j] & 0xFFFF); }
};

template <typename Out>
int Build(const object_lib& objects, const ViewControls& view, const Vec16* p, int32_t* buckets,
          const BandRows* rows, Out out) {
  std::fill(buckets, buckets + kDepthBuckets, 0);
  if (rows != nullptr) std::fill(rows->marks, rows->marks + kObjectViewSize + 1, 0);
  const VertexBlock* block = CurrentVertexBlock(objects);
  if (block == nullptr) return 0;
  const int o = objects.current_object;
  const FaceArray& faces = objects.face_array[o];
  const int face_count =
      std::min({objects.face_count[o], static_cast<int>(faces.size()), kMaxFaces});
  const unsigned n = static_cast<unsigned>(objects.vertex_count[o]);
  int count = 0;
  int low = kDepthBuckets, high = -1;  // the buckets used

  for (int i = 0; i < face_count; ++i) {
    const Face& face = faces[i];
    const unsigned a = static_cast<uint16_t>(face[kCorner0]);
    const unsigned b = static_cast<uint16_t>(face[kCorner1]);
    const unsigned c = static_cast<uint16_t>(face[kCorner2]);
    // A negative index reads as 32768 or more here, so one test per corner refuses it too.
    if (a >= n || b >= n || c >= n) continue;
    const Vec16 &pa = p[a], &pb = p[b], &pc = p[c];
    if (!view.back_faced && IsBackFacing(pa.x, pa.y, pb.x, pb.y, pc.x, pc.y)) continue;
    const int key = DepthKey(pa.z, pb.z, pc.z);
    out.Cull(count++, face, i, key);
    const int bucket = key - kMinDepthKey;
    ++buckets[bucket];
    low = std::min(low, bucket);
    high = std::max(high, bucket);
    if (rows != nullptr)
      rows->culled[count - 1] = MarkRows(objects, view, i, pa, pb, pc, rows->marks);
  }

  // Exclusive prefix sum over the buckets used: each becomes the first draw-list position of its
  // key (those below stay 0; those above would all be the count and are set after the sort).
  int32_t total = 0;
  for (int k = low; k <= high; ++k) {
    const int32_t here = buckets[k];
    buckets[k] = total;
    total += here;
  }
  // Walking the cull list in face order keeps equal keys in face order: the sort is stable. Each
  // bucket ends as the position after its key's last entry.
  for (int j = 0; j < count; ++j) {
    const int32_t place = buckets[out.KeyOf(j) - kMinDepthKey]++;
    out.Place(j, place);
    if (rows != nullptr) rows->rows[place] = rows->culled[j];
  }
  std::fill(buckets + high + 1, buckets + kDepthBuckets, total);
  return count;
}

}  // namespace

namespace {

int BuildModelLists(object_lib& objects, const ViewControls& view, const BandRows* rows) {
  objects.draw_list_count = 0;
  if (objects.cull_list.size() < kMaxFaces || objects.draw_list.size() < kMaxFaces) {
    objects.depth_buckets.fill(0);
    if (rows != nullptr) std::fill(rows->marks, rows->marks + kObjectViewSize + 1, 0);
    return 0;
  }
  const int count =
      Build(objects, view, objects.projection_buffer.data(), objects.depth_buckets.data(), rows,
            ModelLists{objects.cull_list.data(), objects.draw_list.data()});
  objects.draw_list_count = static_cast<int16_t>(count);
  return count;
}

}  // namespace

int BuildDrawList(object_lib& objects, const ViewControls& view) {
  return BuildModelLists(objects, view, nullptr);
}

int BuildDrawList(object_lib& objects, const ViewControls& view, const BandRows& rows) {
  return BuildModelLists(objects, view, &rows);
}

int BuildDrawOrder(const object_lib& objects, const ViewControls& view, const Vec16* p,
                   const DrawOrder& order, const BandRows& rows) {
  return Build(objects, view, p, order.buckets, &rows, FaceNumbers{order.culled, order.order});
}

}  // namespace kyr
