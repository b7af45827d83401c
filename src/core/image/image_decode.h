#pragma once
// Decoding the image files of today's tools into 8-bit RGBA: PNG through libpng, JPEG through
// libjpeg-turbo, GIF (its first frame) through giflib, TGA through stb_image, and BMP of every
// common kind (1 to 32 bits, RLE8 and RLE4, bit fields, OS/2 and V4/V5 headers, top-down rows)
// through gdk-pixbuf. The format is told by the bytes, never by the file name.
//
// Every decoder is guarded the same way: the dimensions the headers state are checked against
// kMaxImageSide and the caller's pixel limit before any pixel block is taken, and a file that
// ends inside its pixel data is refused, never padded with black.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kyr {

enum class ImageFormat { Unknown, Bmp, Png, Jpeg, Tga, Gif };

// "BMP", "PNG", "JPEG", "TGA", "GIF"; "unknown" for Unknown.
const char* ImageFormatName(ImageFormat format);

// The format the first bytes announce: "BM", the PNG signature, a JPEG start of image, "GIF87a" or
// "GIF89a"; TGA, which has no signature, when its 18-byte header describes a picture. Unknown
// otherwise.
ImageFormat DetectImageFormat(const uint8_t* data, size_t size);

// A decoded picture: `width` × `height` pixels, rows from top to bottom, each pixel four bytes
// red, green, blue, alpha (255 = opaque).
struct RgbaImage {
  int width = 0;
  int height = 0;
  bool has_alpha = false;  // the file carries transparency and some pixel's alpha is below 255
  ImageFormat format = ImageFormat::Unknown;
  int stored_bits = 0;     // bits per pixel as the file stores them (4, 8, 16, 24, 32, 48, 64)
  std::vector<uint8_t> rgba;
};

// Largest width or height decoded, and the default pixel limit (a 8192 × 8192 texture, 256 MB as
// RGBA). Larger pictures are refused before anything is allocated.
constexpr int kMaxImageSide = 8192;
constexpr uint64_t kMaxImagePixels = uint64_t(kMaxImageSide) * kMaxImageSide;
// The largest image file read from disk.
constexpr uint64_t kMaxImageFileBytes = 64ull << 20;

// Decodes image bytes (an embedded texture, a file read into memory). `name` says where the bytes
// come from ("hopper.png", "scene.glb image 2") and starts every error: "<name>: <reason>", e.g.
// "<name>: damaged PNG data (IDAT: Not enough image data)". On failure `image` is left empty.
bool DecodeImage(const uint8_t* data, size_t size, const std::string& name, RgbaImage& image,
                 std::string& error, uint64_t max_pixels = kMaxImagePixels);
inline bool DecodeImage(const std::vector<uint8_t>& bytes, const std::string& name, RgbaImage& image,
                        std::string& error, uint64_t max_pixels = kMaxImagePixels) {
  return DecodeImage(bytes.data(), bytes.size(), name, image, error, max_pixels);
}

// Reads what decoding the picture at `path` uses, of a file of at most kMaxImageFileBytes: the
// whole file, but of a BMP only its head when its headers claim a picture over the limits, and
// only up to its last pixel row when its pixels are uncompressed. Errors as ReadWholeFile gives
// them ("<path>: file not found", …).
bool ReadImageFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

// Reads (ReadImageFile) and decodes the file at `path`. Errors are "<path>: <reason>", telling a
// missing file from an unreadable one and from a damaged or unsupported picture.
bool DecodeImageFile(const std::string& path, RgbaImage& image, std::string& error);

}  // namespace kyr
