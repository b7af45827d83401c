/*
 * Tests the texture slot menu and the bitmap dialog together with the mapping data they change.
 * The slot tests cover adding slots, stepping the current slot, naming it and describing it. The
 * dialog tests build BMP files in memory with MakeBmp, or read fixtures, and check each one for an
 * image or a mask purpose. Accepted files are then loaded into the current slot, and the tests
 * check the emptied and round-tripped slots. Order matters: an image gives a slot its size, and a
 * mask is checked against that size, so a mask can only be loaded after its image. Most tests that
 * change a project end with CheckConsistency.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bmp_test_bytes.h"
#include "model/consistency.h"
#include "model/project_model.h"
#include "project/project_file.h"
#include "test_support.h"
#include "texture/bmp_writer.h"
#include "texture/texture_slots.h"

using namespace kyr;
using kyr::testing::BmpSpec;
using kyr::testing::Distinct;
using kyr::testing::MakeBmp;
using kyr::testing::TempDir;

namespace {

// Ends in a slash so fixture names append directly; the expected refusal texts below start with
// this full path followed by ": ".
const std::string kFixtures = std::string(KYR_FIXTURES) + "/bmp/";

// A 24-bit picture of w by h pixels, three bytes a pixel, so 4 by 2 gives 24 bytes of pixel data;
// ClickUsesThePurposeAndTheCurrentSlot sees its depth reported as "24 bits ". The size_t cast
// makes the product size_t arithmetic rather than int.
std::vector<uint8_t> ImageFile(int w, int h) {
  BmpSpec s;
  s.width = w;
  s.height = h;
  s.pixels = Distinct(size_t(w) * h * 3);
  return MakeBmp(s);
}

// A picture of any depth for the depth table; only 8 bits gets a 256-entry palette. Pixel bytes
// are w × h × bits / 8: 4 by 3 at 8 bits gives 12, 8 by 4 at 24 bits gives 96, and 8 by 4 at 1 bit
// gives 4.
std::vector<uint8_t> MaskFile(int w, int h, uint16_t bits = 8) {
  BmpSpec s;
  s.width = w;
  s.height = h;
  s.bits = bits;
  s.palette = bits == 8 ? 256 : 0;
  s.pixels = Distinct(size_t(w) * h * bits / 8);
  return MakeBmp(s);
}

// A project with `count` empty slots and slot `current` current.
Project WithSlots(int count, int current = 0) {
  // Slots are added through AddTextureSlot, the same call the menu test checks, so the count and
  // every per-slot array grow the way the program grows them.
  Project p = NewProject();
  for (int i = 0; i < count; ++i) AddTextureSlot(*p.maps);
  // Set without a range check, so WithSlots(0, 0) gives a current index 0 with no slot behind it,
  // a case PrevAndNextStopAtTheEnds relies on.
  p.maps->current_texture = current;
  return p;
}

void ExpectConsistent(const Project& p) {
  const std::vector<std::string> broken = CheckConsistency(*p.maps, *p.objects);
  // Google Test builds the streamed message only when the expectation fails, so front() is reached
  // only when the list is non-empty, and only the first problem is shown.
  EXPECT_TRUE(broken.empty()) << broken.front();
}

// Everything a slot operation may change, for "nothing changed" checks.
struct SlotState {
  int32_t kind, width, height, count, current;
  std::vector<uint8_t> pixels, mask;
  std::string name;
  bool operator==(const SlotState& o) const {
    return kind == o.kind && width == o.width && height == o.height && count == o.count &&
           current == o.current && pixels == o.pixels && mask == o.mask && name == o.name;
  }
};
// Count and current are copied along with slot t's own fields, so a refused load that moved the
// current slot or the count also breaks the equality.
SlotState StateOf(const mapping_lib& m, int t) {
  return {m.texture_kind[t], m.texture_width[t], m.texture_height[t], m.texture_count, m.current_texture,
          m.pixel_data[t], m.mask_data[t], m.texture_name[t]};
}

}  // namespace

// Two slots with slot 1 current: the new slot goes in at index 2 and starts empty, and the current
// slot stays 1.
TEST(TextureMenu, AddChangesOnlyTheCount) {
  Project p = WithSlots(2, 1);
  const AddTextureResult r = AddTextureSlot(*p.maps);
  EXPECT_TRUE(r.added);
  EXPECT_EQ(r.count, 3);
  EXPECT_TRUE(r.message.empty());
  EXPECT_EQ(p.maps->texture_count, 3);
  EXPECT_EQ(p.maps->current_texture, 1);
  EXPECT_EQ(p.maps->texture_kind[2], kTextureEmpty);
  ExpectConsistent(p);
}

// 255 slots plus one makes 256, the limit. The next add is refused with a message, reports the
// unchanged count 256, and leaves the current slot 7 alone.
TEST(TextureMenu, AddAtTheLimitRefusesAndChangesNothing) {
  Project p = WithSlots(255, 7);
  EXPECT_TRUE(AddTextureSlot(*p.maps).added);  // the 256th
  const AddTextureResult r = AddTextureSlot(*p.maps);
  EXPECT_FALSE(r.added);
  EXPECT_EQ(r.count, 256);
  EXPECT_EQ(r.message, "The project already has 256 textures, the most it can hold; no texture was added.");
  EXPECT_EQ(p.maps->texture_count, 256);
  EXPECT_EQ(p.maps->current_texture, 7);
  ExpectConsistent(p);
}

TEST(TextureMenu, PrevAndNextStopAtTheEnds) {
  struct Case {
    int count, current;
    bool next;
    int expected;
  } cases[] = {{0, 0, true, 0},  {0, 0, false, 0}, {1, 0, true, 0},  {3, 0, false, 0},
               {3, 2, true, 2},  {3, 0, true, 1},  {3, 2, false, 1}, {256, 255, true, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " slots, at " + std::to_string(c.current) +
                 (c.next ? ", Next" : ", Prev"));
    Project p = WithSlots(c.count, c.current);
    EXPECT_EQ(c.next ? NextTexture(*p.maps) : PreviousTexture(*p.maps), c.expected);
    EXPECT_EQ(p.maps->current_texture, c.expected);
  }
}

// The name goes into whichever slot is current when the text is set; moving to slot 1 shows that
// slot's own empty name, and slot 0 keeps "Edit1x".
TEST(TextureMenu, NameEditWritesTheWholeTextIntoTheCurrentSlot) {
  Project p = WithSlots(2);
  // Before the first step slot 0's name is empty (the edit box still shows its initial text).
  EXPECT_EQ(DescribeCurrentTexture(*p.maps).name, "");
  SetTextureName(*p.maps, "Edit1x");
  EXPECT_EQ(p.maps->texture_name[0], "Edit1x");
  NextTexture(*p.maps);
  EXPECT_EQ(DescribeCurrentTexture(*p.maps).name, "");
  SetTextureName(*p.maps, "wall");
  EXPECT_EQ(p.maps->texture_name[1], "wall");
  EXPECT_EQ(p.maps->texture_name[0], "Edit1x");
}

// Three slots cover the three kinds: slot 0 never loaded (kind 0, size 0), slot 1 a 256 by 256
// image (kind 1, the only one with environment_size), and slot 2 a 4 by 2 image with its mask
// (kind 2, masked).
TEST(TextureMenu, SlotRefreshValues) {
  TempDir dir;
  kyr::testing::WriteFile(dir / "env.bmp", ImageFile(256, 256));
  kyr::testing::WriteFile(dir / "small.bmp", ImageFile(4, 2));
  kyr::testing::WriteFile(dir / "mask.bmp", MaskFile(4, 2));
  Project p = WithSlots(3);
  mapping_lib& m = *p.maps;
  ASSERT_TRUE(LoadBitmapFile(m, 1, kPurposeImage, dir / "env.bmp").ok);
  ASSERT_TRUE(LoadBitmapFile(m, 2, kPurposeImage, dir / "small.bmp").ok);
  ASSERT_TRUE(LoadBitmapFile(m, 2, kPurposeMask, dir / "mask.bmp").ok);
  // Written straight into the array, because SetTextureName would write into slot 0, the current
  // slot.
  m.texture_name[2] = "glass";
  struct Expect {
    int index, width, height, kind;
    bool has_image, environment_size, image_loaded, masked;
    const char* name;
  } expected[] = {{0, 0, 0, 0, false, false, false, false, ""},
                  {1, 256, 256, 1, true, true, true, false, ""},
                  {2, 4, 2, 2, true, false, true, true, "glass"}};
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.index);
    // DescribeCurrentTexture looks only at the current slot, so each expected row first makes its
    // own slot current.
    m.current_texture = e.index;
    const TextureSlotView v = DescribeCurrentTexture(m);
    EXPECT_EQ(v.index, e.index);
    EXPECT_EQ(v.count, 3);
    EXPECT_EQ(v.width, e.width);
    EXPECT_EQ(v.height, e.height);
    EXPECT_EQ(v.kind, e.kind);
    EXPECT_EQ(v.has_image, e.has_image);
    EXPECT_EQ(v.environment_size, e.environment_size);
    EXPECT_EQ(v.image_loaded, e.image_loaded);
    EXPECT_EQ(v.masked, e.masked);
    EXPECT_EQ(v.name, e.name);
  }
  ExpectConsistent(p);
}

// The slot size passed is 8 by 4, the file's own size, so the mask size check passes and depth
// alone decides. 8 bits suits only a mask, 24 only an image, and 16 neither. Any other depth is
// "Unknown", and "24 bits " keeps its trailing space.
TEST(BitmapDialog, DepthTableForBothPurposes) {
  struct Case {
    uint16_t bits;
    const char* text;
    bool image_ok, mask_ok;
  } cases[] = {{8, "8 bits ( invalid )", false, true},
               {16, "16 bits ( invalid )", false, false},
               {24, "24 bits ", true, false},
               {32, "Unknown", false, false},
               {1, "Unknown", false, false},
               {4, "Unknown", false, false}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> file = MaskFile(8, 4, c.bits);
    for (int32_t purpose : {kPurposeImage, kPurposeMask}) {
      SCOPED_TRACE(std::to_string(c.bits) + " bits, purpose " + std::to_string(purpose));
      const BitmapVerdict v = CheckBitmap(file.data(), file.size(), purpose, 8, 4);
      EXPECT_TRUE(v.described);
      EXPECT_EQ(v.width, 8);
      EXPECT_EQ(v.height, 4);
      EXPECT_EQ(v.depth_text, c.text);
      const bool ok = purpose == kPurposeImage ? c.image_ok : c.mask_ok;
      EXPECT_EQ(v.ok_enabled, ok);
      // The refusal text is empty exactly when OK is enabled, for every depth and purpose.
      EXPECT_EQ(v.refusal.empty(), ok) << v.refusal;
    }
  }
}

// Each side may be at most 256 pixels, whatever the purpose; one more on either side refuses. The
// image check passes slot size 0 by 0 because an image needs no existing image. The mask check
// passes its own size, so only the limit can refuse, and the size is reported even when refused.
TEST(BitmapDialog, SizeLimits) {
  struct Case {
    int w, h;
    bool ok;
  } cases[] = {{256, 256, true}, {257, 256, false}, {256, 257, false}, {1, 1, true}, {3, 200, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " by " + std::to_string(c.h));
    const std::vector<uint8_t> image = ImageFile(c.w, c.h);
    BitmapVerdict v = CheckBitmap(image.data(), image.size(), kPurposeImage, 0, 0);
    EXPECT_EQ(v.ok_enabled, c.ok) << v.refusal;
    EXPECT_EQ(v.width, c.w);
    EXPECT_EQ(v.height, c.h);
    const std::vector<uint8_t> mask = MaskFile(c.w, c.h);
    v = CheckBitmap(mask.data(), mask.size(), kPurposeMask, c.w, c.h);
    EXPECT_EQ(v.ok_enabled, c.ok) << v.refusal;
  }
}

// A mask must match the slot's current image size exactly. A 0 by 0 slot counts as having no image
// and gets its own message; the file is still described with its own 4 by 3 size.
TEST(BitmapDialog, MaskMustHaveTheImageSize) {
  const std::vector<uint8_t> mask = MaskFile(4, 3);
  struct Case {
    int slot_w, slot_h;
    const char* refusal;
  } cases[] = {{4, 3, ""},
               {4, 4, "the mask is 4 by 3 pixels but the texture's image is 4 by 4; a mask must have the size of its image"},
               {8, 3, "the mask is 4 by 3 pixels but the texture's image is 8 by 3; a mask must have the size of its image"},
               {0, 0, "the texture has no image; load its image before its mask"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    const BitmapVerdict v = CheckBitmap(mask.data(), mask.size(), kPurposeMask, c.slot_w, c.slot_h);
    EXPECT_TRUE(v.described);
    EXPECT_EQ(v.width, 4);
    EXPECT_EQ(v.height, 3);
    EXPECT_EQ(v.refusal, c.refusal);
    EXPECT_EQ(v.ok_enabled, v.refusal.empty());
  }
}

// CheckBitmapFile takes the purpose from the mapping data and puts the path before every refusal.
// described is false when no usable header was read (missing, empty, negative width) and true when
// the header was read but the file is refused.
TEST(BitmapDialog, UnreadableFilesAreNotDescribed) {
  TempDir dir;
  Project p = WithSlots(1);
  p.maps->bitmap_dialog_purpose = kPurposeImage;
  struct Case {
    std::string path, refusal;
    bool described;
  } cases[] = {
      {dir / "missing.bmp", dir / "missing.bmp: file not found", false},
      {kFixtures + "empty.bmp", kFixtures + "empty.bmp: not a BMP file (it is empty)", false},
      {kFixtures + "width-negative.bmp", kFixtures + "width-negative.bmp: bad BMP header: width -2", false},
      {kFixtures + "mask-2x2-rle8.bmp",
       kFixtures + "mask-2x2-rle8.bmp: a texture image needs 24 bits per pixel, this picture has 8", true},
      {kFixtures + "image-2x2-cut-short.bmp",
       kFixtures + "image-2x2-cut-short.bmp: the file is cut short: its pixel data end at byte 68 but the file has 63 bytes",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const BitmapVerdict v = CheckBitmapFile(c.path, *p.maps);
    EXPECT_EQ(v.described, c.described);
    EXPECT_FALSE(v.ok_enabled);
    EXPECT_EQ(v.refusal, c.refusal);
  }
}

// With two slots and slot 1 current, the checks follow bitmap_dialog_purpose and slot 1. The mask
// is refused until slot 1 has an image; after that, a 24-bit file under the mask purpose still
// gets its depth described but cannot be accepted.
TEST(BitmapDialog, ClickUsesThePurposeAndTheCurrentSlot) {
  TempDir dir;
  kyr::testing::WriteFile(dir / "image.bmp", ImageFile(4, 3));
  kyr::testing::WriteFile(dir / "mask.bmp", MaskFile(4, 3));
  Project p = WithSlots(2, 1);
  mapping_lib& m = *p.maps;
  m.bitmap_dialog_purpose = kPurposeImage;
  EXPECT_TRUE(CheckBitmapFile(dir / "image.bmp", m).ok_enabled);
  EXPECT_FALSE(CheckBitmapFile(dir / "mask.bmp", m).ok_enabled);
  m.bitmap_dialog_purpose = kPurposeMask;
  EXPECT_EQ(CheckBitmapFile(dir / "mask.bmp", m).refusal,
            dir / "mask.bmp: the texture has no image; load its image before its mask");
  ASSERT_TRUE(LoadBitmapFile(m, 1, kPurposeImage, dir / "image.bmp").ok);
  EXPECT_TRUE(CheckBitmapFile(dir / "mask.bmp", m).ok_enabled);
  const BitmapVerdict v = CheckBitmapFile(dir / "image.bmp", m);
  EXPECT_EQ(v.depth_text, "24 bits ");
  EXPECT_FALSE(v.ok_enabled);
}

// AcceptBitmapFile loads into the current slot with the dialog's purpose. The stored pixels drop
// the file's row padding: 2 by 3 pixels gives 18 bytes, three for each pixel. TexturePixels points
// into pixel_data, while TextureMask stays null until a mask is loaded.
TEST(BitmapDialog, OkLoadsTheImage) {
  Project p = WithSlots(1);
  mapping_lib& m = *p.maps;
  m.bitmap_dialog_purpose = kPurposeImage;
  const BitmapLoadResult r = AcceptBitmapFile(m, kFixtures + "image-2x3-padded-rows.bmp");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.shown_width, 2);
  EXPECT_EQ(r.shown_height, 3);
  EXPECT_EQ(r.shown_kind, 1);
  EXPECT_FALSE(r.mask_released);
  EXPECT_EQ(m.texture_kind[0], kTextureImage);
  EXPECT_EQ(m.texture_width[0], 2);
  EXPECT_EQ(m.texture_height[0], 3);
  // Rows top to bottom, each pixel blue, green, red (the fixture's pixel rule).
  EXPECT_EQ(m.pixel_data[0], (std::vector<uint8_t>{1, 100, 200, 2, 101, 200, 11, 110, 201, 12, 111, 201,
                                                   21, 120, 202, 22, 121, 202}));
  EXPECT_EQ(TexturePixels(m, 0), m.pixel_data[0].data());
  EXPECT_EQ(TextureMask(m, 0), nullptr);
  ExpectConsistent(p);
}

// Loading the mask turns the kind to masked and keeps the image's 4 by 3 size. The mask is stored
// one byte a pixel, 12 bytes in all, and TextureMask points into that data.
TEST(BitmapDialog, OkLoadsTheMaskAndShowsItsSize) {
  Project p = WithSlots(1);
  mapping_lib& m = *p.maps;
  ASSERT_TRUE(LoadBitmapFile(m, 0, kPurposeImage, kFixtures + "image-4x3-rows-multiple-of-4.bmp").ok);
  m.bitmap_dialog_purpose = kPurposeMask;
  const BitmapLoadResult r = AcceptBitmapFile(m, kFixtures + "mask-4x3-8bit.bmp");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.shown_width, 4);
  EXPECT_EQ(r.shown_height, 3);
  EXPECT_EQ(r.shown_kind, 2);
  EXPECT_EQ(m.texture_kind[0], kTextureMasked);
  EXPECT_EQ(m.texture_width[0], 4);
  EXPECT_EQ(m.texture_height[0], 3);
  EXPECT_EQ(m.mask_data[0], (std::vector<uint8_t>{1, 2, 3, 4, 17, 18, 19, 20, 33, 34, 35, 36}));
  EXPECT_EQ(TextureMask(m, 0), m.mask_data[0].data());
  ExpectConsistent(p);
}

// Slot 1 holds an image, a mask and a name, so every field is set and any stray write by a refused
// file shows up in StateOf.
TEST(BitmapDialog, RefusedFilesChangeNothing) {
  Project p = WithSlots(2, 1);
  mapping_lib& m = *p.maps;
  ASSERT_TRUE(LoadBitmapFile(m, 1, kPurposeImage, kFixtures + "image-4x3-rows-multiple-of-4.bmp").ok);
  ASSERT_TRUE(LoadBitmapFile(m, 1, kPurposeMask, kFixtures + "mask-4x3-8bit.bmp").ok);
  m.texture_name[1] = "kept";
  const SlotState before = StateOf(m, 1);
  struct Case {
    int32_t purpose;
    const char* file;
    const char* reason;
  } cases[] = {
      {kPurposeImage, "mask-4x3-8bit.bmp", "a texture image needs 24 bits per pixel, this picture has 8"},
      {kPurposeMask, "image-4x3-rows-multiple-of-4.bmp", "a transparency mask needs 8 bits per pixel, this picture has 24"},
      {kPurposeMask, "mask-3x2-8bit-short-palette.bmp",
       "the mask is 3 by 2 pixels but the texture's image is 4 by 3; a mask must have the size of its image"},
      {kPurposeImage, "image-2x2-cut-short.bmp", "the file is cut short"},
      {kPurposeImage, "image-257x1-too-wide.bmp", "at most 256 by 256"},
      {kPurposeMask, "mask-2x2-rle8.bmp", "compressed BMP (RLE8) is not supported"},
      {kPurposeImage, "no-such-file.bmp", "file not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    m.bitmap_dialog_purpose = c.purpose;
    const BitmapLoadResult r = AcceptBitmapFile(m, kFixtures + c.file);
    EXPECT_FALSE(r.ok);
    // rfind with position 0 only matches at the start, so this checks that the error begins with
    // the path and ": ".
    EXPECT_EQ(r.error.rfind(kFixtures + c.file + ": ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    EXPECT_TRUE(StateOf(m, 1) == before);
  }
  // A slot beyond the count is never filled.
  const BitmapLoadResult r = LoadBitmapFile(m, 2, kPurposeImage, kFixtures + "image-4x3-rows-multiple-of-4.bmp");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "there is no texture slot 2 (the project has 2 textures)");
  EXPECT_EQ(m.texture_kind[2], kTextureEmpty);
  ExpectConsistent(p);
}

// Loading an image over a masked slot always sets the kind back to image. A new image of the same
// size keeps the old mask bytes, which still cover it. A new size drops them and reports
// mask_released, so no mask shorter or longer than the image remains.
TEST(BitmapDialog, ImageOverAMaskedSlot) {
  TempDir dir;
  kyr::testing::WriteFile(dir / "same.bmp", ImageFile(4, 3));
  kyr::testing::WriteFile(dir / "other.bmp", ImageFile(8, 8));
  struct Case {
    const char* file;
    int w, h;
    bool mask_kept;
  } cases[] = {{"same.bmp", 4, 3, true}, {"other.bmp", 8, 8, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Project p = WithSlots(1);
    mapping_lib& m = *p.maps;
    ASSERT_TRUE(LoadBitmapFile(m, 0, kPurposeImage, kFixtures + "image-4x3-rows-multiple-of-4.bmp").ok);
    ASSERT_TRUE(LoadBitmapFile(m, 0, kPurposeMask, kFixtures + "mask-4x3-8bit.bmp").ok);
    const std::vector<uint8_t> mask = m.mask_data[0];
    m.bitmap_dialog_purpose = kPurposeImage;
    const BitmapLoadResult r = AcceptBitmapFile(m, dir / c.file);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.shown_kind, 1);
    EXPECT_EQ(m.texture_kind[0], kTextureImage);
    EXPECT_EQ(m.texture_width[0], c.w);
    EXPECT_EQ(m.texture_height[0], c.h);
    EXPECT_EQ(r.mask_released, !c.mask_kept);
    // The old mask stays only where it still covers the image; no reader can run past it.
    EXPECT_EQ(m.mask_data[0], c.mask_kept ? mask : std::vector<uint8_t>());
    EXPECT_EQ(TextureMask(m, 0) != nullptr, c.mask_kept);
    // A mask for the new image can be loaded only with the new size.
    m.bitmap_dialog_purpose = kPurposeMask;
    // The 4 by 3 mask fixture fits only while the image is still 4 by 3.
    EXPECT_EQ(CheckBitmapFile(kFixtures + "mask-4x3-8bit.bmp", m).ok_enabled, c.mask_kept);
    ExpectConsistent(p);
  }
}

// Removing the image behaves the same under either purpose. Size and pixels are cleared, but the
// kind stays masked and the mask bytes are kept. TextureMask still returns null, since there is no
// image for the mask to cover.
TEST(BitmapDialog, NoneEmptiesTheImageForEitherPurpose) {
  for (int32_t purpose : {kPurposeImage, kPurposeMask}) {
    SCOPED_TRACE(purpose);
    Project p = WithSlots(1);
    mapping_lib& m = *p.maps;
    ASSERT_TRUE(LoadBitmapFile(m, 0, kPurposeImage, kFixtures + "image-4x3-rows-multiple-of-4.bmp").ok);
    ASSERT_TRUE(LoadBitmapFile(m, 0, kPurposeMask, kFixtures + "mask-4x3-8bit.bmp").ok);
    const std::vector<uint8_t> mask = m.mask_data[0];
    m.bitmap_dialog_purpose = purpose;
    const BitmapLoadResult r = RemoveTextureImage(m);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.shown_width, 0);
    EXPECT_EQ(r.shown_height, 0);
    EXPECT_EQ(m.texture_width[0], 0);
    EXPECT_EQ(m.texture_height[0], 0);
    EXPECT_TRUE(m.pixel_data[0].empty());
    EXPECT_EQ(m.texture_kind[0], kTextureMasked);  // kind and mask block stay
    EXPECT_EQ(m.mask_data[0], mask);
    EXPECT_EQ(TexturePixels(m, 0), nullptr);
    EXPECT_EQ(TextureMask(m, 0), nullptr);
    const TextureSlotView view = DescribeCurrentTexture(m);
    EXPECT_FALSE(view.has_image);
    EXPECT_TRUE(view.masked);
    ExpectConsistent(p);
  }
}

// The project file carries no pixels for an emptied slot and reads it back the same way.
TEST(BitmapDialog, NoneSurvivesTheProjectFile) {
  // A slot that is masked with width 0 and no pixels must read back with the same kind, size and
  // empty pixels, and the read project must pass the consistency check.
  TempDir dir;
  Project p = WithSlots(1);
  mapping_lib& m = *p.maps;
  ASSERT_TRUE(LoadBitmapFile(m, 0, kPurposeImage, kFixtures + "image-4x3-rows-multiple-of-4.bmp").ok);
  ASSERT_TRUE(LoadBitmapFile(m, 0, kPurposeMask, kFixtures + "mask-4x3-8bit.bmp").ok);
  ASSERT_TRUE(RemoveTextureImage(m).ok);
  std::string error;
  ASSERT_TRUE(WriteProjectFile(dir / "p.kyr", m, *p.objects, error)) << error;
  Project back = NewProject();
  ASSERT_TRUE(ReadProjectFile(dir / "p.kyr", *back.maps, *back.objects, error)) << error;
  EXPECT_EQ(back.maps->texture_kind[0], kTextureMasked);
  EXPECT_EQ(back.maps->texture_width[0], 0);
  EXPECT_TRUE(back.maps->pixel_data[0].empty());
  ExpectConsistent(back);
}

// With no slots, the current index 0 names no slot, so removing refuses with the slot number and
// the count 0.
TEST(BitmapDialog, NoneOnNoSlotDoesNothing) {
  Project p = NewProject();
  const BitmapLoadResult r = RemoveTextureImage(*p.maps);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "there is no texture slot 0 (the project has 0 textures)");
  ExpectConsistent(p);
}
