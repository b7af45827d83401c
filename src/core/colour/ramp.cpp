#include "colour/ramp.h"

#include <algorithm>

namespace kyr {

void BuildColourRamp(object_lib& objects) {
  const auto& keys = objects.gradient_keys;
  for (int s = 0; s < 3; ++s) {
    const GradientKey& a = keys[s];
    const GradientKey& b = keys[s + 1];
    const int span = std::max(b.position - a.position, 1);
    const int from[3] = {a.r, a.g, a.b}, to[3] = {b.r, b.g, b.b};
    int value[3], step[3];
    for (int c = 0; c < 3; ++c) {
      step[c] = (256 * to[c] - 256 * from[c]) / span;  // truncates toward zero
      value[c] = 256 * from[c];
    }
    // The values stay within 0 … 255 × 256, so the divisions below never see a negative value.
    for (int i = a.position; i <= b.position; ++i) {
      objects.colour_ramp[i] = RGB{static_cast<uint8_t>(value[0] / 256), static_cast<uint8_t>(value[1] / 256),
                                   static_cast<uint8_t>(value[2] / 256)};
      for (int c = 0; c < 3; ++c) value[c] += step[c];
    }
  }
}

}  // namespace kyr
