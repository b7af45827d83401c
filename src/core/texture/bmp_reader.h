#pragma once
// Reading Windows BMP files into texture images (24 bits per pixel) and transparency masks
// (8 bits per pixel, whose stored palette indices are the mask values; the palette is not used).
//
// Accepted: "BM", the 14-byte file header, then an information header of 12 (OS/2 1.x core),
// 40 (BITMAPINFOHEADER), 52 or 56 (its V2/V3 extensions), 64 (OS/2 2.x), 108 (V4) or 124 (V5)
// bytes; uncompressed pixel data starting at the header's pixel-data offset (bytes 10 to 13);
// rows padded to a multiple of 4 bytes; bottom-up (positive height) or top-down (negative height).
// Refused by name: RLE8, RLE4, bit fields, embedded JPEG and PNG, OS/2 Huffman and RLE24.
// The header's file-size and image-size fields are not trusted; bytes after the last row (an ICC
// profile, editor padding) are ignored. Every read stays inside the given bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kyr {

constexpr int kImageBits = 24;  // what a texture image must have
constexpr int kMaskBits = 8;    // what a transparency mask must have

// The fields of the two headers that the reader uses, as the file states them.
struct BmpHeader {
  uint32_t pixel_offset = 0;        // byte of the first pixel row in the file
  uint32_t header_size = 0;         // 12, 40, 52, 56, 64, 108 or 124
  int32_t width = 0;                // pixels, above 0
  int32_t height = 0;               // pixels, above 0 (the stored height without its sign)
  bool top_down = false;            // the stored height was negative: the first row is the top row
  uint16_t bits_per_pixel = 0;      // as stored, 16 bits (not only the low byte)
  uint32_t compression = 0;         // 0 = none
  uint32_t palette_entries = 0;     // colour-table entries the header declares or implies
  uint64_t palette_end = 0;         // first byte after the headers, bit masks and colour table
};

// Reads the file header and the information header. Returns false with `error` (no file name)
// when they cannot describe a picture: not "BM", cut short, an unknown header size, a width or
// height of 0 or a negative width, a plane count other than 1. Depth, compression and size are
// judged by CheckBmp.
bool ParseBmpHeader(const uint8_t* data, size_t size, BmpHeader& header, std::string& error);

// Why a file of `file_size` bytes with this header cannot be read as an uncompressed picture of
// `wanted_bits` bits per pixel (kImageBits or kMaskBits) of at most 256 by 256 pixels; empty when
// it can. The reasons are checked in this order: embedded JPEG or PNG, the depth, compression,
// the size, the colour table, the pixel-data offset, a file that ends inside its pixel data.
std::string CheckBmp(const BmpHeader& header, size_t file_size, int wanted_bits);

// Why the reader refuses the header's compression, by name: "compressed BMP (RLE8) is not
// supported", "BMP with an embedded JPEG picture is not supported", … (also for the kinds other
// readers take, so that every refusal names the same kind the same way).
std::string BmpCompressionRefusal(const BmpHeader& header);

// Label text for a depth: "8 bits ( invalid )", "16 bits ( invalid )", "24 bits " or "Unknown".
const char* BmpDepthText(int bits_per_pixel);

// A decoded picture: rows from top to bottom without padding. 24 bits: 3 × width bytes per row,
// each pixel blue, green, red as stored. 8 bits: width bytes per row, the stored palette indices.
struct BmpPicture {
  int width = 0;   // 1 … 256
  int height = 0;  // 1 … 256
  int bits_per_pixel = 0;
  std::vector<uint8_t> pixels;
};

// Decodes a picture of `wanted_bits` bits per pixel. For a bottom-up file whose rows need no
// padding and whose pixels start at byte 54 (24 bits) or 1078 (8 bits) this is the file's pixel
// block with its rows reversed. Returns false with `error` (no file name) and leaves `picture`
// empty when ParseBmpHeader or CheckBmp refuses the file.
bool DecodeBmp(const uint8_t* data, size_t size, int wanted_bits, BmpPicture& picture,
               std::string& error);
inline bool DecodeBmp(const std::vector<uint8_t>& bytes, int wanted_bits, BmpPicture& picture,
                      std::string& error) {
  return DecodeBmp(bytes.data(), bytes.size(), wanted_bits, picture, error);
}

// The largest BMP file the program opens; real textures are far smaller.
constexpr uint64_t kMaxBmpFileBytes = 64ull << 20;

}  // namespace kyr
