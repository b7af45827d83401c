#pragma once
// Putting decoded pictures into texture slots: the bitmap dialog, kyr-tool add-texture and the
// mesh imports all go through these, so a texture loads the same way wherever it comes from.
// A BMP that the classic BMP reader takes for the purpose (an uncompressed 24-bit image or 8-bit
// mask of at most 256 by 256, texture/texture_slots.h) is read by it as before, the mask from its
// stored palette indices; every other BMP (other depths, RLE, bit fields, larger pictures, …) goes
// the road of the other formats: decoded (gdk-pixbuf), converted and scaled to fit.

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

// What to do with a picture the slot cannot take as it is: one larger than 256 by 256, or a BMP
// whose pixels must be converted (see TextureFileVerdict::conversion). Fit scales and converts.
enum class FitPolicy { Refuse, Fit };

// The dialog's verdict on a clicked file of any format, and what "OK" will have to ask.
struct TextureFileVerdict {
  BitmapVerdict verdict;     // labels and "OK" as for a BMP; refusal starts with the path
  ImageFormat format = ImageFormat::Unknown;
  bool needs_fit = false;    // larger than 256 by 256: "OK" asks before scaling to fit_size
  FitSize fit_size;          // the size the picture gets in the slot
  bool alpha_fills_mask = false;  // purpose 1 with a picture with alpha: its alpha becomes the mask
  // A BMP the classic reader does not take, whose pixels are converted for the purpose: what the
  // file has ("8 bits per pixel", "4 bits per pixel, compressed (RLE4)", "16 bits per pixel in
  // bit fields"), and what it becomes ("a 24-bit picture", "an 8-bit mask"). Empty for every
  // other file, and for a BMP whose pixels go in as they are (only scaled, if at all).
  std::string conversion;
  std::string converted_to;
};

// What "OK" asks before it loads the picked file `name` (a file name) with FitPolicy::Fit, or empty
// when the file needs neither converting nor scaling:
//   "sydney.bmp has 8 bits per pixel and is 308 by 193 pixels, larger than 256 by 256. Load it as
//    a 24-bit picture of 256 by 160 pixels?"   (conversion, with scaling if needed)
//   "The picture is 320 by 240 pixels, larger than 256 by 256. Scale it to 256 by 192 pixels?"
std::string LoadQuestion(const std::string& name, const TextureFileVerdict& verdict);
// What the dialog says on the pick of such a file: "The picture has 8 bits per pixel; "OK" offers
// to load it as a 24-bit picture." or "The picture is larger than 256 by 256; "OK" offers to scale
// it to 256 by 192."; empty when it needs neither.
std::string LoadNote(const TextureFileVerdict& verdict);

// The click in the file list: reads and judges `path` for maps.bitmap_dialog_purpose and the
// current slot. A BMP the classic reader takes is judged by its rules (CheckBitmap); any other
// picture is decoded. A refused BMP whose headers were read still shows their figures.
TextureFileVerdict CheckTextureFile(const std::string& path, const mapping_lib& maps);

// Reads `path` (BMP, PNG, JPEG, TGA or GIF, told by its bytes) and loads it into slot t for
// `purpose`. A picture larger than 256 by 256, or a BMP whose pixels must be converted, is refused
// under FitPolicy::Refuse (needs_fit, needs_conversion; the error names its size and the size it
// would get, or its kind and what it would become) and loaded shrunk with FitImageToSlot and
// converted under FitPolicy::Fit. Errors are "<path>: <reason>"; a refusal changes nothing.
BitmapLoadResult LoadTextureFile(mapping_lib& maps, int t, int32_t purpose, const std::string& path,
                                 FitPolicy fit);

}  // namespace kyr
