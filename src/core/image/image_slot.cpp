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

// True when the classic reader reads the BMP `bytes` for `purpose` (whether the slot then takes
// it is the slot's matter).
bool ClassicReads(const std::vector<uint8_t>& bytes, int32_t purpose) {
  BmpHeader h;
  std::string reason;
  const int wanted = WantedBits(purpose);
  return wanted != 0 && ParseBmpHeader(bytes.data(), bytes.size(), h, reason) &&
         CheckBmp(h, bytes.size(), wanted).empty();
}

// A BMP that the classic reader does not read, decoded: what its pixels have that a slot for
// `purpose` must convert (v.conversion, v.converted_to), nothing for an uncompressed picture of
// the purpose's depth.
void NameConversion(const std::vector<uint8_t>& bytes, int32_t purpose, TextureFileVerdict& v) {
  BmpHeader h;
  std::string reason;
  const int wanted = WantedBits(purpose);
  if (wanted == 0 || !ParseBmpHeader(bytes.data(), bytes.size(), h, reason)) return;
  if (h.bits_per_pixel == wanted && h.compression == 0) return;
  v.conversion = Say(h.bits_per_pixel, " bits per pixel");
  if (h.compression == 1 || h.compression == 2)
    v.conversion += Say(", compressed (RLE", h.compression == 1 ? 8 : 4, ")");
  else if (h.compression == 3)
    v.conversion += " in bit fields";
  v.converted_to = purpose == kPurposeImage ? "a 24-bit picture" : "an 8-bit mask";
}

// A BMP's pixels, from the classic reader, into slot t.
BitmapLoadResult LoadClassicBmp(mapping_lib& maps, int t, int32_t purpose, const std::vector<uint8_t>& bytes) {
  BitmapLoadResult r;
  BmpPicture picture;
  if (!DecodeBmp(bytes, WantedBits(purpose), picture, r.error)) return r;
  return LoadPictureIntoSlot(maps, t, purpose, picture);
}

// What the readers use of the file at `path` (ReadImageFile), and the format its first bytes
// announce.
bool ReadImageBytes(const std::string& path, std::vector<uint8_t>& bytes, ImageFormat& format,
                    std::string& error) {
  if (!ReadImageFile(path, bytes, error)) return false;
  format = DetectImageFormat(bytes.data(), bytes.size());
  return true;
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

std::string LoadQuestion(const std::string& name, const TextureFileVerdict& v) {
  const BitmapVerdict& b = v.verdict;
  if (v.conversion.empty()) {
    if (!v.needs_fit) return std::string();
    return Say("The picture is ", b.width, " by ", b.height, " pixels, larger than ", kMaxTextureSize, " by ",
               kMaxTextureSize, ". Scale it to ", v.fit_size.width, " by ", v.fit_size.height, " pixels?");
  }
  if (!v.needs_fit) return Say(name, " has ", v.conversion, ". Load it as ", v.converted_to, "?");
  return Say(name, " has ", v.conversion, " and is ", b.width, " by ", b.height, " pixels, larger than ",
             kMaxTextureSize, " by ", kMaxTextureSize, ". Load it as ", v.converted_to, " of ", v.fit_size.width,
             " by ", v.fit_size.height, " pixels?");
}

std::string LoadNote(const TextureFileVerdict& v) {
  if (v.conversion.empty()) {
    if (!v.needs_fit) return std::string();
    return Say("The picture is larger than ", kMaxTextureSize, " by ", kMaxTextureSize,
               "; \"OK\" offers to scale it to ", v.fit_size.width, " by ", v.fit_size.height, ".");
  }
  if (!v.needs_fit) return Say("The picture has ", v.conversion, "; \"OK\" offers to load it as ", v.converted_to, ".");
  return Say("The picture has ", v.conversion, " and is larger than ", kMaxTextureSize, " by ", kMaxTextureSize,
             "; \"OK\" offers to load it as ", v.converted_to, " of ", v.fit_size.width, " by ",
             v.fit_size.height, " pixels.");
}

TextureFileVerdict CheckTextureFile(const std::string& path, const mapping_lib& maps) {
  TextureFileVerdict v;
  std::vector<uint8_t> bytes;
  if (!ReadImageBytes(path, bytes, v.format, v.verdict.refusal)) return v;
  const int32_t purpose = maps.bitmap_dialog_purpose;
  const int t = maps.current_texture;
  const bool slot = t >= 0 && t < kMaxTextures;
  BitmapVerdict& b = v.verdict;
  if (v.format == ImageFormat::Bmp) {
    // The classic verdict: the one given when the classic reader reads the file, and the figures
    // of its headers when no reader does.
    b = CheckBitmap(bytes.data(), bytes.size(), purpose, slot ? maps.texture_width[t] : 0,
                    slot ? maps.texture_height[t] : 0);
    if (ClassicReads(bytes, purpose)) {
      if (!b.refusal.empty()) b.refusal = Say(path, ": ", b.refusal);
      return v;
    }
    b.ok_enabled = false;
  }
  RgbaImage image;
  if (!DecodeImage(bytes, path, image, b.refusal)) return v;
  if (v.format == ImageFormat::Bmp) NameConversion(bytes, purpose, v);
  b = BitmapVerdict();
  b.described = true;
  b.width = image.width;
  b.height = image.height;
  b.depth_text = DepthText(image);
  v.fit_size = FitWithin(image.width, image.height, kMaxTextureSize);
  v.needs_fit = v.fit_size.scaled;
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
  if (format == ImageFormat::Bmp && ClassicReads(bytes, purpose)) {
    r = LoadClassicBmp(maps, t, purpose, bytes);
    if (!r.ok) r.error = Say(path, ": ", r.error);
    return r;
  }
  RgbaImage image;
  if (!DecodeImage(bytes, path, image, r.error)) return r;
  TextureFileVerdict kind;
  if (format == ImageFormat::Bmp) NameConversion(bytes, purpose, kind);
  const bool large = image.width > kMaxTextureSize || image.height > kMaxTextureSize;
  if (fit == FitPolicy::Refuse && (large || !kind.conversion.empty())) {
    if (kind.conversion.empty()) {
      r.error = Say(path, ": ", TooLarge(image.width, image.height));
    } else {
      const FitSize f = FitWithin(image.width, image.height, kMaxTextureSize);
      r.error = Say(path, ": the picture has ", kind.conversion);
      if (large)
        r.error += Say(" and is ", image.width, " by ", image.height, " pixels, larger than ", kMaxTextureSize,
                       " by ", kMaxTextureSize, "; converted and scaled to fit it would be ", kind.converted_to,
                       " of ", f.width, " by ", f.height, " pixels");
      else
        r.error += Say("; converted it would be ", kind.converted_to);
    }
    r.needs_fit = large;
    r.needs_conversion = !kind.conversion.empty();
    return r;
  }
  if (fit == FitPolicy::Fit) FitImageToSlot(image);
  r = LoadImageIntoSlot(maps, t, purpose, image);
  if (!r.ok) r.error = Say(path, ": ", r.error);
  return r;
}

}  // namespace kyr
