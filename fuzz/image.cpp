// Fuzz target: pictures of today's formats (PNG, JPEG, TGA, GIF, and BMP through the same entry).
// Any input is decoded or refused with a reason that names it; a decoded picture has the size it
// claims and says truly whether it has alpha; fitted to a slot it is at most 256 by 256 and keeps
// its aspect; it loads into a slot as image and as mask, and the project stays consistent.

#include <string>
#include <vector>

#include "fuzz_check.h"
#include "image/image_decode.h"
#include "image/image_fit.h"
#include "image/image_slot.h"
#include "model/consistency.h"
#include "model/limits.h"

using namespace kyr;

// Smaller than the program's limit, so that a header claiming a huge picture costs the fuzzer
// milliseconds; the decoders check the limit the same way at any value.
constexpr uint64_t kFuzzMaxPixels = 1u << 20;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Project p = NewProject();
  mapping_lib& maps = *p.maps;
  ClearTextureSlot(maps, 0);
  maps.texture_count = 1;
  RgbaImage image;
  std::string error;
  const bool decoded = DecodeImage(data, size, "input", image, error, kFuzzMaxPixels);
  FUZZ_CHECK(decoded == error.empty(), error);
  if (!decoded) {
    FUZZ_CHECK(error.rfind("input: ", 0) == 0, "a refusal names the input: " + error);
    FUZZ_CHECK(image.rgba.empty() && image.width == 0, "a refused picture holds no pixels");
    return 0;
  }
  FUZZ_CHECK(image.format == DetectImageFormat(data, size), "the format is the one the bytes announce");
  FUZZ_CHECK(image.width >= 1 && image.height >= 1 && uint64_t(image.width) * image.height <= kFuzzMaxPixels,
             "the size is within the limits");
  FUZZ_CHECK(image.rgba.size() == size_t(image.width) * image.height * 4, "the pixels fill the picture");
  bool transparent = false;
  for (size_t i = 3; i < image.rgba.size(); i += 4) transparent |= image.rgba[i] != 255;
  FUZZ_CHECK(transparent == image.has_alpha, "has_alpha tells whether some texel is transparent");

  const int width = image.width, height = image.height;
  const FitSize fit = FitImageToSlot(image);
  FUZZ_CHECK(image.width == fit.width && image.height == fit.height, "the picture has the size fitting gives");
  FUZZ_CHECK(image.width <= kMaxTextureSize && image.height <= kMaxTextureSize, "a fitted picture fits");
  FUZZ_CHECK(fit.scaled == (width > kMaxTextureSize || height > kMaxTextureSize), "only large pictures are scaled");
  FUZZ_CHECK(std::max(image.width, image.height) == std::min(std::max(width, height), kMaxTextureSize),
             "the longer side becomes 256");
  FUZZ_CHECK(image.rgba.size() == size_t(image.width) * image.height * 4, "the scaled pixels fill the picture");

  BitmapLoadResult r = LoadImageIntoSlot(maps, 0, kPurposeImage, image);
  FUZZ_CHECK(r.ok, "a fitted picture loads as an image: " + r.error);
  FUZZ_CHECK(maps.texture_kind[0] == (image.has_alpha ? kTextureMasked : kTextureImage),
             "the alpha makes the mask");
  r = LoadImageIntoSlot(maps, 0, kPurposeMask, image);
  FUZZ_CHECK(r.ok, "a picture loads as the mask of its own image: " + r.error);
  const std::vector<std::string> broken = CheckConsistency(maps, *p.objects);
  FUZZ_CHECK(broken.empty(), broken.empty() ? "" : broken[0]);
  return 0;
}
