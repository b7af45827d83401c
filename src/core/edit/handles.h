#pragma once
// The three texture-corner handles of the material view: where they stand for the face
// `LastSelectedFace` of the current object, and a handle drag, which moves that corner's texture
// coordinates. Handles 1, 2 and 3 belong to corners 0, 1 and 2. Positions are pixels of the
// material view's client area; the image fills it one texel per pixel, or two by two pixels per
// texel while "Zoom" is down.

#include <array>

#include "edit/edit_result.h"
#include "model/project_model.h"

namespace kyr {

constexpr int kHandleSize = 5;  // a handle is a 5 by 5 square centred on its point

struct HandlePoint {
  int x = 0, y = 0;
  bool operator==(const HandlePoint& o) const { return x == o.x && y == o.y; }
};

// The centre of the handle of a corner with texture coordinates (u, v) on a w by h image: the
// texel one left of and above (u, v), wrapped into the image, ((u − 1) mod w, (v − 1) mod h) with
// a result never below 0, so every size keeps the handle on the image (for powers of two the same
// place as (u − 1) AND (w − 1)). Doubled while zoomed, so the handle stays on its texel.
// w and h must be at least 1.
HandlePoint HandleCentre(int u, int v, int w, int h, bool zoomed);

struct HandlePlacement {
  bool shown = false;  // false: no face to adjust or an empty image; the handles stay hidden
  std::array<HandlePoint, 3> centre{};    // handles 1, 2, 3; the line runs from centre[0] to centre[1]
  // Where each handle's square starts: centre − (2, 2), moved inwards where that would put part of
  // the square outside the picture (w by h pixels, doubled while zoomed).
  std::array<HandlePoint, 3> top_left{};
};

// The handles of the face `LastSelectedFace` of the current object on the current slot's image of
// w by h texels. Not shown when that face does not exist or w or h is below 1.
HandlePlacement PlaceHandles(const object_lib& objects, int w, int h, bool zoomed);

// Texels moved by a drag of `pixels` view pixels: as many, or half of them (truncated toward
// zero) while zoomed.
int DragTexels(int pixels, bool zoomed);

// Handle `handle` (1, 2 or 3) pressed and released dx, dy view pixels away: DragTexels(dx) is
// added to u and DragTexels(dy) to v of corner handle − 1 of the face `LastSelectedFace` of the
// current object, each a signed 16-bit sum that wraps. Refused, changing nothing, for another
// handle number or when that face does not exist. The caller refreshes the material view
// (`SelectTexture` with the current slot) and renders the object view.
EditResult DragHandle(object_lib& objects, int handle, int dx, int dy, bool zoomed);

}  // namespace kyr
