// GIF through giflib: the first frame only, drawn at its place on the logical screen. Texels the
// frame does not cover, and texels of its transparent colour, get alpha 0.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "image/image_decoders.h"
#include "io/message.h"

namespace kyr::image_detail {
namespace {

// A read cursor over a picture held in memory; pos never passes size because ReadGifBytes clamps
// each read.
struct GifSource {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

// Copies at most what is left, so near the end it returns fewer than n bytes, which giflib takes
// as the data running out; a negative n copies nothing.
int ReadGifBytes(GifFileType* gif, GifByteType* out, int n) {
  auto* src = static_cast<GifSource*>(gif->UserData);
  const size_t count = std::min(size_t(std::max(n, 0)), src->size - src->pos);
  std::memcpy(out, src->data + src->pos, count);
  src->pos += count;
  return int(count);
}

// Closes the giflib handle on each of DecodeGif's return paths.
struct GifFile {
  GifFileType* gif = nullptr;
  ~GifFile() {
    if (gif) DGifCloseFile(gif, nullptr);
  }
};

std::string GifReason(int code) {
  const char* text = GifErrorString(code);
  return Say("damaged GIF data (", text ? text : "unknown error", ")");
}

// The rows of an interlaced frame come in four passes: every 8th row from 0, every 8th from 4,
// every 4th from 2, every 2nd from 1.
std::vector<int> RowOrder(int height, bool interlaced) {
  // For a 10-row interlaced frame the order is 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
  std::vector<int> order;
  order.reserve(size_t(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) order.push_back(y);
    return order;
  }
  constexpr int kStart[4] = {0, 4, 2, 1};
  constexpr int kStep[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = kStart[pass]; y < height; y += kStep[pass]) order.push_back(y);
  return order;
}

}  // namespace

bool DecodeGif(const uint8_t* data, size_t size, uint64_t max_pixels, RgbaImage& image, std::string& reason) {
  GifSource src{data, size, 0};
  int code = 0;
  GifFile file;
  file.gif = DGifOpen(&src, ReadGifBytes, &code);
  if (!file.gif) {
    reason = GifReason(code);
    return false;
  }
  GifFileType* gif = file.gif;
  // Set from the graphics control extension seen before the first image; without one no index is
  // transparent.
  int transparent = NO_TRANSPARENT_COLOR;
  // Reads records until the first image descriptor; extensions are skipped apart from their
  // transparency.
  for (;;) {
    GifRecordType record;
    if (DGifGetRecordType(gif, &record) == GIF_ERROR) {
      reason = GifReason(gif->Error);
      return false;
    }
    if (record == TERMINATE_RECORD_TYPE) {
      reason = "the GIF file holds no picture";
      return false;
    }
    if (record == EXTENSION_RECORD_TYPE) {
      int ext_code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &ext_code, &block) == GIF_ERROR) {
        reason = GifReason(gif->Error);
        return false;
      }
      // block[0] is the sub-block's length and the data follows it.
      if (ext_code == GRAPHICS_EXT_FUNC_CODE && block) {
        GraphicsControlBlock gcb;
        if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) transparent = gcb.TransparentColor;
      }
      // The remaining sub-blocks must be read so the next record type is read from the right
      // place.
      while (block) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) {
          reason = GifReason(gif->Error);
          return false;
        }
      }
      continue;
    }
    if (record == IMAGE_DESC_RECORD_TYPE) break;
  }
  if (DGifGetImageDesc(gif) == GIF_ERROR) {
    reason = GifReason(gif->Error);
    return false;
  }
  const GifImageDesc& frame = gif->Image;
  // Some writers leave the logical screen 0 by 0: the frame is then the picture.
  const bool screen = gif->SWidth > 0 && gif->SHeight > 0;
  const int width = screen ? gif->SWidth : frame.Width;
  const int height = screen ? gif->SHeight : frame.Height;
  // The frame is checked apart from the screen because it can be larger, and the line buffer is
  // sized by its width.
  reason = SizeRefusal(width, height, max_pixels);
  if (reason.empty()) reason = SizeRefusal(frame.Width, frame.Height, max_pixels);
  if (!reason.empty()) return false;
  // The frame's local colour table wins over the global one.
  const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
  if (!colours || !colours->Colors) {
    reason = "the GIF file has no colour table";
    return false;
  }
  // Without a logical screen the frame's own offsets would place it outside the picture it
  // defines.
  const int left = screen ? frame.Left : 0;
  const int top = screen ? frame.Top : 0;

  RgbaImage decoded;
  decoded.format = ImageFormat::Gif;
  decoded.width = width;
  decoded.height = height;
  decoded.stored_bits = 8;
  // Zero-filled, so texels the frame leaves uncovered come out black with alpha 0.
  decoded.rgba.assign(size_t(width) * size_t(height) * 4, 0);
  std::vector<GifPixelType> line(size_t(frame.Width));
  // DGifGetLine delivers rows in stored order; RowOrder tells which picture row each one is.
  for (const int y : RowOrder(frame.Height, frame.Interlace)) {
    if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) {
      reason = GifReason(gif->Error);
      return false;
    }
    const int row = top + y;
    if (row < 0 || row >= height) continue;  // a frame reaching past the screen is cut
    for (int x = 0; x < frame.Width; ++x) {
      const int column = left + x;
      if (column < 0 || column >= width) continue;
      const int index = line[size_t(x)];
      uint8_t* out = &decoded.rgba[(size_t(row) * width + column) * 4];
      if (index == transparent) continue;  // stays alpha 0
      // An index past the colour table gives opaque black.
      const GifColorType c = index < colours->ColorCount ? colours->Colors[index] : GifColorType{0, 0, 0};
      out[0] = c.Red;
      out[1] = c.Green;
      out[2] = c.Blue;
      out[3] = 255;
    }
  }
  image = std::move(decoded);
  return true;
}

}  // namespace kyr::image_detail
