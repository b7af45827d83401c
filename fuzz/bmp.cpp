// Fuzz target: BMP reading for texture images (24 bits) and transparency masks (8 bits). Any
// input is decoded or refused; the bitmap dialog's verdict agrees with the decoder; a decoded
// picture has the size it claims; loading it into a slot keeps the slot's blocks covering its size,
// and a refused load changes nothing.

#include <string>
#include <vector>

#include "document_snapshot.h"
#include "fuzz_check.h"
#include "model/consistency.h"
#include "texture/bmp_reader.h"
#include "texture/texture_slots.h"

using namespace kyr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Project p = NewProject();
  mapping_lib& maps = *p.maps;
  ClearTextureSlot(maps, 0);
  ClearTextureSlot(maps, 1);
  maps.texture_count = 2;  // slot 0 starts empty; slot 1 gets an image of the mask's size
  BmpHeader header;
  std::string error;
  const bool parsed = ParseBmpHeader(data, size, header, error);
  FUZZ_CHECK(parsed == error.empty(), "a header refusal says why, an accepted header says nothing");
  for (int32_t purpose : {kPurposeImage, kPurposeMask}) {
    const int bits = purpose == kPurposeImage ? kImageBits : kMaskBits;
    BmpPicture picture;
    const bool decoded = DecodeBmp(data, size, bits, picture, error);
    FUZZ_CHECK(decoded == error.empty(), error);
    // The mask is judged for a slot of the file's own size, so that only the file decides.
    const BitmapVerdict v = CheckBitmap(data, size, purpose, header.width, header.height);
    FUZZ_CHECK(v.described == parsed, v.refusal);
    FUZZ_CHECK(v.ok_enabled == decoded, v.refusal + " / " + error);
    FUZZ_CHECK(v.refusal.empty() == v.ok_enabled, v.refusal);
    if (!decoded) {
      FUZZ_CHECK(picture.pixels.empty(), "a refused picture holds no pixels");
      continue;
    }
    FUZZ_CHECK(picture.width >= 1 && picture.width <= kMaxTextureSize, "width within 1 ... 256");
    FUZZ_CHECK(picture.height >= 1 && picture.height <= kMaxTextureSize, "height within 1 ... 256");
    FUZZ_CHECK(picture.pixels.size() == size_t(picture.width) * picture.height * bits / 8,
               "the pixels fill the picture");
    if (purpose == kPurposeMask) {
      maps.texture_kind[1] = kTextureImage;
      maps.texture_width[1] = picture.width;
      maps.texture_height[1] = picture.height;
      maps.pixel_data[1].assign(size_t(picture.width) * picture.height * 3, 0x80);
    }
    for (int t = 0; t < 2; ++t) {
      const std::vector<uint8_t> before = fuzz::DocumentSnapshot(maps, *p.objects);
      const BitmapLoadResult r = LoadPictureIntoSlot(maps, t, purpose, picture);
      if (purpose == kPurposeImage) FUZZ_CHECK(r.ok, "a decoded image loads: " + r.error);
      if (purpose == kPurposeMask) {
        const bool fits = maps.texture_width[t] == picture.width && maps.texture_height[t] == picture.height;
        FUZZ_CHECK(r.ok == fits, "a mask loads exactly onto an image of its size: " + r.error);
      }
      if (!r.ok) FUZZ_CHECK(fuzz::DocumentSnapshot(maps, *p.objects) == before, "a refused load changed the slot");
    }
    const std::vector<std::string> broken = CheckConsistency(maps, *p.objects);
    FUZZ_CHECK(broken.empty(), broken.empty() ? "" : broken[0]);
  }
  return 0;
}
