#pragma once
// How a picture of any size relates to the classic 400 by 400 one. The classic projection gives
// screen positions about (200, 200); a picture of W by H pixels shows the same scene scaled by
// s = zoom × min(W, H) / 400 about its centre (W / 2, H / 2):
//   picture x = W / 2 + s × (classic x − 200), likewise y,
// where "classic x − 200" is the classic projection's offset before its truncation, so the larger
// picture is sharper than the classic one scaled up. At 400 by 400 with zoom 1 (Classic()) every
// step of the render runs the classic arithmetic itself, so that picture, the projection buffer
// and the lists are the classic ones bit for bit.

#include <algorithm>
#include <cmath>

#include "render/view_controls.h"

namespace kyr {

struct ViewScale {
  int width = kObjectViewSize;
  int height = kObjectViewSize;
  double zoom = 1.0;
  double scale = 1.0;    // s: picture pixels per classic pixel of the scene (with the zoom)
  double frame = 1.0;    // min(W, H) / 400: the same for the overlays that do not zoom
  double centre_x = kObjectViewSize / 2;
  double centre_y = kObjectViewSize / 2;
  bool classic = true;   // 400 by 400, zoom 1

  // The picture position of a classic offset from the classic centre, unrounded.
  double X(double classic_offset) const { return centre_x + scale * classic_offset; }
  double Y(double classic_offset) const { return centre_y + scale * classic_offset; }
  // The same for the overlays that keep their size whatever the zoom.
  double FrameX(double classic_offset) const { return centre_x + frame * classic_offset; }
  double FrameY(double classic_offset) const { return centre_y + frame * classic_offset; }
};

// True for a picture size the renderer draws: kMinViewSize … kMaxViewSize each way.
inline bool ValidViewSize(int width, int height) {
  return width >= kMinViewSize && width <= kMaxViewSize && height >= kMinViewSize &&
         height <= kMaxViewSize;
}

// The zoom a render uses: view.zoom within kMinViewZoom … kMaxViewZoom (1 when it is not a
// number).
inline double ViewZoom(const ViewControls& view) {
  if (!(view.zoom == view.zoom)) return 1.0;
  return std::clamp(view.zoom, kMinViewZoom, kMaxViewZoom);
}

// The scale of a picture of width × height pixels (sizes outside the range are clamped into it).
inline ViewScale ScaleOf(int width, int height, double zoom) {
  ViewScale v;
  v.width = std::clamp(width, kMinViewSize, kMaxViewSize);
  v.height = std::clamp(height, kMinViewSize, kMaxViewSize);
  v.zoom = zoom;
  v.frame = std::min(v.width, v.height) / static_cast<double>(kObjectViewSize);
  v.scale = zoom * v.frame;
  v.centre_x = v.width / 2.0;
  v.centre_y = v.height / 2.0;
  v.classic = v.width == kObjectViewSize && v.height == kObjectViewSize && zoom == 1.0;
  return v;
}
inline ViewScale ScaleOf(const ViewControls& view) {
  return ScaleOf(view.width, view.height, ViewZoom(view));
}

// floor(v) as a whole number, saturated to the range of a 16-bit screen coordinate (−32768 …
// 32767), so a point far off the picture stays far off on its side instead of wrapping round.
inline int Saturate16(double v) {
  if (!(v > -32768.0)) return -32768;  // also not a number
  if (v >= 32767.0) return 32767;
  return static_cast<int>(std::floor(v));
}

}  // namespace kyr
