#pragma once
// BMP file bytes built in a test: a 14-byte file header and a 40-byte information header,
// optional palette, rows bottom-up and padded to 4 bytes unless told otherwise.

#include <cstdint>
#include <vector>

namespace kyr::testing {

struct BmpSpec {
  int32_t width = 1;
  int32_t height = 1;  // negative: top-down
  uint16_t bits = 24;
  uint32_t compression = 0;
  uint32_t palette = 0;   // entries written (4 bytes each)
  bool pad_rows = true;   // false: rows follow each other without padding
  // Top-down rows of the picture: width × bytes per pixel each. Empty: zero bytes of the right size.
  std::vector<uint8_t> pixels;
};

inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
inline void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}

inline std::vector<uint8_t> MakeBmp(const BmpSpec& s) {
  const int h = s.height < 0 ? -s.height : s.height;
  const size_t row = size_t(s.width) * s.bits / 8;
  const size_t stride = s.pad_rows ? (row + 3) / 4 * 4 : row;
  std::vector<uint8_t> b;
  b.push_back('B');
  b.push_back('M');
  const uint32_t offset = 54 + 4 * s.palette;
  Put32(b, uint32_t(offset + stride * h));
  Put32(b, 0);
  Put32(b, offset);
  Put32(b, 40);
  Put32(b, uint32_t(s.width));
  Put32(b, uint32_t(s.height));
  Put16(b, 1);
  Put16(b, s.bits);
  Put32(b, s.compression);
  Put32(b, uint32_t(stride * h));
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, s.palette);
  Put32(b, 0);
  for (uint32_t i = 0; i < s.palette; ++i) {
    const uint8_t g = uint8_t(i);
    b.insert(b.end(), {g, g, g, 0});
  }
  for (int r = 0; r < h; ++r) {
    const int y = s.height < 0 ? r : h - 1 - r;  // bottom-up unless the height is negative
    for (size_t c = 0; c < stride; ++c)
      b.push_back(c < row && !s.pixels.empty() ? s.pixels[y * row + c] : 0);
  }
  return b;
}

// Distinct bytes for every position: byte i is (i × 7 + 3) mod 251.
inline std::vector<uint8_t> Distinct(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t((i * 7 + 3) % 251);
  return v;
}

}  // namespace kyr::testing
