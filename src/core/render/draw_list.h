#pragma once
// Back-face culling and depth order. BuildDrawList keeps the faces of the current object that turn
// toward the viewer (all faces while "Back faced" is down) and orders them far to near with a
// stable counting sort, so drawing in list order paints nearer faces over farther ones. There is
// no depth buffer: this order alone decides visibility.
//
// List records have the 30-word Face layout: words 0 … 2 (corners), 3 (source face number) and
// 5 … 12 (texture coordinates, texture slot, shading kind) in both lists; word 4 holds the depth
// key in the cull list only. Other words are not written; readers take them from the source face.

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

// What a banded render notes beside a draw list: `marks` (kObjectViewSize + 1 counters), how many
// entries DrawBand draws on each row (+1 on an entry's first row and −1 on its last, both clamped
// into 0 … 400), and `rows`, the rows of each entry in draw-list order, with `culled` as work
// space (both with room for kMaxFaces).
struct BandRows {
  int32_t* marks;
  EntryRows* culled;
  EntryRows* rows;
};

// BuildDrawList, with the rows noted.
int BuildDrawList(object_lib& objects, const ViewControls& view, const BandRows& rows);

// The draw order that a thread of a banded render builds for itself, beside the model's lists:
// the numbers of the faces of the draw list, in its order (each draw-list entry is its face's
// words with that number). `culled` and `order` have room for kMaxFaces, `buckets` for
// kDepthBuckets (work space).
struct DrawOrder {
  uint32_t* culled;
  uint16_t* order;
  int32_t* buckets;
};

// BuildDrawList's culling and sort from the projection `p` (2N triples, as TransformFrameInto
// writes them) into `order`, leaving the model's lists alone, with the rows noted; returns the
// count. With the projection buffer's triples, face order[j] is the source face of draw-list
// entry j.
int BuildDrawOrder(const object_lib& objects, const ViewControls& view, const Vec16* p,
                   const DrawOrder& order, const BandRows& rows);

}  // namespace kyr
