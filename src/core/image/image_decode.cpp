/*
 * Recognises a picture's format by its leading bytes, hands the bytes to that format's decoder to
 * fill an RgbaImage, then marks whether any texel is transparent. ReadImageFile first reads the
 * head of the file and reads more only when the picture needs it; for a BMP that is only up to the
 * end of its pixel rows. DecodeImageFile chains reading and decoding. SizeRefusal is the size
 * limit the decoders share, where an empty string means the size is accepted.
 */
#include "image/image_decode.h"

#include <cstring>

#include "image/image_decoders.h"
#include "io/file_io.h"
#include "io/message.h"

namespace kyr {
namespace image_detail {

std::string SizeRefusal(int64_t width, int64_t height, uint64_t max_pixels) {
  if (width <= 0 || height <= 0) return Say("the picture is ", width, " by ", height, " pixels");
  // The sides are compared before the product is taken, because || stops at the first side that is
  // too long.
  if (width > kMaxImageSide || height > kMaxImageSide || uint64_t(width) * uint64_t(height) > max_pixels)
    return Say("the picture is ", width, " by ", height, " pixels, larger than the ", kMaxImageSide,
               " by ", kMaxImageSide, " (", max_pixels, " pixels) the program reads");
  return std::string();
}

}  // namespace image_detail

namespace {

bool StartsWith(const uint8_t* data, size_t size, const char* magic, size_t n) {
  return size >= n && std::memcmp(data, magic, n) == 0;
}

// Alpha sits at every fourth byte from index 3; an empty picture counts as opaque.
bool AnyTransparent(const std::vector<uint8_t>& rgba) {
  for (size_t i = 3; i < rgba.size(); i += 4)
    if (rgba[i] != 255) return true;
  return false;
}

}  // namespace

const char* ImageFormatName(ImageFormat format) {
  switch (format) {
    case ImageFormat::Bmp: return "BMP";
    case ImageFormat::Png: return "PNG";
    case ImageFormat::Jpeg: return "JPEG";
    case ImageFormat::Tga: return "TGA";
    case ImageFormat::Gif: return "GIF";
    case ImageFormat::Unknown: break;
  }
  return "unknown";
}

ImageFormat DetectImageFormat(const uint8_t* data, size_t size) {
  if (StartsWith(data, size, "\x89PNG\r\n\x1a\n", 8)) return ImageFormat::Png;
  if (StartsWith(data, size, "\xff\xd8\xff", 3)) return ImageFormat::Jpeg;
  if (StartsWith(data, size, "GIF87a", 6) || StartsWith(data, size, "GIF89a", 6)) return ImageFormat::Gif;
  if (StartsWith(data, size, "BM", 2)) return ImageFormat::Bmp;
  // TGA is tried only after every fixed signature has failed to match.
  if (image_detail::LooksLikeTga(data, size)) return ImageFormat::Tga;
  return ImageFormat::Unknown;
}

bool DecodeImage(const uint8_t* data, size_t size, const std::string& name, RgbaImage& image,
                 std::string& error, uint64_t max_pixels) {
  // Cleared first, so after a failure the caller holds an empty image and not an earlier one.
  image = RgbaImage();
  RgbaImage decoded;
  decoded.format = DetectImageFormat(data, size);
  std::string reason;
  bool ok = false;
  switch (decoded.format) {
    case ImageFormat::Png: ok = image_detail::DecodePng(data, size, max_pixels, decoded, reason); break;
    case ImageFormat::Jpeg: ok = image_detail::DecodeJpeg(data, size, max_pixels, decoded, reason); break;
    case ImageFormat::Gif: ok = image_detail::DecodeGif(data, size, max_pixels, decoded, reason); break;
    case ImageFormat::Tga: ok = image_detail::DecodeTga(data, size, max_pixels, decoded, reason); break;
    case ImageFormat::Bmp: ok = image_detail::DecodeBmp(data, size, max_pixels, decoded, reason); break;
    case ImageFormat::Unknown:
      // An empty file gets its own reason, since it has no leading bytes to recognise.
      reason = size == 0 ? "the file is empty" : "not a BMP, PNG, JPEG, TGA or GIF picture";
      break;
  }
  if (!ok) {
    error = Say(name, ": ", reason);
    return false;
  }
  // Taken from the decoded texels, so a picture with an alpha channel that is fully opaque reports
  // none.
  decoded.has_alpha = AnyTransparent(decoded.rgba);
  image = std::move(decoded);
  return true;
}

bool ReadImageFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  // Every header, bit mask and colour table of a picture the program reads.
  constexpr uint64_t kHeadBytes = 64 << 10;
  uint64_t file_size = 0;
  if (!ReadFileStart(path, kHeadBytes, bytes, file_size, error, kMaxImageFileBytes)) return false;
  // A file no larger than the head has already been read whole.
  if (bytes.size() == file_size) return true;
  uint64_t used = file_size;
  if (DetectImageFormat(bytes.data(), bytes.size()) == ImageFormat::Bmp)
    used = image_detail::BmpBytesUsed(bytes.data(), bytes.size(), file_size);
  // Other formats need the whole file, so they are read again up to file_size.
  return used <= bytes.size() || ReadFileStart(path, used, bytes, file_size, error, kMaxImageFileBytes);
}

bool DecodeImageFile(const std::string& path, RgbaImage& image, std::string& error) {
  // Reset here too, so a failed read also leaves the image empty.
  image = RgbaImage();
  std::vector<uint8_t> bytes;
  if (!ReadImageFile(path, bytes, error)) return false;
  return DecodeImage(bytes, path, image, error);
}

}  // namespace kyr
