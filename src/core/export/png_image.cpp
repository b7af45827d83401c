#include "export/png_image.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>

#include "io/message.h"
#include "render/render_view.h"

namespace kyr {
namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

// libpng reports an error by a long jump back into the encoder; the text is kept for the caller.
void OnError(png_structp png, png_const_charp message) {
  auto* text = static_cast<std::string*>(png_get_error_ptr(png));
  if (text) *text = message;
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// True when a sample of the rows (every 64th) shrinks by a tenth under the compression used:
// a picture of noise does not, and is then stored, which takes a quarter of the time.
bool Compresses(const std::vector<uint8_t>& rows, size_t pitch, int height) {
  std::vector<uint8_t> sample;
  for (int y = 0; y < height; y += 64)
    sample.insert(sample.end(), rows.begin() + y * pitch, rows.begin() + (y + 1) * pitch);
  z_stream z{};
  if (deflateInit2(&z, 1, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return true;
  std::vector<uint8_t> out(deflateBound(&z, sample.size()));
  z.next_in = sample.data();
  z.avail_in = static_cast<uInt>(sample.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const bool done = deflate(&z, Z_FINISH) == Z_STREAM_END;
  const size_t packed = z.total_out;
  deflateEnd(&z);
  return !done || packed * 10 < sample.size() * 9;
}

// Encodes `rows` (height rows of width × channels bytes) with the libpng handles set up; separate
// from the handles' owner so that nothing with a destructor lives across the long jump.
bool Encode(png_structp png, png_infop info, const std::vector<uint8_t>& rows, int width, int height,
            int channels, std::vector<uint8_t>& out) {
  const size_t pitch = static_cast<size_t>(width) * channels;
  const bool compress = Compresses(rows, pitch, height);
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  // zlib's fastest level over the "up" filter: a quarter of the time of its default level with
  // every filter tried, for files a tenth to a third larger, so an export of many textures keeps
  // near the speed of saving the project. Run lengths alone take as long and make pictures 10 to
  // 40 % larger still (masked ones most).
  png_set_compression_level(png, compress ? 1 : 0);
  png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, compress ? PNG_FILTER_UP : PNG_FILTER_NONE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(rows.data() + y * pitch));
  png_write_end(png, info);
  return true;
}

}  // namespace

bool EncodeSlotPng(const mapping_lib& maps, int slot, std::vector<uint8_t>& png_bytes, std::string& error) {
  const TexelSource texels = TextureTexels(maps, slot);
  if (texels.pixels == nullptr) {
    error = Say("texture slot ", slot, " holds no picture");
    return false;
  }
  const int width = maps.texture_width[slot];
  const int height = maps.texture_height[slot];
  const int channels = texels.mask ? 4 : 3;
  // Each thread keeps its rows between slots: fresh memory for each would cost a page fault per
  // 4 kB of every picture.
  thread_local std::vector<uint8_t> rows;
  rows.resize(static_cast<size_t>(width) * height * channels);
  const size_t texel_count = static_cast<size_t>(width) * height;
  // The slot keeps blue, green, red. A loop for each layout, which the compiler vectorises.
  const uint8_t* bgr = texels.pixels;
  uint8_t* out = rows.data();
  if (channels == 4) {
    for (size_t i = 0; i < texel_count; ++i) {
      out[4 * i] = bgr[3 * i + 2];
      out[4 * i + 1] = bgr[3 * i + 1];
      out[4 * i + 2] = bgr[3 * i];
      out[4 * i + 3] = texels.mask[i];
    }
  } else {
    for (size_t i = 0; i < texel_count; ++i) {
      out[3 * i] = bgr[3 * i + 2];
      out[3 * i + 1] = bgr[3 * i + 1];
      out[3 * i + 2] = bgr[3 * i];
    }
  }
  if (EncodeRgbPng(rows, width, height, channels, png_bytes, error)) return true;
  error = Say("texture slot ", slot, ": ", error);
  return false;
}

bool EncodeRgbPng(const std::vector<uint8_t>& rows, int width, int height, int channels,
                  std::vector<uint8_t>& png_bytes, std::string& error) {
  std::string message;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  png_bytes.clear();
  // Room for the picture stored as it is (a row's filter byte, the deflate blocks' and the
  // chunks' headers), which a picture that compresses stays below.
  png_bytes.reserve(rows.size() + static_cast<size_t>(height) * 2 + rows.size() / 1024 + 1024);
  const bool ok = png && info && Encode(png, info, rows, width, height, channels, png_bytes);
  png_destroy_write_struct(&png, &info);
  if (!ok) error = Say("PNG encoding failed: ", message.empty() ? "out of memory" : message);
  return ok;
}

SlotPngs::SlotPngs(const mapping_lib& maps, std::vector<int> slots, PngSink sink)
    : maps_(maps), slots_(std::move(slots)), sink_(std::move(sink)), errors_(slots_.size()) {
  thread_ = std::thread([this] { EncodeSome(); });
}

SlotPngs::~SlotPngs() {
  failed_ = true;
  if (thread_.joinable()) thread_.join();
}

// Takes the next slot not yet taken until none is left (or one failed): the thread started at
// construction and the caller of Wait share the work.
void SlotPngs::EncodeSome() {
  // Each PNG is made in one vector per thread, which the next one reuses.
  std::vector<uint8_t> png;
  for (size_t i = next_++; i < slots_.size() && !failed_; i = next_++)
    if (!EncodeSlotPng(maps_, slots_[i], png, errors_[i]) || !sink_(i, png, errors_[i])) failed_ = true;
}

bool SlotPngs::Wait(std::string& error) {
  EncodeSome();
  if (thread_.joinable()) thread_.join();
  for (const std::string& reason : errors_)
    if (!reason.empty()) {
      error = reason;
      return false;
    }
  return true;
}

}  // namespace kyr
