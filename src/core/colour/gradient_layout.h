#pragma once
// The gradient editor's geometry and the limits of its keys. Coordinates are the editor's client
// pixels: the ramp bar shows ramp entry i as the row i + kRampBarTop, the key boxes stand at the
// right of it and are joined to it by 2-pixel bars.

#include <array>

#include "model/project_model.h"

namespace kyr {

constexpr int kRampBarTop = 24;     // the row of ramp entry 0
constexpr int kRampBarLeft = 41;    // the first column of every ramp row
constexpr int kRampBarRight = 120;  // one past the last column

// Top edge of the frame that marks the selected key (0 … 3): 0, 80, 168, 256.
int KeyFrameTop(int key);

// Top edge of the marker beside the ramp bar for a key standing at ramp index `position`.
constexpr int KeyMarkerTop(int position) { return position + kRampBarTop; }

// A vertical bar: top edge and height in pixels.
struct BarSpan {
  int top, height;
  bool operator==(const BarSpan& o) const { return top == o.top && height == o.height; }
};

// The vertical bar that joins the marker of key 1 or key 2 (`key`), standing at `position`, to
// the level of the bar that leads to the key's box (y = 104 for key 1, 192 for key 2). A marker
// below that level gets a bar from the level down to its bottom edge (its 2 pixels included); a
// marker at or above it, a bar from its top edge down to the level.
BarSpan KeyJoiningBar(int key, int position);

// The position key `key` takes when the user asks for `wanted` (0 … 255): key 1 stays within
// 1 … key 2 − 1, key 2 within key 1 + 1 … 254, so that every ramp segment keeps a span of at least
// 1. Keys 0 and 3 never move: their own position comes back.
int ClampKeyPosition(const std::array<GradientKey, 4>& keys, int key, int wanted);

// The colour definition dialog: left edge of the frame that marks paint colour 0, 1 or 2
// (24, 144, 264; the boxes stand 120 pixels apart).
int PaintFrameLeft(int colour);

}  // namespace kyr
