// The colour tools' arithmetic: where the gradient editor puts its frame, markers and joining
// bars, how far keys 1 and 2 may move, and the colour definition dialog's frame.
#include <gtest/gtest.h>

#include "colour/gradient_layout.h"
#include "colour/ramp.h"

using namespace kyr;

namespace kyr {
void PrintTo(const BarSpan& bar, std::ostream* os) { *os << "top " << bar.top << ", height " << bar.height; }
}  // namespace kyr

namespace {

std::array<GradientKey, 4> Keys(int p1, int p2) {
  return {GradientKey{0, 255, 0, 0}, GradientKey{static_cast<uint8_t>(p1), 0, 255, 0},
          GradientKey{static_cast<uint8_t>(p2), 0, 0, 255}, GradientKey{255, 255, 255, 255}};
}

}  // namespace

TEST(GradientLayout, SelectedKeyFrame) {
  const int tops[4] = {0, 80, 168, 256};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(KeyFrameTop(k), tops[k]) << "key " << k;
}

TEST(GradientLayout, MarkersStandAtThePositionRow) {
  EXPECT_EQ(KeyMarkerTop(0), 24);
  EXPECT_EQ(KeyMarkerTop(85), 109);
  EXPECT_EQ(KeyMarkerTop(255), 279);
}

TEST(GradientLayout, JoiningBars) {
  const struct {
    int key, position;
    BarSpan bar;
  } cases[] = {
      {1, 85, {104, 7}},    // marker at 109, below the lead at 104: down to the marker's bottom
      {1, 81, {104, 3}},    // one row below the lead
      {1, 80, {104, 0}},    // marker on the lead's row
      {1, 1, {25, 79}},     // marker above: from the marker down to the lead
      {1, 253, {104, 175}},
      {2, 170, {192, 4}},   // start keys
      {2, 168, {192, 0}},
      {2, 86, {110, 82}},
      {2, 254, {192, 88}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "key " << c.key << " at " << c.position);
    EXPECT_EQ(KeyJoiningBar(c.key, c.position), c.bar);
  }
}

TEST(GradientLayout, PositionLimits) {
  const struct {
    int p1, p2, key, wanted, kept;
  } cases[] = {
      {85, 170, 1, 100, 100},  // inside the limits
      {85, 170, 1, 0, 1},      // never onto key 0
      {85, 170, 1, 170, 169},  // stops one step below key 2
      {85, 170, 1, 255, 169},
      {85, 170, 2, 85, 86},    // stops one step above key 1
      {85, 170, 2, 0, 86},
      {85, 170, 2, 255, 254},  // never onto key 3
      {85, 170, 2, 254, 254},
      {1, 254, 1, 0, 1},       // keys at the edges
      {1, 254, 2, 255, 254},
      {1, 2, 1, 1, 1},         // keys side by side cannot move towards each other
      {1, 2, 2, 1, 2},
      {85, 170, 0, 40, 0},     // keys 0 and 3 keep their places
      {85, 170, 3, 40, 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "keys at " << c.p1 << ", " << c.p2 << "; key " << c.key
                                    << " asked to " << c.wanted);
    EXPECT_EQ(ClampKeyPosition(Keys(c.p1, c.p2), c.key, c.wanted), c.kept);
  }
}

TEST(GradientLayout, KeysMovedToTheirLimitsStillBuildEveryEntry) {
  Project p = NewProject();
  auto& keys = p.objects->gradient_keys;
  keys[1].position = static_cast<uint8_t>(ClampKeyPosition(keys, 1, 0));
  keys[2].position = static_cast<uint8_t>(ClampKeyPosition(keys, 2, 255));
  p.objects->colour_ramp.fill(RGB{1, 2, 3});
  BuildColourRamp(*p.objects);
  const auto& ramp = p.objects->colour_ramp;
  EXPECT_EQ(ramp[0], (RGB{255, 0, 0}));
  EXPECT_EQ(ramp[1], (RGB{0, 255, 0}));
  EXPECT_EQ(ramp[254], (RGB{0, 0, 255}));
  EXPECT_EQ(ramp[255], (RGB{255, 255, 255}));
  for (int i = 0; i < 256; ++i) EXPECT_FALSE(ramp[i] == (RGB{1, 2, 3})) << "entry " << i;
}

TEST(PaintLayout, SelectedColourFrame) {
  EXPECT_EQ(PaintFrameLeft(0), 24);
  EXPECT_EQ(PaintFrameLeft(1), 144);
  EXPECT_EQ(PaintFrameLeft(2), 264);
}
