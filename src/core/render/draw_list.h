#pragma once
// Back-face culling and depth order. BuildDrawList keeps the faces of the current object that turn
// toward the viewer (all faces while "Back faced" is down) and orders them far to near with a
// stable counting sort, so drawing in list order paints nearer faces over farther ones. There is
// no depth buffer: this order alone decides visibility.
//
// List records have the 30-word Face layout: words 0 … 2 (corners), 3 (source face number) and
// 5 … 12 (texture coordinates, texture slot, shading kind) in both lists; word 4 holds the depth
// key in the cull list only. Other words are not written; readers take them from the source face.

#include <algorithm>
#include <array>
#include <cstdint>

#include "model/project_model.h"
#include "render/view_controls.h"

namespace kyr {

// Depth keys are clamped into the range the 4000 buckets cover; bucket = key + 2000.
constexpr int kMinDepthKey = -2000;
constexpr int kMaxDepthKey = 1999;
static_assert(kMaxDepthKey - kMinDepthKey + 1 == kDepthBuckets, "one bucket per depth key");

// 1 when the screen triangle runs counter-clockwise (screen y grows downward), that is turns away
// from the viewer; 0 otherwise, degenerate triangles included. Screen coordinates are 16-bit
// values; the cross product is formed in 32 bits and wraps like it.
int IsBackFacing(int x0, int y0, int x1, int y1, int x2, int y2);

// Key of a face from the depths of its corners: (z0 + z1 + z2) / 10 truncated toward zero, then
// clamped into kMinDepthKey … kMaxDepthKey. Larger keys are nearer.
int DepthKey(int z0, int z1, int z2);

// Rebuilds the cull list, the draw list, the depth buckets and the draw-list count from the
// projection buffer (the last projection) and the current object's faces. Faces whose corners do
// not all name vertices of the object are left out, as is everything when the current frame
// cannot be drawn (see CurrentVertexBlock). Returns the draw-list count.
int BuildDrawList(object_lib& objects, const ViewControls& view);

// The rows a draw-list entry touches, top … bottom (its face fills rows top … bottom − 1 and its
// outline has points on rows top … bottom); kNoRows for an entry that nothing draws.
struct EntryRows {
  int16_t top, bottom;
};
constexpr EntryRows kNoRows{INT16_MAX, INT16_MIN};

// The rows of an entry of face `face` with projected corners a, b, c, noted in `marks` (see
// DrawListPart) when DrawBand draws it.
inline EntryRows MarkEntryRows(const object_lib& objects, const ViewControls& view, unsigned face,
                               const Vec16& a, const Vec16& b, const Vec16& c, int32_t* marks) {
  if (view.selected_only && objects.SelectionFlags[face] != 1) return kNoRows;
  const EntryRows rows{std::min({a.y, b.y, c.y}), std::max({a.y, b.y, c.y})};
  ++marks[std::clamp<int>(rows.top, 0, kObjectViewSize)];
  --marks[std::clamp<int>(rows.bottom, 0, kObjectViewSize)];
  return rows;
}

// BuildDrawList split into parts that run on several threads, for the banded render:
//   StartDrawListParts   gives each of the parts an even run of the faces (one thread);
//   CullDrawListPart     culls a part's faces into its own stretch of the cull list and counts
//                        its depth keys (the parts at once);
//   MergeDrawListParts   places each key's entries of every part after those of the parts before
//                        it and writes the depth buckets and the draw-list count (one thread);
//   ScatterDrawListPart  moves a part's entries to their draw-list places (the parts at once).
// The draw list, the depth buckets and the count are then what BuildDrawList gives, entry for
// entry (the cull list, a work area, holds the parts' stretches). With `rows`, each part also
// notes the rows of each entry that DrawBand draws (every entry with view.selected_only off,
// selected ones with it on) and how many entries cross each row (row_marks: +1 on an entry's
// first row, −1 on its last, clamped into 0 … 400).
struct DrawListPart {
  int first_face = 0, end_face = 0;  // faces first_face … end_face − 1
  int cull_first = 0;                // the part's first cull-list slot (its first face)
  int count = 0;                     // entries culled
  int min_bucket = 0, max_bucket = -1;
  // Entries per key; after the merge, the draw-list place of the part's next entry of each key.
  std::array<int32_t, kDepthBuckets> buckets;
  std::array<int32_t, kObjectViewSize + 1> row_marks;
};

// False, with the draw list emptied and the depth buckets cleared, when the current frame cannot
// be drawn; then no other step may run. 1 ≤ parts.
bool StartDrawListParts(object_lib& objects, DrawListPart* parts, int count);
// `cull_rows` and `entry_rows` have room for kMaxFaces entries, or are both null.
void CullDrawListPart(object_lib& objects, const ViewControls& view, DrawListPart& part,
                      EntryRows* cull_rows);
int MergeDrawListParts(object_lib& objects, DrawListPart* parts, int count);
void ScatterDrawListPart(object_lib& objects, DrawListPart& part, const EntryRows* cull_rows,
                         EntryRows* entry_rows);

}  // namespace kyr
