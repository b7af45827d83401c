// BMP through gdk-pixbuf's BMP loader (Debian's libgdk-pixbuf-2.0): 1, 4, 8, 16, 24 and 32 bits
// per pixel, RLE8 and RLE4, bit fields (alpha from a V4/V5 alpha mask), the OS/2 1.x and 2.x
// headers, the Windows V4 and V5 headers, top-down rows. Around the loader:
//  - the headers are read first by the program's own BMP header parser: a picture over the limits
//    is refused before the loader allocates it, the kinds no reader here takes are refused by name
//    (embedded JPEG or PNG, OS/2 Huffman and RLE24), and an uncompressed picture whose rows the
//    file cannot hold is refused before anything is decoded;
//  - the loader expects the pixel data right after the headers, bit masks and colour table: it
//    ignores the header's pixel-data offset with bit fields and loses its place in a gap behind a
//    colour table. So it is handed the headers and the pixel data from the offset the header
//    gives, joined, with the offset field saying so;
//  - the loader takes a file that ends early and leaves the missing rows unwritten, but it reports
//    each band of rows it has written (RLE skips included): a picture whose rows are not all
//    written is refused.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstring>

#include "image/image_decoders.h"
#include "io/message.h"
#include "texture/bmp_reader.h"

namespace kyr::image_detail {
namespace {

constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kCoreHeaderBytes = 12;  // OS/2 1.x: 16-bit sizes, 3-byte colour entries
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kOs2HeaderBytes = 64;   // OS/2 2.x: compression 3 and 4 are Huffman and RLE24
enum : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

// Why the loader is not given a BMP with this header, file size and pixel limit; empty when it
// may be.
std::string BmpRefusal(const BmpHeader& h, size_t size, uint64_t max_pixels) {
  const uint32_t bits = h.bits_per_pixel;
  const bool os2 = h.header_size == kOs2HeaderBytes;
  const bool known = h.compression == kRgb || h.compression == kRle8 || h.compression == kRle4 ||
                     (h.compression == kBitFields && !os2);
  if (!known) return BmpCompressionRefusal(h);  // before the depth: embedded pictures have none
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return Say("bad BMP header: ", bits, " bits per pixel (1, 4, 8, 16, 24 or 32 expected)");
  if ((h.compression == kRle8 && bits != 8) || (h.compression == kRle4 && bits != 4) ||
      (h.compression == kBitFields && bits != 16 && bits != 32))
    return Say("bad BMP header: ", h.compression == kBitFields ? "bit fields" : h.compression == kRle8 ? "RLE8" : "RLE4",
               " with ", bits, " bits per pixel");
  std::string refusal = SizeRefusal(h.width, h.height, max_pixels);
  if (!refusal.empty()) return refusal;
  if (bits <= 8 && h.palette_entries > (1u << bits))
    return Say("bad BMP header: a colour table of ", h.palette_entries, " entries for ", bits,
               " bits per pixel (at most ", 1u << bits, ")");
  if (h.pixel_offset < h.palette_end)
    return Say("bad BMP header: the pixel data offset ", h.pixel_offset,
               " lies inside the headers and colour table, which end at byte ", h.palette_end);
  if (h.compression == kRgb || h.compression == kBitFields) {
    const uint64_t row = (uint64_t(h.width) * bits + 7) / 8;
    const uint64_t stride = (uint64_t(h.width) * bits + 31) / 32 * 4;
    // The last row's padding is not needed: some writers leave it out.
    const uint64_t end = uint64_t(h.pixel_offset) + stride * (uint64_t(h.height) - 1) + row;
    if (end > size)
      return Say("the file is cut short: its pixel data end at byte ", end, " but the file has ", size, " bytes");
  } else if (h.pixel_offset >= size) {
    return Say("the file is cut short: its pixel data start at byte ", h.pixel_offset, " but the file has ", size,
               " bytes");
  }
  return std::string();
}

// The bytes the loader is given: the file's headers, bit masks and colour table as far as the
// loader reads them, then the file's pixel data from its offset on; the offset field names the
// joint.
std::vector<uint8_t> LoaderBytes(const uint8_t* data, size_t size, const BmpHeader& h) {
  uint64_t head = kFileHeaderBytes + uint64_t(h.header_size);
  if (h.header_size == kInfoHeaderBytes && h.compression == kBitFields) head += 12;  // three masks
  if (h.bits_per_pixel <= 8) head += uint64_t(h.palette_entries) * (h.header_size == kCoreHeaderBytes ? 3 : 4);
  // BmpRefusal made sure that head <= palette_end <= pixel_offset < size.
  const size_t pixels = h.pixel_offset;
  std::vector<uint8_t> bytes;
  bytes.reserve(head + (size - pixels));
  bytes.insert(bytes.end(), data, data + head);
  bytes.insert(bytes.end(), data + pixels, data + size);
  for (int i = 0; i < 4; ++i) bytes[10 + i] = uint8_t(head >> (8 * i));
  return bytes;
}

struct LoaderRows {
  int64_t written = 0;  // rows the loader has written
};

void RowsWritten(GdkPixbufLoader*, int, int, int, int height, gpointer user) {
  static_cast<LoaderRows*>(user)->written += height;
}

// The loader's picture as RGBA, `width` × `height` (checked by the caller).
void CopyPixbuf(GdkPixbuf* pixbuf, RgbaImage& image) {
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
  image.rgba.resize(size_t(image.width) * size_t(image.height) * 4);
  uint8_t* out = image.rgba.data();
  for (int y = 0; y < image.height; ++y) {
    const guint8* in = pixels + size_t(y) * size_t(stride);
    for (int x = 0; x < image.width; ++x, in += channels, out += 4) {
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
      out[3] = channels == 4 ? in[3] : 255;
    }
  }
}

}  // namespace

uint64_t BmpBytesUsed(const uint8_t* head, size_t size, uint64_t file_size) {
  BmpHeader h;
  std::string reason;
  if (!ParseBmpHeader(head, size, h, reason) || !SizeRefusal(h.width, h.height, kMaxImagePixels).empty())
    return size;
  if (h.compression != kRgb && h.compression != kBitFields) return file_size;
  const uint64_t stride = (uint64_t(h.width) * h.bits_per_pixel + 31) / 32 * 4;
  return std::min(file_size, uint64_t(h.pixel_offset) + stride * uint64_t(h.height));
}

bool DecodeBmp(const uint8_t* data, size_t size, uint64_t max_pixels, RgbaImage& image, std::string& reason) {
  BmpHeader h;
  if (!ParseBmpHeader(data, size, h, reason)) return false;
  reason = BmpRefusal(h, size, max_pixels);
  if (!reason.empty()) return false;
  const std::vector<uint8_t> bytes = LoaderBytes(data, size, h);

  GError* error = nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("bmp", &error);
  if (!loader) {
    reason = Say("the BMP reader (gdk-pixbuf) is not available (", error ? error->message : "no loader", ")");
    g_clear_error(&error);
    return false;
  }
  LoaderRows rows;
  g_signal_connect(loader, "area-updated", G_CALLBACK(RowsWritten), &rows);
  const bool written = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), &error);
  // Closing also frees the loader's state after a failed write; its error then adds nothing.
  const bool closed = gdk_pixbuf_loader_close(loader, written ? &error : nullptr);
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
  RgbaImage decoded;
  decoded.format = ImageFormat::Bmp;
  decoded.stored_bits = h.bits_per_pixel;
  decoded.width = h.width;
  decoded.height = h.height;
  bool ok = false;
  if (!written || !closed || !pixbuf) {
    reason = Say("damaged BMP data (", error ? error->message : "no picture", ")");
  } else if (gdk_pixbuf_get_width(pixbuf) != h.width || gdk_pixbuf_get_height(pixbuf) != h.height ||
             gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || gdk_pixbuf_get_n_channels(pixbuf) < 3) {
    reason = "damaged BMP data (the decoded picture differs from its header)";
  } else if (rows.written < h.height) {
    reason = "the file ends before the picture is complete";
  } else {
    CopyPixbuf(pixbuf, decoded);
    ok = true;
  }
  g_clear_error(&error);
  g_object_unref(loader);
  if (!ok) return false;
  image = std::move(decoded);
  return true;
}

}  // namespace kyr::image_detail
