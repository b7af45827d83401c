// TGA through stb_image (Debian's libstb-dev), compiled here with its TGA reader only. stb pads a
// file that ends early with zero bytes; the reader here feeds it through callbacks and refuses the
// picture when stb asked for bytes past the end.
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
  size_t pos;
  bool past_end;  // stb wanted bytes the file does not have
};

int ReadTgaBytes(void* user, char* out, int n) {
  auto* src = static_cast<TgaSource*>(user);
  if (src->pos >= src->size) {
    src->past_end = true;
    return 0;
  }
  const size_t count = std::min(size_t(std::max(n, 0)), src->size - src->pos);
  std::memcpy(out, src->data + src->pos, count);
  src->pos += count;
  return int(count);
}

void SkipTgaBytes(void* user, int n) {
  auto* src = static_cast<TgaSource*>(user);
  if (n < 0) return;
  if (size_t(n) > src->size - src->pos) {
    src->past_end = true;
    src->pos = src->size;
  } else {
    src->pos += size_t(n);
  }
}

int TgaAtEnd(void* user) {
  const auto* src = static_cast<TgaSource*>(user);
  return src->pos >= src->size;
}

constexpr stbi_io_callbacks kTgaCallbacks{ReadTgaBytes, SkipTgaBytes, TgaAtEnd};
constexpr size_t kTgaHeaderBytes = 18;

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
  TgaSource src{data, size, 0, false};
  int w = 0, h = 0;
  stbi_uc* pixels = stbi_load_from_callbacks(&kTgaCallbacks, &src, &w, &h, &channels, 4);
  if (!pixels || src.past_end || w != width || h != height) {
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
