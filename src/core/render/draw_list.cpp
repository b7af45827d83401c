#include "render/draw_list.h"

#include <algorithm>
#include <cstring>

#include "render/transform.h"

namespace kyr {
namespace {

// Words 0 … 2 and 5 … 12 of a list record for face number i, and the number in word 3.
inline void PutFaceWords(const Face& face, int i, Face& entry) {
  std::memcpy(&entry[kCorner0], &face[kCorner0], 3 * sizeof(int16_t));
  entry[kSourceFace] = static_cast<int16_t>(i);
  std::memcpy(&entry[kU0], &face[kU0], (kShadingKind - kU0 + 1) * sizeof(int16_t));
}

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

// Where Build puts its entries: the model's cull and draw lists, whole records.
struct ModelLists {
  Face* cull;
  Face* draw;
  void Cull(int j, const Face& face, int i, int key) {
    PutFaceWords(face, i, cull[j]);
    cull[j][kDepthKey] = static_cast<int16_t>(key);
  }
  int KeyOf(int j) const { return cull[j][kDepthKey]; }
  void Place(int j, int32_t place) { CopyListWords(cull[j], draw[place]); }
};

// The faces of the current object, when its frame can be drawn; 0 otherwise.
int FaceCount(const object_lib& objects) {
  if (CurrentVertexBlock(objects) == nullptr) return 0;
  const int o = objects.current_object;
  return std::max(0, std::min({objects.face_count[o],
                               static_cast<int>(objects.face_array[o].size()), kMaxFaces}));
}

// Culls faces first … end − 1 from the projection p: keep(i, face, key, a, b, c) for each face
// kept, in face order, with its projected corners.
template <typename Keep>
void Cull(const object_lib& objects, const ViewControls& view, const Vec16* p, int first, int end,
          Keep keep) {
  const FaceArray& faces = objects.face_array[objects.current_object];
  const unsigned n = static_cast<unsigned>(objects.vertex_count[objects.current_object]);
  for (int i = first; i < end; ++i) {
    const Face& face = faces[i];
    const unsigned a = static_cast<uint16_t>(face[kCorner0]);
    const unsigned b = static_cast<uint16_t>(face[kCorner1]);
    const unsigned c = static_cast<uint16_t>(face[kCorner2]);
    // A negative index reads as 32768 or more here, so one test per corner refuses it too.
    if (a >= n || b >= n || c >= n) continue;
    const Vec16 &pa = p[a], &pb = p[b], &pc = p[c];
    if (!view.back_faced && IsBackFacing(pa.x, pa.y, pb.x, pb.y, pc.x, pc.y)) continue;
    keep(i, face, DepthKey(pa.z, pb.z, pc.z), pa, pb, pc);
  }
}

template <typename Out>
int Build(const object_lib& objects, const ViewControls& view, const Vec16* p, int32_t* buckets,
          Out out) {
  std::fill(buckets, buckets + kDepthBuckets, 0);
  int count = 0;
  int low = kDepthBuckets, high = -1;  // the buckets used
  Cull(objects, view, p, 0, FaceCount(objects),
       [&](int i, const Face& face, int key, const Vec16&, const Vec16&, const Vec16&) {
         out.Cull(count++, face, i, key);
         const int bucket = key - kMinDepthKey;
         ++buckets[bucket];
         low = std::min(low, bucket);
         high = std::max(high, bucket);
       });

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
  for (int j = 0; j < count; ++j) out.Place(j, buckets[out.KeyOf(j) - kMinDepthKey]++);
  std::fill(buckets + high + 1, buckets + kDepthBuckets, total);
  return count;
}

}  // namespace

int BuildDrawList(object_lib& objects, const ViewControls& view) {
  objects.draw_list_count = 0;
  if (objects.cull_list.size() < kMaxFaces || objects.draw_list.size() < kMaxFaces) {
    objects.depth_buckets.fill(0);
    return 0;
  }
  const int count =
      Build(objects, view, objects.projection_buffer.data(), objects.depth_buckets.data(),
            ModelLists{objects.cull_list.data(), objects.draw_list.data()});
  objects.draw_list_count = static_cast<int16_t>(count);
  return count;
}

void SplitFaces(const object_lib& objects, CulledPart* parts, int count, const double* weights) {
  const int faces = FaceCount(objects);
  double sum = 0;
  for (int i = 0; i < count; ++i) sum += weights[i];
  double before = 0;
  int first = 0;
  for (int i = 0; i < count; ++i) {
    before += weights[i];
    const int end = i + 1 == count ? faces
                                   : std::clamp(static_cast<int>(faces * (before / sum) + 0.5),
                                                first, faces);
    parts[i].first = first;
    parts[i].end = end;
    first = end;
  }
}

void CullFaces(const object_lib& objects, const ViewControls& view, const Vec16* p,
               CulledPart& part) {
  std::fill(part.buckets, part.buckets + kDepthBuckets, 0);
  std::fill(part.marks, part.marks + MarkedRows(view) + 1, 0);
  int count = 0;
  int low = kDepthBuckets, high = -1;
  if (CurrentVertexBlock(objects) != nullptr)
    Cull(objects, view, p, part.first, part.end,
         [&](int i, const Face&, int key, const Vec16& a, const Vec16& b, const Vec16& c) {
           const int bucket = key - kMinDepthKey;
           part.culled[count] = static_cast<uint32_t>(bucket) << 16 | static_cast<uint32_t>(i);
           part.rows[count] = MarkRows(objects, view, i, a, b, c, part.marks);
           ++count;
           ++part.buckets[bucket];
           low = std::min(low, bucket);
           high = std::max(high, bucket);
         });
  part.count = count;
  part.low = low;
  part.high = high;
}

namespace {

// The lowest and highest depth bucket any part used (high < low when none did).
void BucketsUsed(const CulledPart* parts, int count, int& low, int& high) {
  low = kDepthBuckets;
  high = -1;
  for (int i = 0; i < count; ++i) {
    low = std::min(low, parts[i].low);
    high = std::max(high, parts[i].high);
  }
}

}  // namespace

int OrderParts(const CulledPart* parts, int count, int32_t* next, uint16_t* order,
               EntryRows* rows) {
  int low, high;
  BucketsUsed(parts, count, low, high);
  // Each bucket's first place: the parts' faces of the buckets below it.
  int32_t total = 0;
  for (int k = low; k <= high; ++k) {
    next[k] = total;
    for (int i = 0; i < count; ++i) total += parts[i].buckets[k];
  }
  // Part by part, each in face order: equal keys stay in face order, the sort is stable.
  for (int i = 0; i < count; ++i) {
    const CulledPart& part = parts[i];
    for (int j = 0; j < part.count; ++j) {
      const uint32_t culled = part.culled[j];
      const int32_t place = next[culled >> 16]++;
      order[place] = static_cast<uint16_t>(culled & 0xFFFF);
      rows[place] = part.rows[j];
    }
  }
  return total;
}

void WriteCullList(object_lib& objects, const CulledPart* parts, int count, const int32_t* next) {
  int total = 0;
  const FaceArray& faces = objects.face_array[objects.current_object];
  ModelLists lists{objects.cull_list.data(), objects.draw_list.data()};
  for (int i = 0; i < count; ++i) {
    const CulledPart& part = parts[i];
    for (int j = 0; j < part.count; ++j) {
      const uint32_t culled = part.culled[j];
      const int face = static_cast<int>(culled & 0xFFFF);
      lists.Cull(total++, faces[face], face, static_cast<int>(culled >> 16) + kMinDepthKey);
    }
  }
  int low, high;
  BucketsUsed(parts, count, low, high);
  int32_t* buckets = objects.depth_buckets.data();
  std::fill(buckets, buckets + std::max(low, 0), 0);
  if (low <= high) std::copy(next + low, next + high + 1, buckets + low);
  std::fill(buckets + high + 1, buckets + kDepthBuckets, total);
  objects.draw_list_count = static_cast<int16_t>(total);
}

void WriteDrawList(object_lib& objects, const uint16_t* order, int count) {
  const FaceArray& faces = objects.face_array[objects.current_object];
  Face* draw = objects.draw_list.data();
  for (int j = 0; j < count; ++j) PutFaceWords(faces[order[j]], order[j], draw[j]);
}

}  // namespace kyr
