/*
 * Encodes a top-down blue-green-red buffer as an uncompressed 24-bit BMP: a 14-byte file header
 * and a 40-byte info header, then the rows last to first. WriteBmp24 encodes, then hands the bytes
 * to WriteFileAtomically.
 */
#include "texture/bmp_writer.h"

#include "io/byte_cursor.h"
#include "io/file_io.h"

namespace kyr {

std::vector<uint8_t> EncodeBmp24(const uint8_t* pixels, int width, int height, int pitch) {
  // Each row is padded to a multiple of 4 bytes: width 5 gives 15 bytes of pixels, rounded up to
  // 16.
  const int row = (width * 3 + 3) / 4 * 4;
  const int32_t data = row * height;
  std::vector<uint8_t> out;
  out.reserve(54 + static_cast<size_t>(data));
  ByteWriter w(out);
  w.U8('B');
  w.U8('M');
  w.I32(54 + data);
  w.I32(0);
  w.I32(54);
  w.I32(40);
  w.I32(width);
  w.I32(height);
  w.I16(1);
  w.I16(24);
  w.I32(0);  // no compression
  w.I32(data);
  w.I32(2835);  // 72 dpi
  w.I32(2835);
  w.I32(0);
  w.I32(0);
  for (int y = height - 1; y >= 0; --y) {
    w.Bytes(pixels + static_cast<size_t>(y) * pitch, static_cast<size_t>(width) * 3);
    w.Fill(0, row - width * 3);
  }
  return out;
}

bool WriteBmp24(const std::string& path, const uint8_t* pixels, int width, int height, int pitch,
                std::string& error) {
  return WriteFileAtomically(path, EncodeBmp24(pixels, width, height, pitch), error);
}

}  // namespace kyr
