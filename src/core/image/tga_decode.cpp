// TGA through stb_image (Debian's libstb-dev), compiled here with its TGA reader only. stb reads
// zero bytes past the end of a file cut short; so the reader here feeds it through callbacks that
// count every byte stb takes (zeros past the end included) and refuses the picture when stb used
// more bytes than the file has. That count needs stb's reading context, so the TGA decoder is
// called through stb's own internal entry (stbi__tga_load) rather than stbi_load_from_callbacks.
#include "image/image_decoders.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "io/message.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS kyr::kMaxImageSide
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace kyr::image_detail {
namespace {

struct TgaSource {
  const uint8_t* data;
  size_t size;
  uint64_t given;  // bytes handed to stb, the zeros past the end included
};

int ReadTgaBytes(void* user, char* out, int n) {
  auto* src = static_cast<TgaSource*>(user);
  const size_t want = size_t(std::max(n, 0));
  const size_t real = src->given < src->size ? std::min(want, size_t(src->size - src->given)) : 0;
  if (real > 0) std::memcpy(out, src->data + src->given, real);
  std::memset(out + real, 0, want - real);
  src->given += want;
  return int(want);
}

void SkipTgaBytes(void* user, int n) { static_cast<TgaSource*>(user)->given += uint64_t(std::max(n, 0)); }

int TgaAtEnd(void* user) {
  const auto* src = static_cast<TgaSource*>(user);
  return src->given >= src->size;
}

constexpr size_t kTgaHeaderBytes = 18;

// The fewest bytes that can hold `pixels` pixels: run-length packets repeat one pixel (or index)
// of `bits` bits at most 128 times for a count byte and the pixel. A file shorter than that is
// refused before stb walks a huge picture out of zeros.
uint64_t LeastTgaBytes(uint64_t pixels, int bits) {
  const uint64_t pixel_bytes = uint64_t(std::max(bits, 8) + 7) / 8;
  return kTgaHeaderBytes + (pixels + 127) / 128 * (1 + pixel_bytes);
}

}  // namespace

bool LooksLikeTga(const uint8_t* data, size_t size) {
  int w = 0, h = 0, channels = 0;
  return size >= kTgaHeaderBytes &&
         stbi_info_from_memory(data, int(std::min<size_t>(size, kTgaHeaderBytes)), &w, &h, &channels) == 1;
}

bool DecodeTga(const uint8_t* data, size_t size, uint64_t max_pixels, RgbaImage& image, std::string& reason) {
  if (size > size_t(std::numeric_limits<int>::max())) {
    reason = "the TGA file is too large";
    return false;
  }
  int width = 0, height = 0, channels = 0;
  if (stbi_info_from_memory(data, int(size), &width, &height, &channels) != 1) {
    reason = Say("not a TGA picture stb_image can read (", stbi_failure_reason(), ")");
    return false;
  }
  reason = SizeRefusal(width, height, max_pixels);
  if (!reason.empty()) return false;
  if (size < LeastTgaBytes(uint64_t(width) * uint64_t(height), data[16])) {
    reason = "the file ends before the picture is complete";
    return false;
  }
  TgaSource src{data, size, 0};
  stbi_io_callbacks callbacks{ReadTgaBytes, SkipTgaBytes, TgaAtEnd};
  stbi__context context;
  stbi__start_callbacks(&context, &callbacks, &src);
  stbi__result_info info{};
  int w = 0, h = 0;
  stbi_uc* pixels = static_cast<stbi_uc*>(stbi__tga_load(&context, &w, &h, &channels, 4, &info));
  const uint64_t used = src.given - uint64_t(context.img_buffer_end - context.img_buffer);
  if (!pixels || used > size || w != width || h != height) {
    reason = pixels ? "the file ends before the picture is complete"
                    : Say("damaged TGA data (", stbi_failure_reason(), ")");
    stbi_image_free(pixels);
    return false;
  }
  RgbaImage decoded;
  decoded.format = ImageFormat::Tga;
  decoded.width = w;
  decoded.height = h;
  decoded.stored_bits = data[16];
  decoded.rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
  stbi_image_free(pixels);
  // A 32-bit picture whose descriptor declares no alpha bits has undefined alpha bytes (often all
  // zero, which would hide the whole texture): such a picture is opaque.
  if (decoded.stored_bits == 32 && (data[17] & 0x0f) == 0)
    for (size_t i = 3; i < decoded.rgba.size(); i += 4) decoded.rgba[i] = 255;
  image = std::move(decoded);
  return true;
}

}  // namespace kyr::image_detail
