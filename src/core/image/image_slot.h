#pragma once
// Putting decoded pictures into texture slots: the bitmap dialog, kyr-tool add-texture and the
// mesh imports all go through these, so a texture loads the same way wherever it comes from.
// BMP files keep their own reader and rules (texture/texture_slots.h); the functions here hand
// them over to it.

#include <string>

#include "image/image_decode.h"
#include "image/image_fit.h"
#include "model/project_model.h"
#include "texture/texture_slots.h"

namespace kyr {

// Loads a decoded picture of at most 256 by 256 pixels into slot t (below the texture count).
//  - purpose kPurposeImage: the slot's pixels are the picture's colours (stored blue, green,
//    red); a picture with alpha also fills the slot's mask from its alpha and the kind becomes 2,
//    otherwise the kind becomes 1 as with a 24-bit BMP.
//  - purpose kPurposeMask: the mask is the picture's alpha when it has alpha, else the grey value
//    of its colours; it must have the size of the slot's image. The kind becomes 2.
// When the picture does not fit the purpose or the slot, `ok` is false, `error` says why (no file
// name) and nothing changes.
BitmapLoadResult LoadImageIntoSlot(mapping_lib& maps, int t, int32_t purpose, const RgbaImage& image);

// What to do with a picture larger than 256 by 256.
enum class FitPolicy { Refuse, Fit };

// The dialog's verdict on a clicked file of any format, and what "OK" will have to ask.
struct TextureFileVerdict {
  BitmapVerdict verdict;     // labels and "OK" as for a BMP; refusal starts with the path
  ImageFormat format = ImageFormat::Unknown;
  bool needs_fit = false;    // larger than 256 by 256: "OK" asks before scaling to fit_size
  FitSize fit_size;          // the size the picture gets in the slot
  bool alpha_fills_mask = false;  // purpose 1 with a picture with alpha: its alpha becomes the mask
};

// The click in the file list: reads and judges `path` for maps.bitmap_dialog_purpose and the
// current slot. A BMP is judged by its own rules (CheckBitmapFile); any other picture is decoded.
TextureFileVerdict CheckTextureFile(const std::string& path, const mapping_lib& maps);

// Reads `path` (BMP, PNG, JPEG, TGA or GIF, told by its bytes) and loads it into slot t for
// `purpose`. A picture larger than 256 by 256 is refused under FitPolicy::Refuse (the error names
// its size and the size it would get) and shrunk with FitImageToSlot under FitPolicy::Fit.
// Errors are "<path>: <reason>"; a refusal changes nothing.
BitmapLoadResult LoadTextureFile(mapping_lib& maps, int t, int32_t purpose, const std::string& path,
                                 FitPolicy fit);

}  // namespace kyr
