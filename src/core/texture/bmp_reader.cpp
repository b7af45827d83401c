/*
 * Reads Windows BMP files into unpadded top-down pixel rows for textures and masks. ParseBmpHeader
 * reads the file and information headers through a ByteCursor into a BmpHeader and refuses what
 * cannot be a picture. CheckBmp then judges that header against the wanted depth, compression, the
 * size limit, the colour table, the pixel offset and the file's length. DecodeBmp runs the two in
 * that order and copies rows only once both accept, so every row it reads lies inside the bytes.
 */
#include "texture/bmp_reader.h"

#include <cstring>

#include "io/byte_cursor.h"
#include "io/message.h"
#include "model/limits.h"

namespace kyr {
namespace {

constexpr uint32_t kFileHeaderBytes = 14;

// Compression codes of the information header. The OS/2 2.x header gives 3 and 4 other meanings.
enum : uint32_t {
  kRgb = 0,
  kRle8 = 1,
  kRle4 = 2,
  kBitFields = 3,
  kJpeg = 4,
  kPng = 5,
  kAlphaBitFields = 6,
};
// The 12-byte core header has 16-bit width and height and 3-byte colour-table entries.
constexpr uint32_t kCoreHeader = 12;
// With this header size, compression codes 3 and 4 are Huffman and RLE24 rather than bit fields
// and JPEG.
constexpr uint32_t kOs2Header = 64;

bool KnownHeaderSize(uint32_t size) {
  for (uint32_t s : {12u, 40u, 52u, 56u, 64u, 108u, 124u})
    if (size == s) return true;
  return false;
}

}  // namespace

std::string BmpCompressionRefusal(const BmpHeader& h) {
  // Checked before the switch so that the OS/2 meanings of 3 and 4 win over kBitFields and kJpeg.
  if (h.header_size == kOs2Header) {
    if (h.compression == 3) return "compressed BMP (OS/2 Huffman) is not supported";
    if (h.compression == 4) return "compressed BMP (RLE24) is not supported";
  }
  switch (h.compression) {
    case kRle8: return "compressed BMP (RLE8) is not supported";
    case kRle4: return "compressed BMP (RLE4) is not supported";
    case kBitFields: return "BMP with bit fields (BI_BITFIELDS) is not supported";
    case kAlphaBitFields: return "BMP with bit fields (BI_ALPHABITFIELDS) is not supported";
    case kJpeg: return "BMP with an embedded JPEG picture is not supported";
    case kPng: return "BMP with an embedded PNG picture is not supported";
    default: return Say("unknown BMP compression ", h.compression, " is not supported");
  }
}

namespace {

const char* PurposeName(int wanted_bits) {
  // Any depth other than kImageBits is named as a mask.
  return wanted_bits == kImageBits ? "a texture image" : "a transparency mask";
}

}  // namespace

bool ParseBmpHeader(const uint8_t* data, size_t size, BmpHeader& header, std::string& error) {
  // Reset first so a refused file leaves no fields from an earlier call.
  header = BmpHeader{};
  ByteCursor in(data, size);
  const uint8_t b0 = in.U8(), b1 = in.U8();
  if (in.failed() || b0 != 'B' || b1 != 'M') {
    // The well-known PNG and JPEG signatures are recognised only to name the format in the error.
    if (size >= 4 && std::memcmp(data, "\x89PNG", 4) == 0)
      error = "not a BMP file (it is a PNG picture)";
    else if (size >= 3 && std::memcmp(data, "\xFF\xD8\xFF", 3) == 0)
      error = "not a BMP file (it is a JPEG picture)";
    else
      error = size == 0 ? "not a BMP file (it is empty)" : "not a BMP file (it does not start with \"BM\")";
    return false;
  }
  in.Skip(8);  // file size and two reserved words: not trusted
  header.pixel_offset = in.U32();
  header.header_size = in.U32();
  // One check covers both reads: a file shorter than 18 bytes fails here.
  if (in.failed()) {
    error = Say("truncated BMP header (the file has ", size, " bytes)");
    return false;
  }
  if (!KnownHeaderSize(header.header_size)) {
    error = Say("unsupported BMP header size ", header.header_size,
                " (12, 40, 52, 56, 64, 108 or 124 expected)");
    return false;
  }
  // The header size counts its own 4-byte field, already read; a 40-byte header needs 54 bytes in
  // all.
  if (!in.Need(header.header_size - 4)) {
    error = Say("truncated BMP header (", size, " of ", kFileHeaderBytes + header.header_size,
                " bytes)");
    return false;
  }
  uint32_t entry_bytes = 4;
  uint32_t colours_used = 0;
  int64_t stored_height = 0;
  uint16_t planes = 0;
  // Core heights are unsigned, so such a file is always bottom-up.
  if (header.header_size == kCoreHeader) {
    header.width = in.U16();
    stored_height = in.U16();
    planes = in.U16();
    header.bits_per_pixel = in.U16();
    entry_bytes = 3;
  } else {
    header.width = in.I32();
    stored_height = in.I32();
    planes = in.U16();
    header.bits_per_pixel = in.U16();
    header.compression = in.U32();
    // Image size and the two resolutions: 4 bytes each.
    in.Skip(12);  // image size and resolution: not needed
    colours_used = in.U32();
  }
  if (header.width <= 0) {
    error = Say("bad BMP header: width ", header.width);
    return false;
  }
  if (stored_height == 0) {
    error = "bad BMP header: height 0";
    return false;
  }
  // Its negation does not fit in int32_t, so it is refused before the cast.
  if (stored_height == INT32_MIN) {
    error = Say("bad BMP header: height ", stored_height);
    return false;
  }
  header.top_down = stored_height < 0;
  // A stored height of −256 gives a top-down picture 256 rows high.
  header.height = static_cast<int32_t>(header.top_down ? -stored_height : stored_height);
  if (planes != 1) {
    error = Say("bad BMP header: ", planes, " colour planes (1 expected)");
    return false;
  }

  // A colour table follows the header; with 8 bits or fewer an entry count of 0 means "all".
  if (header.bits_per_pixel >= 1 && header.bits_per_pixel <= 8 && colours_used == 0)
    header.palette_entries = 1u << header.bits_per_pixel;
  else
    header.palette_entries = colours_used;
  uint64_t masks = 0;
  // Masks are counted only after the 40-byte header: three of 4 bytes, or four with alpha.
  if (header.header_size == 40 && (header.compression == kBitFields || header.compression == kAlphaBitFields))
    masks = header.compression == kBitFields ? 12 : 16;
  // A 40-byte header with 256 four-byte entries ends at 14 + 40 + 1024 = 1078; with no table, at
  // 54.
  header.palette_end = kFileHeaderBytes + uint64_t(header.header_size) + masks +
                       uint64_t(header.palette_entries) * entry_bytes;
  return true;
}

std::string CheckBmp(const BmpHeader& h, size_t file_size, int wanted_bits) {
  // JPEG and PNG payloads carry a depth of 0: name the format, not the depth.
  if (h.header_size != kOs2Header && (h.compression == kJpeg || h.compression == kPng))
    return BmpCompressionRefusal(h);
  if (h.bits_per_pixel != wanted_bits)
    return Say(PurposeName(wanted_bits), " needs ", wanted_bits, " bits per pixel, this picture has ",
               h.bits_per_pixel);
  if (h.compression != kRgb) return BmpCompressionRefusal(h);
  if (h.width > kMaxTextureSize || h.height > kMaxTextureSize)
    return Say("the picture is ", h.width, " by ", h.height, " pixels; at most ", kMaxTextureSize,
               " by ", kMaxTextureSize, " can be loaded");
  // An 8-bit header declaring 300 entries is refused here.
  if (h.bits_per_pixel <= 8 && h.palette_entries > (1u << h.bits_per_pixel))
    return Say("bad BMP header: a colour table of ", h.palette_entries, " entries for ",
               h.bits_per_pixel, " bits per pixel (at most ", 1u << h.bits_per_pixel, ")");
  if (h.pixel_offset < h.palette_end)
    return Say("bad BMP header: the pixel data offset ", h.pixel_offset,
               " lies inside the headers and colour table, which end at byte ", h.palette_end);
  // All in 64 bits, so 32-bit fields cannot overflow; 24 bits and width 3 give a 9-byte row padded
  // to 12.
  const uint64_t row = uint64_t(h.width) * h.bits_per_pixel / 8;
  const uint64_t stride = (row + 3) / 4 * 4;
  // The last row's padding is not needed: some writers leave it out.
  const uint64_t end = uint64_t(h.pixel_offset) + stride * (uint64_t(h.height) - 1) + row;
  if (end > file_size)
    return Say("the file is cut short: its pixel data end at byte ", end, " but the file has ",
               file_size, " bytes");
  return std::string();
}

const char* BmpDepthText(int bits_per_pixel) {
  switch (bits_per_pixel) {
    case 8: return "8 bits ( invalid )";
    case 16: return "16 bits ( invalid )";
    case 24: return "24 bits ";
    default: return "Unknown";
  }
}

bool DecodeBmp(const uint8_t* data, size_t size, int wanted_bits, BmpPicture& picture,
               std::string& error) {
  // Cleared first, so the picture stays empty on every refusal.
  picture = BmpPicture{};
  BmpHeader h;
  if (!ParseBmpHeader(data, size, h, error)) return false;
  error = CheckBmp(h, size, wanted_bits);
  if (!error.empty()) return false;
  // The same row and stride as CheckBmp, which has proved the last row ends inside `size`.
  const size_t row = size_t(h.width) * h.bits_per_pixel / 8;
  const size_t stride = (row + 3) / 4 * 4;
  picture.pixels.resize(row * h.height);
  for (int r = 0; r < h.height; ++r) {
    // The file stores the bottom row first unless the height was negative.
    const int from = h.top_down ? r : h.height - 1 - r;
    std::memcpy(&picture.pixels[row * r], data + h.pixel_offset + stride * from, row);
  }
  picture.width = h.width;
  picture.height = h.height;
  picture.bits_per_pixel = h.bits_per_pixel;
  return true;
}

}  // namespace kyr
