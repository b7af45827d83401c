/*
 * Implements the slot operations on mapping_lib. It reads and judges BMP files, loads decoded
 * pictures into a slot's pixel and mask blocks, and describes the current slot. A clicked file
 * goes through ReadBmpFile, then CheckBitmap for the dialog's verdict; "OK" goes through
 * ReadBmpFile, DecodeBmp and LoadPictureIntoSlot, which FillChecker also enters directly. The
 * shared state is current_texture, texture_count and the per-slot arrays for width, height, kind,
 * name, pixels and mask.
 */
#include "texture/texture_slots.h"

#include "io/file_io.h"
#include "io/message.h"
#include "model/limits.h"

namespace kyr {
namespace {

// Loads and "None" accept only slots below texture_count; naming and describing accept any index
// below kMaxTextures.
bool SlotInUse(const mapping_lib& maps, int t) { return t >= 0 && t < maps.texture_count; }

std::string NoSlot(const mapping_lib& maps, int t) {
  // The wording follows the count, for example "(the project has 1 texture)".
  return Say("there is no texture slot ", t, " (the project has ", maps.texture_count,
             maps.texture_count == 1 ? " texture)" : " textures)");
}

}  // namespace

int WantedBits(int32_t purpose) {
  // Any purpose other than image or mask yields 0, which every caller treats as a refusal.
  return purpose == kPurposeImage ? kImageBits : purpose == kPurposeMask ? kMaskBits : 0;
}

// Every reader takes the mask as width × height bytes of the slot's image, so a mask of another
// size would be read past its end or only in part.
std::string MaskSizeRefusal(int w, int h, int slot_w, int slot_h) {
  // The image-less case is checked first, so a 0 by 0 slot reports a missing image rather than a
  // size mismatch.
  if (slot_w <= 0 || slot_h <= 0) return "the texture has no image; load its image before its mask";
  if (w != slot_w || h != slot_h)
    return Say("the mask is ", w, " by ", h, " pixels but the texture's image is ", slot_w, " by ",
               slot_h, "; a mask must have the size of its image");
  return std::string();
}

namespace {

size_t Texels(const mapping_lib& maps, int t) {
  // Both sides are widened to size_t before multiplying, so the product does not overflow int.
  return size_t(maps.texture_width[t]) * size_t(maps.texture_height[t]);
}

// The first read of a BMP file: every header, bit mask and colour table of a loadable picture.
constexpr uint64_t kBmpHeadBytes = 64 << 10;

// Reads what a picture of at most 256 by 256 pixels can need of the file at `path` (at most
// kMaxBmpFileBytes): its head first, then, only when the headers describe a picture that can be
// loaded, the rest up to the end of its last pixel row (the bytes after it are never used). A file
// whose headers claim more (65535 by 65535 pixels) costs its head only and is then refused by its
// headers. Refuses as ReadWholeFile does.
bool ReadBmpFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  uint64_t file_size = 0;
  // Only the head is read at first. When file_size equals what was read, a small file is already
  // complete.
  if (!ReadFileStart(path, kBmpHeadBytes, bytes, file_size, error, kMaxBmpFileBytes)) return false;
  if (bytes.size() == file_size) return true;
  BmpHeader h;
  std::string reason;
  // A head that fails to parse returns true with the head only; the later check or decode then
  // refuses it with its own reason.
  if (!ParseBmpHeader(bytes.data(), bytes.size(), h, reason)) return true;  // refused by its headers
  if (h.width > kMaxTextureSize || h.height > kMaxTextureSize) return true;
  // The row stride is rounded up to 4 bytes: width 100 at 24 bits gives (2400 + 31) / 32 × 4 = 300
  // bytes.
  const uint64_t stride = (uint64_t(h.width) * h.bits_per_pixel + 31) / 32 * 4;
  // This is the end of the last pixel row: 256 by 256 at 24 bits with offset 54 gives 54 + 768 ×
  // 256 = 196 662.
  const uint64_t end = uint64_t(h.pixel_offset) + stride * uint64_t(h.height);
  if (end <= bytes.size()) return true;
  // A second ReadFileStart takes the file's first `end` bytes, still under the kMaxBmpFileBytes
  // cap.
  return ReadFileStart(path, end, bytes, file_size, error, kMaxBmpFileBytes);
}

}  // namespace

AddTextureResult AddTextureSlot(mapping_lib& maps) {
  AddTextureResult r;
  if (maps.texture_count >= kMaxTextures) {
    r.count = maps.texture_count;
    r.message = Say("The project already has ", kMaxTextures,
                    " textures, the most it can hold; no texture was added.");
    return r;
  }
  r.added = true;
  r.count = ++maps.texture_count;
  return r;
}

int32_t PreviousTexture(mapping_lib& maps) {
  if (maps.current_texture > 0) --maps.current_texture;
  return maps.current_texture;
}

int32_t NextTexture(mapping_lib& maps) {
  // With texture_count 0 the bound is −1, so the index never moves.
  if (maps.current_texture < maps.texture_count - 1) ++maps.current_texture;
  return maps.current_texture;
}

EditResult SetTextureName(mapping_lib& maps, const std::string& name) {
  const int t = maps.current_texture;
  // Indices outside the arrays and unchanged names report no change.
  if (t < 0 || t >= kMaxTextures || maps.texture_name[t] == name) return EditResult::Changed(false);
  maps.texture_name[t] = name;
  // A slot beyond the count is not part of the document: its name is not saved.
  return EditResult::Changed(t < maps.texture_count);
}

TextureSlotView DescribeCurrentTexture(const mapping_lib& maps) {
  TextureSlotView v;
  const int t = maps.current_texture;
  v.index = t;
  v.count = maps.texture_count;
  // For an index outside the arrays, every field except index and count keeps its default.
  if (t < 0 || t >= kMaxTextures) return v;
  v.name = maps.texture_name[t];
  v.width = maps.texture_width[t];
  v.height = maps.texture_height[t];
  v.kind = maps.texture_kind[t];
  v.has_image = v.width > 0;
  v.environment_size = v.width == kMaxTextureSize && v.height == kMaxTextureSize;
  // These flags rely on kind values rising from empty to image to masked.
  v.image_loaded = v.kind > kTextureEmpty;
  v.masked = v.kind > kTextureImage;
  return v;
}

const uint8_t* TexturePixels(const mapping_lib& maps, int t) {
  if (t < 0 || t >= kMaxTextures || maps.texture_width[t] <= 0 || maps.texture_height[t] <= 0)
    return nullptr;
  const std::vector<uint8_t>& px = maps.pixel_data[t];
  // The result is null unless the block holds 3 bytes per texel: a 2 by 2 slot needs 12.
  return px.size() >= 3 * Texels(maps, t) ? px.data() : nullptr;
}

const uint8_t* TextureMask(const mapping_lib& maps, int t) {
  if (t < 0 || t >= kMaxTextures || maps.texture_width[t] <= 0 || maps.texture_height[t] <= 0)
    return nullptr;
  const std::vector<uint8_t>& mk = maps.mask_data[t];
  return mk.size() >= Texels(maps, t) ? mk.data() : nullptr;
}

BitmapVerdict CheckBitmap(const uint8_t* data, size_t size, int32_t purpose, int32_t slot_width,
                          int32_t slot_height) {
  BitmapVerdict v;
  BmpHeader h;
  // On a parse failure, described stays false and ParseBmpHeader supplies the refusal.
  if (!ParseBmpHeader(data, size, h, v.refusal)) return v;
  v.described = true;
  v.width = h.width;
  v.height = h.height;
  v.depth_text = BmpDepthText(h.bits_per_pixel);
  const int wanted = WantedBits(purpose);
  if (wanted == 0) {
    v.refusal = Say("no picture is wanted (purpose ", purpose, ")");
    return v;
  }
  v.refusal = CheckBmp(h, size, wanted);
  // The mask size is compared only when CheckBmp found nothing, so a single refusal is reported.
  if (v.refusal.empty() && purpose == kPurposeMask)
    v.refusal = MaskSizeRefusal(h.width, h.height, slot_width, slot_height);
  v.ok_enabled = v.refusal.empty();
  return v;
}

BitmapVerdict CheckBitmapFile(const std::string& path, const mapping_lib& maps) {
  std::vector<uint8_t> bytes;
  std::string error;
  BitmapVerdict v;
  if (!ReadBmpFile(path, bytes, error)) {
    v.refusal = error;
    return v;
  }
  const int t = maps.current_texture;
  const bool slot = t >= 0 && t < kMaxTextures;
  // Outside the arrays the slot size is 0 by 0, so a mask is refused for lack of an image.
  v = CheckBitmap(bytes.data(), bytes.size(), maps.bitmap_dialog_purpose,
                  slot ? maps.texture_width[t] : 0, slot ? maps.texture_height[t] : 0);
  if (!v.refusal.empty()) v.refusal = Say(path, ": ", v.refusal);
  return v;
}

BitmapLoadResult LoadPictureIntoSlot(mapping_lib& maps, int t, int32_t purpose,
                                     const BmpPicture& picture) {
  BitmapLoadResult r;
  if (!SlotInUse(maps, t)) {
    r.error = NoSlot(maps, t);
    return r;
  }
  const int wanted = WantedBits(purpose);
  const int w = picture.width, h = picture.height;
  // The byte count must equal width × height × bytes per pixel: a 4 by 2 mask needs 8 bytes, a 4
  // by 2 image 24.
  if (wanted == 0 || picture.bits_per_pixel != wanted || w <= 0 || h <= 0 ||
      w > kMaxTextureSize || h > kMaxTextureSize ||
      picture.pixels.size() != size_t(w) * size_t(h) * size_t(wanted / 8)) {
    r.error = Say("the picture (", w, " by ", h, ", ", picture.bits_per_pixel,
                  " bits per pixel) cannot be loaded for purpose ", purpose);
    return r;
  }
  if (purpose == kPurposeImage) {
    maps.texture_width[t] = w;
    maps.texture_height[t] = h;
    maps.texture_kind[t] = kTextureImage;
    maps.pixel_data[t] = picture.pixels;
    std::vector<uint8_t>& mask = maps.mask_data[t];
    // A mask of the old size no longer matches the new image. Swapping it with an empty vector
    // gives its memory back. A mask of the same size is kept, though the kind drops to image.
    if (!mask.empty() && mask.size() != Texels(maps, t)) {
      std::vector<uint8_t>().swap(mask);
      r.mask_released = true;
    }
    r.shown_kind = kTextureImage;
  } else {
    // The mask is checked against the slot's current image before anything is stored, so a refused
    // mask leaves the slot as it was.
    r.error = MaskSizeRefusal(w, h, maps.texture_width[t], maps.texture_height[t]);
    if (!r.error.empty()) return r;
    maps.mask_data[t] = picture.pixels;
    maps.texture_kind[t] = kTextureMasked;
    r.shown_kind = kTextureMasked;
  }
  r.ok = true;
  r.shown_width = w;
  r.shown_height = h;
  return r;
}

BitmapLoadResult LoadBitmapFile(mapping_lib& maps, int t, int32_t purpose, const std::string& path) {
  BitmapLoadResult r;
  if (!SlotInUse(maps, t)) {
    r.error = NoSlot(maps, t);
    return r;
  }
  const int wanted = WantedBits(purpose);
  if (wanted == 0) {
    r.error = Say("no picture is wanted (purpose ", purpose, ")");
    return r;
  }
  std::vector<uint8_t> bytes;
  if (!ReadBmpFile(path, bytes, r.error)) return r;
  BmpPicture picture;
  if (!DecodeBmp(bytes, wanted, picture, r.error)) {
    r.error = Say(path, ": ", r.error);
    return r;
  }
  r = LoadPictureIntoSlot(maps, t, purpose, picture);
  // Only LoadPictureIntoSlot's refusal lacks the file name, so the path is prefixed here.
  if (!r.ok) r.error = Say(path, ": ", r.error);
  return r;
}

BitmapLoadResult AcceptBitmapFile(mapping_lib& maps, const std::string& path) {
  return LoadBitmapFile(maps, maps.current_texture, maps.bitmap_dialog_purpose, path);
}

BitmapLoadResult RemoveTextureImage(mapping_lib& maps) {
  BitmapLoadResult r;
  const int t = maps.current_texture;
  if (!SlotInUse(maps, t)) {
    r.error = NoSlot(maps, t);
    return r;
  }
  maps.texture_width[t] = 0;
  maps.texture_height[t] = 0;
  // The kind and the mask block are left alone, so shown_kind reports the kind the slot keeps.
  std::vector<uint8_t>().swap(maps.pixel_data[t]);
  r.ok = true;
  r.shown_kind = maps.texture_kind[t];
  return r;
}

}  // namespace kyr
