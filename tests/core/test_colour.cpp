/*
 * Checks the 256-entry colour ramp built from the four gradient keys, and the text forms of the
 * three paint colours and the four keys. The ramp tests pin the key entries and one step between
 * keys. The text tests round-trip each form, then feed malformed strings and expect each to be
 * refused with the output array left untouched.
 */
#include <gtest/gtest.h>

#include "colour/colour_text.h"
#include "colour/ramp.h"

using namespace kyr;

TEST(ColourRamp, StartKeys) {
  Project p = NewProject();
  BuildColourRamp(*p.objects);
  const auto& ramp = p.objects->colour_ramp;
  EXPECT_EQ(ramp[0], (RGB{255, 0, 0}));
  EXPECT_EQ(ramp[85], (RGB{0, 255, 0}));
  // Key 1 at 85 fades to key 2 at 170 over 85 entries, so each channel moves 255 / 85 = 3 per
  // entry. In units of 1/256 that step is 768, which gives 255 − 3 = 252 and 0 + 3 = 3.
  EXPECT_EQ(ramp[86], (RGB{0, 252, 3}));  // step −768 and +768 per entry from key 1 to key 2
  EXPECT_EQ(ramp[170], (RGB{0, 0, 255}));
  EXPECT_EQ(ramp[255], (RGB{255, 255, 255}));
}

// Middle keys one step from the end keys must still land exactly on entries 1 and 254, while entry
// 255 keeps key 3's white.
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

TEST(ColourText, RoundTripsAndRefusals) {
  const std::array<RGB, 3> paint = {RGB{255, 0, 0}, RGB{0, 128, 7}, RGB{1, 2, 3}};
  EXPECT_EQ(PaintColoursText(paint), "255,0,0 0,128,7 1,2,3");
  std::array<RGB, 3> colours{};
  ASSERT_TRUE(ParsePaintColours("255,0,0 0,128,7 1,2,3", colours));
  EXPECT_EQ(colours, paint);
  const std::array<GradientKey, 4> start = NewProject().objects->gradient_keys;
  EXPECT_EQ(GradientKeysText(start), "0:255,0,0 85:0,255,0 170:0,0,255 255:255,255,255");
  std::array<GradientKey, 4> keys{};
  // Positions 1 and 254 are accepted, so the parser lets the middle keys sit right beside the end
  // keys.
  ASSERT_TRUE(ParseGradientKeys("0:1,2,3 1:4,5,6 254:7,8,9 255:10,11,12", keys));
  EXPECT_EQ(keys[1].position, 1);
  EXPECT_EQ(keys[2].position, 254);
  EXPECT_EQ(keys[3].b, 12);

  // A refused text leaves the values as they were.
  const char* bad_paint[] = {"", "255,0,0 0,255,0", "255,0,0 0,255,0 0,0,255 1,1,1", "256,0,0 0,0,0 0,0,0",
                             "-1,0,0 0,0,0 0,0,0", "1,2 3,4,5 6,7,8", "1,2,3,4 5,6,7 8,9,10", "a,b,c 0,0,0 0,0,0",
                             "1;2;3 4,5,6 7,8,9"};
  // The refused forms are: empty, too few or too many colours, components outside 0..255, too few
  // or too many components, non-digits and wrong separators. `colours` still holds the last good
  // parse, so equality with `paint` shows nothing was written.
  for (const char* text : bad_paint) {
    EXPECT_FALSE(ParsePaintColours(text, colours)) << text;
    EXPECT_EQ(colours, paint) << text;
  }
  const char* bad_keys[] = {"", "0:1,2,3 85:0,0,0 170:0,0,0", "1:0,0,0 85:0,0,0 170:0,0,0 255:0,0,0",
                            "0:0,0,0 85:0,0,0 170:0,0,0 254:0,0,0", "0:0,0,0 0:0,0,0 170:0,0,0 255:0,0,0",
                            "0:0,0,0 170:0,0,0 170:0,0,0 255:0,0,0", "0:0,0,0 85:0,0,0 255:0,0,0 255:0,0,0",
                            "0:0,0,0 85:0,0,256 170:0,0,0 255:0,0,0", "0,0,0,0 85:0,0,0 170:0,0,0 255:0,0,0"};
  // The refused forms are: wrong key count, first position not 0, last not 255, repeated or
  // out-of-order positions, a component of 256 and a missing colon. Key 2's position 254 comes
  // from the earlier good parse and must survive each refusal.
  for (const char* text : bad_keys) {
    EXPECT_FALSE(ParseGradientKeys(text, keys)) << text;
    EXPECT_EQ(keys[2].position, 254) << text;
  }
}
