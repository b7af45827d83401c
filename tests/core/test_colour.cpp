#include <gtest/gtest.h>

#include "colour/ramp.h"

using namespace kyr;

TEST(ColourRamp, StartKeys) {
  Project p = NewProject();
  BuildColourRamp(*p.objects);
  const auto& ramp = p.objects->colour_ramp;
  EXPECT_EQ(ramp[0], (RGB{255, 0, 0}));
  EXPECT_EQ(ramp[85], (RGB{0, 255, 0}));
  EXPECT_EQ(ramp[86], (RGB{0, 252, 3}));  // step −768 and +768 per entry from key 1 to key 2
  EXPECT_EQ(ramp[170], (RGB{0, 0, 255}));
  EXPECT_EQ(ramp[255], (RGB{255, 255, 255}));
}

TEST(ColourRamp, KeysAtTheEdges) {
  Project p = NewProject();
  auto& keys = p.objects->gradient_keys;
  keys[1] = GradientKey{1, 10, 20, 30};
  keys[2] = GradientKey{254, 200, 100, 0};
  BuildColourRamp(*p.objects);
  const auto& ramp = p.objects->colour_ramp;
  EXPECT_EQ(ramp[1], (RGB{10, 20, 30}));
  EXPECT_EQ(ramp[254], (RGB{200, 100, 0}));
  EXPECT_EQ(ramp[255], (RGB{255, 255, 255}));
}
