// PNG through libpng's sequential read API: every colour type and depth is expanded to 8-bit
// RGBA (palette and tRNS to alpha, 16-bit samples scaled, grey to RGB); the file's gamma is not
// applied, so the texels are the stored values, as the BMP reader keeps them. The file is read to
// its IEND chunk: one that ends before it is refused as cut short, even with every row present.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "image/image_decoders.h"
#include "io/message.h"

namespace kyr::image_detail {
namespace {

struct PngSource {
  const uint8_t* data;
  size_t size;
  size_t pos;
  bool rows_read;     // every row is decoded; the chunks up to IEND are still to come
  char message[200];  // libpng's reason for the failure
};

void ReadPngBytes(png_structp png, png_bytep out, size_t n) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  if (n > src->size - src->pos)
    png_error(png, src->rows_read ? "the file ends before its IEND chunk"
                                  : "the file ends before the picture is complete");
  std::memcpy(out, src->data + src->pos, n);
  src->pos += n;
}

[[noreturn]] void PngFailed(png_structp png, png_const_charp message) {
  auto* src = static_cast<PngSource*>(png_get_error_ptr(png));
  std::snprintf(src->message, sizeof src->message, "%s", message);
  png_longjmp(png, 1);
}

void PngWarned(png_structp, png_const_charp) {}  // damaged ancillary chunks are skipped

// The part that libpng may leave by longjmp: it owns no object that needs destroying; `image`,
// `rows` and `size_refusal` belong to the caller.
bool ReadPng(png_structp png, png_infop info, uint64_t max_pixels, RgbaImage& image,
             std::vector<png_bytep>& rows, std::string& size_refusal) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, png_get_error_ptr(png), ReadPngBytes);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  size_refusal = SizeRefusal(width, height, max_pixels);
  if (!size_refusal.empty()) return false;
  const int colour_type = png_get_color_type(png, info);
  image.stored_bits = png_get_bit_depth(png, info) * png_get_channels(png, info);
  png_set_expand(png);
  png_set_scale_16(png);
  if (!(colour_type & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
  if (!(colour_type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != size_t(width) * 4) png_error(png, "unexpected pixel layout");
  image.width = int(width);
  image.height = int(height);
  image.rgba.resize(size_t(width) * height * 4);
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = image.rgba.data() + size_t(y) * width * 4;
  png_read_image(png, rows.data());
  // A file cut short after its last row is damaged all the same (it was not written whole):
  // the chunks after the pixels are read to IEND, and one that ends early is refused.
  static_cast<PngSource*>(png_get_io_ptr(png))->rows_read = true;
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

bool DecodePng(const uint8_t* data, size_t size, uint64_t max_pixels, RgbaImage& image, std::string& reason) {
  PngSource src{data, size, 0, false, {}};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, PngFailed, PngWarned);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    reason = "out of memory for the PNG reader";
    return false;
  }
  RgbaImage decoded;
  decoded.format = ImageFormat::Png;
  std::vector<png_bytep> rows;
  std::string size_refusal;
  const bool ok = ReadPng(png, info, max_pixels, decoded, rows, size_refusal);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) {
    reason = !size_refusal.empty() ? size_refusal : Say("damaged PNG data (", src.message, ")");
    return false;
  }
  image = std::move(decoded);
  return true;
}

}  // namespace kyr::image_detail
