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
// outline has points on rows top … bottom); kNoRows for an entry that DrawBand does not draw (a
// face not selected while view.selected_only is on).
struct EntryRows {
  int16_t top, bottom;
};
constexpr EntryRows kNoRows{INT16_MAX, INT16_MIN};

// The rows the marks of a view's picture cover: its height, at most kMaxViewSize.
inline int MarkedRows(const ViewControls& view) { return std::clamp(view.height, 0, kMaxViewSize); }

// The rows of an entry of face `face` with projected corners a, b, c, noted in `marks` (see
// CulledPart) when DrawBand draws it.
inline EntryRows MarkRows(const object_lib& objects, const ViewControls& view, int face,
                          const Vec16& a, const Vec16& b, const Vec16& c, int32_t* marks) {
  if (view.selected_only && objects.SelectionFlags[face] != 1) return kNoRows;
  const EntryRows rows{std::min({a.y, b.y, c.y}), std::max({a.y, b.y, c.y})};
  const int height = MarkedRows(view);
  ++marks[std::clamp<int>(rows.top, 0, height)];
  --marks[std::clamp<int>(rows.bottom, 0, height)];
  return rows;
}

// The draw list of a banded render, built in parts on its threads. Each thread culls a part of the
// faces (CullFaces); then each orders all parts into its own draw order of face numbers
// (OrderParts), and two of them write the model's lists from the parts and an order
// (WriteCullList, WriteDrawList). The model's lists, depth buckets and count are then what
// BuildDrawList gives, and each draw order names the faces of the draw list in its order (a
// draw-list entry is its face's words with the face's number).
struct CulledPart {
  int first = 0, end = 0;              // faces first … end − 1
  int count = 0;                       // faces kept
  int low = kDepthBuckets, high = -1;  // the depth buckets used (key − kMinDepthKey)
  uint32_t* culled = nullptr;  // kMaxFaces: bucket << 16 | face number, in face order
  EntryRows* rows = nullptr;   // kMaxFaces: the rows of each face kept
  int32_t* buckets = nullptr;  // kDepthBuckets: faces kept per bucket
  // height + 1 (the view's picture): how many of its faces DrawBand draws on each row, as +1 on a
  // face's first row and −1 on its last, both clamped into 0 … height.
  int32_t* marks = nullptr;
};

// Gives each of `count` parts a run of the current object's faces in proportion to its weight
// (none when the frame cannot be drawn).
void SplitFaces(const object_lib& objects, CulledPart* parts, int count, const double* weights);

// Culls a part's faces from the projection `p` (2N triples, the projection buffer's or a copy's
// made by TransformFrameInto).
void CullFaces(const object_lib& objects, const ViewControls& view, const Vec16* p,
               CulledPart& part);

// The draw order of all parts: order[j] is the face of draw-list entry j and rows[j] its rows
// (each with room for kMaxFaces); `next` (kDepthBuckets) is work space, and ends as the depth
// buckets from the lowest to the highest bucket used. Returns the count. Reads the parts only.
int OrderParts(const CulledPart* parts, int count, int32_t* next, uint16_t* order,
               EntryRows* rows);

// The model's cull list, depth buckets and draw-list count from the parts and a `next` that
// OrderParts has left.
void WriteCullList(object_lib& objects, const CulledPart* parts, int count, const int32_t* next);

// The model's draw list from a draw order of `count` faces.
void WriteDrawList(object_lib& objects, const uint16_t* order, int count);

}  // namespace kyr
