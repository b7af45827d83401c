#include "colour/gradient_layout.h"

#include <algorithm>

namespace kyr {

namespace {
// The key boxes are 33 pixels high at y = 8, 88, 176, 264; the frame reaches 8 pixels above the
// box and the lead bar meets the box at its middle row.
constexpr std::array<int, 4> kKeyBoxTop = {8, 88, 176, 264};
constexpr int LeadLevel(int key) { return kKeyBoxTop[key] + 16; }
}  // namespace

int KeyFrameTop(int key) { return kKeyBoxTop[key] - 8; }

BarSpan KeyJoiningBar(int key, int position) {
  const int level = LeadLevel(key);
  const int marker = KeyMarkerTop(position);
  if (marker > level) return {level, marker - level + 2};
  return {marker, level - marker};
}

int ClampKeyPosition(const std::array<GradientKey, 4>& keys, int key, int wanted) {
  switch (key) {
    case 1:
      // The lower limit first, then the upper one, as the bar is set back.
      return std::min(std::max(wanted, 1), keys[2].position - 1);
    case 2:
      return std::max(std::min(wanted, 254), keys[1].position + 1);
    default:
      return keys[key].position;
  }
}

int PaintFrameLeft(int colour) { return 24 + 120 * colour; }

}  // namespace kyr
