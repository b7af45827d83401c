// The BMP reader over every real and fixture file, cut short at many lengths and with damaged
// header bytes. Each input sits in a heap block of exactly its size, so a sanitizer run
// (`make sanitize`) catches any read past it. Beside not crashing, the dialog's verdict and the
// decoder must agree.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/project_model.h"
#include "test_support.h"
#include "texture/bmp_reader.h"
#include "texture/texture_slots.h"

using namespace kyr;

namespace {

// One input, as a fuzzer's entry point would take it.
void FuzzOne(const uint8_t* data, size_t size, mapping_lib& maps) {
  BmpHeader header;
  std::string error;
  const bool parsed = ParseBmpHeader(data, size, header, error);
  EXPECT_EQ(parsed, error.empty());
  for (int32_t purpose : {kPurposeImage, kPurposeMask}) {
    const int bits = purpose == kPurposeImage ? kImageBits : kMaskBits;
    BmpPicture picture;
    const bool decoded = DecodeBmp(data, size, bits, picture, error);
    ASSERT_EQ(decoded, error.empty()) << error;
    // The mask's verdict is asked for a slot of the file's own size, so only the file decides.
    const BitmapVerdict v = CheckBitmap(data, size, purpose, header.width, header.height);
    ASSERT_EQ(v.described, parsed);
    ASSERT_EQ(v.ok_enabled, decoded) << v.refusal << " / " << error;
    ASSERT_EQ(v.refusal.empty(), v.ok_enabled);
    if (!decoded) {
      EXPECT_TRUE(picture.pixels.empty());
      continue;
    }
    ASSERT_GE(picture.width, 1);
    ASSERT_LE(picture.width, 256);
    ASSERT_GE(picture.height, 1);
    ASSERT_LE(picture.height, 256);
    ASSERT_EQ(picture.pixels.size(), size_t(picture.width) * picture.height * bits / 8);
    if (purpose == kPurposeImage) {
      ASSERT_TRUE(LoadPictureIntoSlot(maps, 0, kPurposeImage, picture).ok);
    } else {
      // A mask goes only onto an image of its size.
      const bool fits = maps.texture_width[0] == picture.width && maps.texture_height[0] == picture.height;
      EXPECT_EQ(LoadPictureIntoSlot(maps, 0, kPurposeMask, picture).ok, fits);
    }
  }
  // Whatever happened, the slot's blocks cover its size.
  if (const uint8_t* px = TexturePixels(maps, 0)) {
    EXPECT_EQ(px, maps.pixel_data[0].data());
  }
  if (maps.texture_kind[0] == kTextureMasked) {
    EXPECT_GE(maps.mask_data[0].size(), size_t(maps.texture_width[0]) * maps.texture_height[0]);
  }
}

void FuzzCopy(const std::vector<uint8_t>& bytes, mapping_lib& maps) {
  // An exact-size heap copy: the sanitizer's red zone starts right after the last byte.
  std::vector<uint8_t> copy(bytes);
  copy.shrink_to_fit();
  FuzzOne(copy.empty() ? nullptr : copy.data(), copy.size(), maps);
}

std::vector<std::string> InputFiles() {
  std::vector<std::string> files;
  const std::vector<std::string> dirs = {std::string(KYR_FIXTURES) + "/bmp", std::string(KYR_CORPUS) + "/bmp"};
  for (const std::string& dir : dirs)
    for (const std::string& name : kyr::testing::ListDir(dir)) files.push_back(dir + "/" + name);
  return files;
}

}  // namespace

TEST(BmpFuzz, WholeFiles) {
  Project p = NewProject();
  AddTextureSlot(*p.maps);
  ASSERT_FALSE(kyr::testing::ListDir(std::string(KYR_CORPUS) + "/bmp").empty()) << KYR_CORPUS;
  const std::vector<std::string> files = InputFiles();
  ASSERT_GT(files.size(), 20u);
  for (const std::string& f : files) {
    SCOPED_TRACE(f);
    FuzzCopy(kyr::testing::ReadFile(f), *p.maps);
  }
}

TEST(BmpFuzz, CutShort) {
  Project p = NewProject();
  AddTextureSlot(*p.maps);
  for (const std::string& f : InputFiles()) {
    const std::vector<uint8_t> bytes = kyr::testing::ReadFile(f);
    std::vector<size_t> lengths;
    for (size_t n = 0; n < std::min<size_t>(bytes.size(), 160); ++n) lengths.push_back(n);
    for (int k = 1; k < 40; ++k) lengths.push_back(bytes.size() * k / 40);
    for (size_t back = 1; back <= 8 && back <= bytes.size(); ++back) lengths.push_back(bytes.size() - back);
    for (size_t n : lengths) {
      SCOPED_TRACE(f + " cut at " + std::to_string(n));
      FuzzCopy(std::vector<uint8_t>(bytes.begin(), bytes.begin() + n), *p.maps);
    }
  }
}

TEST(BmpFuzz, DamagedHeaders) {
  Project p = NewProject();
  AddTextureSlot(*p.maps);
  std::mt19937 rng(7);
  for (const std::string& f : InputFiles()) {
    const std::vector<uint8_t> bytes = kyr::testing::ReadFile(f);
    // Every header byte set to telling values.
    for (size_t at = 0; at < std::min<size_t>(bytes.size(), 70); ++at)
      for (uint8_t value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
        SCOPED_TRACE(f + " byte " + std::to_string(at) + " = " + std::to_string(value));
        std::vector<uint8_t> damaged = bytes;
        damaged[at] = value;
        FuzzCopy(damaged, *p.maps);
      }
    // A few random bytes anywhere in the first 1200 bytes, several at a time.
    if (bytes.empty()) continue;
    for (int round = 0; round < 60; ++round) {
      std::vector<uint8_t> damaged = bytes;
      const size_t span = std::min<size_t>(bytes.size(), 1200);
      for (int k = 0; k < 4; ++k) damaged[rng() % span] = uint8_t(rng());
      SCOPED_TRACE(f + " round " + std::to_string(round));
      FuzzCopy(damaged, *p.maps);
    }
  }
}
