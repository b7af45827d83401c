#include "image/image_slot.h"

#include "io/file_io.h"
#include "io/message.h"
#include "model/limits.h"

namespace kyr {
namespace {

// A picture of the image's size with `bits` bits per pixel, its pixels still to be filled.
BmpPicture PictureFor(const RgbaImage& image, int bits) {
  BmpPicture p;
  p.width = image.width;
  p.height = image.height;
  p.bits_per_pixel = bits;
  p.pixels.resize(size_t(image.width) * size_t(image.height) * size_t(bits / 8));
  return p;
}

// The colours as a 24-bit picture: blue, green, red, as the slots hold them.
BmpPicture ColourPicture(const RgbaImage& image) {
  BmpPicture p = PictureFor(image, kImageBits);
  const size_t n = size_t(image.width) * size_t(image.height);
  for (size_t i = 0; i < n; ++i) {
    p.pixels[3 * i + 0] = image.rgba[4 * i + 2];
    p.pixels[3 * i + 1] = image.rgba[4 * i + 1];
    p.pixels[3 * i + 2] = image.rgba[4 * i + 0];
  }
  return p;
}

// The mask an image gives: its alpha when it has alpha, else the grey value of its colours
// (ITU-R BT.601 weights, so a grey picture gives its own values).
BmpPicture MaskPicture(const RgbaImage& image) {
  BmpPicture p = PictureFor(image, kMaskBits);
  const size_t n = size_t(image.width) * size_t(image.height);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* q = &image.rgba[4 * i];
    p.pixels[i] = image.has_alpha ? q[3] : uint8_t((299 * q[0] + 587 * q[1] + 114 * q[2] + 500) / 1000);
  }
  return p;
}

std::string TooLarge(int width, int height) {
  const FitSize f = FitWithin(width, height, kMaxTextureSize);
  return Say("the picture is ", width, " by ", height, " pixels, larger than ", kMaxTextureSize, " by ",
             kMaxTextureSize, "; scaled to fit it would be ", f.width, " by ", f.height, " pixels");
}

std::string DepthText(const RgbaImage& image) {
  return Say(ImageFormatName(image.format), " ", image.stored_bits, " bits");
}

// The format the file's first bytes announce, and for any format but BMP (whose reader reads only
// what its headers need) the whole file.
bool ReadImageBytes(const std::string& path, std::vector<uint8_t>& bytes, ImageFormat& format,
                    std::string& error) {
  constexpr uint64_t kSignatureBytes = 32;
  uint64_t file_size = 0;
  if (!ReadFileStart(path, kSignatureBytes, bytes, file_size, error, kMaxBmpFileBytes)) return false;
  format = DetectImageFormat(bytes.data(), bytes.size());
  if (format == ImageFormat::Bmp || bytes.size() == file_size) return true;
  return ReadWholeFile(path, bytes, error, kMaxImageFileBytes);
}

}  // namespace

BitmapLoadResult LoadImageIntoSlot(mapping_lib& maps, int t, int32_t purpose, const RgbaImage& image) {
  BitmapLoadResult r;
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != size_t(image.width) * size_t(image.height) * 4) {
    r.error = Say("the picture (", image.width, " by ", image.height, ") holds no pixels to load");
    return r;
  }
  if (image.width > kMaxTextureSize || image.height > kMaxTextureSize) {
    r.error = TooLarge(image.width, image.height);
    return r;
  }
  if (purpose != kPurposeImage) return LoadPictureIntoSlot(maps, t, purpose, MaskPicture(image));
  r = LoadPictureIntoSlot(maps, t, kPurposeImage, ColourPicture(image));
  if (r.ok && image.has_alpha) {
    // The sizes match now, so the mask cannot be refused.
    const BitmapLoadResult m = LoadPictureIntoSlot(maps, t, kPurposeMask, MaskPicture(image));
    r.shown_kind = m.shown_kind;
    r.mask_released = false;
  }
  return r;
}

TextureFileVerdict CheckTextureFile(const std::string& path, const mapping_lib& maps) {
  TextureFileVerdict v;
  std::vector<uint8_t> bytes;
  if (!ReadImageBytes(path, bytes, v.format, v.verdict.refusal)) return v;
  if (v.format == ImageFormat::Bmp) {
    v.verdict = CheckBitmapFile(path, maps);
    return v;
  }
  RgbaImage image;
  if (!DecodeImage(bytes, path, image, v.verdict.refusal)) return v;
  BitmapVerdict& b = v.verdict;
  b.described = true;
  b.width = image.width;
  b.height = image.height;
  b.depth_text = DepthText(image);
  v.fit_size = FitWithin(image.width, image.height, kMaxTextureSize);
  v.needs_fit = v.fit_size.scaled;
  const int32_t purpose = maps.bitmap_dialog_purpose;
  const int t = maps.current_texture;
  const bool slot = t >= 0 && t < kMaxTextures;
  if (purpose == kPurposeImage) {
    v.alpha_fills_mask = image.has_alpha;
  } else if (purpose == kPurposeMask) {
    b.refusal = MaskSizeRefusal(v.fit_size.width, v.fit_size.height, slot ? maps.texture_width[t] : 0,
                                slot ? maps.texture_height[t] : 0);
  } else {
    b.refusal = Say("no picture is wanted (purpose ", purpose, ")");
  }
  if (!b.refusal.empty()) b.refusal = Say(path, ": ", b.refusal);
  b.ok_enabled = b.refusal.empty();
  return v;
}

BitmapLoadResult LoadTextureFile(mapping_lib& maps, int t, int32_t purpose, const std::string& path,
                                 FitPolicy fit) {
  BitmapLoadResult r;
  std::vector<uint8_t> bytes;
  ImageFormat format = ImageFormat::Unknown;
  if (!ReadImageBytes(path, bytes, format, r.error)) return r;
  if (format == ImageFormat::Bmp) return LoadBitmapFile(maps, t, purpose, path);
  RgbaImage image;
  if (!DecodeImage(bytes, path, image, r.error)) return r;
  if (fit == FitPolicy::Fit) {
    FitImageToSlot(image);
  } else if (image.width > kMaxTextureSize || image.height > kMaxTextureSize) {
    r.error = Say(path, ": ", TooLarge(image.width, image.height));
    r.needs_fit = true;
    return r;
  }
  r = LoadImageIntoSlot(maps, t, purpose, image);
  if (!r.ok) r.error = Say(path, ": ", r.error);
  return r;
}

}  // namespace kyr
