#pragma once
// The texture slots of the material menu and the bitmap dialog: adding slots, stepping between
// them, naming them, and filling the current slot with an image (24-bit BMP) or a transparency
// mask (8-bit BMP). The windows call these and show what they return; kyr-tool and the tests call
// the same functions.
//
// Rules kept here so that no reader of a slot leaves its blocks:
//  - a mask is loaded only when its size equals the slot's image size;
//  - loading an image sets the kind to 1; a mask block of another size than the new image is
//    released at once (the slot no longer counts as masked, so nothing is lost);
//  - "None" releases the image and sets the size to 0 by 0, keeping the kind and the mask block:
//    every reader takes width × height texels, which is then none.
// A refused file changes nothing.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "edit/edit_result.h"
#include "model/project_model.h"
#include "texture/bmp_reader.h"

namespace kyr {

// The bitmap dialog's purpose (mapping_lib::bitmap_dialog_purpose).
enum BitmapPurpose : int32_t { kPurposeImage = 1, kPurposeMask = 2 };

// The bits per pixel the classic BMP reader reads for a purpose: kImageBits, kMaskBits, or 0 for
// any other purpose.
int WantedBits(int32_t purpose);

// ---- material menu ------------------------------------------------------------------------

struct AddTextureResult {
  bool added = false;
  int32_t count = 0;     // Label4: the texture count after the call
  std::string message;   // why nothing was added; empty when added
};

// "Add": one more slot in use; the current index stays. At 256 slots nothing changes and
// `message` says why.
AddTextureResult AddTextureSlot(mapping_lib& maps);

// "Prev" and "Next": one step toward slot 0 or the last slot in use, never past them. With no slot
// in use the index stays 0. Return the current index; the menu then runs the slot refresh.
int32_t PreviousTexture(mapping_lib& maps);
int32_t NextTexture(mapping_lib& maps);

// Edit1's change: the whole text becomes the current slot's name. Unchanged when it is the name
// already, or when the slot is beyond the texture count (such a name is not saved).
EditResult SetTextureName(mapping_lib& maps, const std::string& name);

// What the slot refresh shows for the current slot.
struct TextureSlotView {
  int32_t index = 0;      // Label2
  int32_t count = 0;      // Label4
  std::string name;       // Edit1
  int32_t width = 0;      // Label5
  int32_t height = 0;     // Label6
  int32_t kind = 0;
  bool has_image = false;         // width above 0; otherwise hide the material view, "Close" down
  bool environment_size = false;  // 256 by 256: environment "Apply" when faces are selected
  bool image_loaded = false;      // kind above 0: "Mask" load and the view button "Map" enabled
  bool masked = false;            // kind above 1: the view buttons "Mask" and "Render" enabled
};
TextureSlotView DescribeCurrentTexture(const mapping_lib& maps);

// The blocks a renderer or the material view may read for slot t: the pixel data (3 × width ×
// height bytes) and the mask (width × height bytes), or null when the slot has no pixels or the
// block is smaller than its size needs. The mask is returned whatever the kind; callers that
// blend check the kind themselves.
const uint8_t* TexturePixels(const mapping_lib& maps, int t);
const uint8_t* TextureMask(const mapping_lib& maps, int t);

// ---- bitmap dialog ------------------------------------------------------------------------

// The dialog's verdict on a clicked file.
struct BitmapVerdict {
  // The headers were read: width, height and depth_text are to be shown. When false the file is
  // not a picture the program can read (refusal says why); the labels may keep their texts, and
  // "OK" is disabled.
  bool described = false;
  int32_t width = 0;       // Label2 beside "X:"
  int32_t height = 0;      // Label3 beside "Y:"
  std::string depth_text;  // Label1: "8 bits ( invalid )", "16 bits ( invalid )", "24 bits ", "Unknown"
  bool ok_enabled = false; // "OK"
  std::string refusal;     // empty when "OK" is enabled; otherwise the reason, for the dialog
};

// The verdict for file bytes: `purpose` 1 needs an uncompressed 24-bit picture, 2 an uncompressed
// 8-bit one of exactly slot_width by slot_height pixels; both at most 256 by 256. The refusal
// has no file name.
BitmapVerdict CheckBitmap(const uint8_t* data, size_t size, int32_t purpose, int32_t slot_width,
                          int32_t slot_height);

// The click in the file list: reads `path` and judges it for maps.bitmap_dialog_purpose and the
// current slot. A refusal starts with the path: "<path>: <reason>".
BitmapVerdict CheckBitmapFile(const std::string& path, const mapping_lib& maps);

// Why a mask of w × h pixels cannot go with a slot image of slot_w × slot_h pixels (the slot has no
// image, or the sizes differ); empty when it can.
std::string MaskSizeRefusal(int w, int h, int slot_w, int slot_h);

// What the menu shows after "OK" or "None".
struct BitmapLoadResult {
  bool ok = false;
  std::string error;          // "<path>: <reason>" when !ok; the slot is then unchanged
  int32_t shown_width = 0;    // Label5 (an image: the slot's new width; a mask: the mask's)
  int32_t shown_height = 0;   // Label6
  int32_t shown_kind = 0;     // Label13 after "OK": 1 or 2 ("None" leaves Label13 alone)
  bool mask_released = false; // an image of another size released the slot's old mask block
  bool needs_fit = false;     // refused for its size: scaled to fit it would load
  bool needs_conversion = false;  // refused for its kind (a BMP the classic reader does not
                                  // take): converted it would load
};

// Loads a decoded picture into slot t (below the texture count): an image (24 bits) or a mask
// (8 bits, of the slot's size). When the picture does not fit the purpose or the slot, `ok` is
// false, `error` says why (no file name) and nothing changes.
BitmapLoadResult LoadPictureIntoSlot(mapping_lib& maps, int t, int32_t purpose,
                                     const BmpPicture& picture);

// Reads `path` and loads it into slot t for `purpose`, checking the file again (it may have
// changed since it was clicked). Used by "OK" and by kyr-tool.
BitmapLoadResult LoadBitmapFile(mapping_lib& maps, int t, int32_t purpose, const std::string& path);

// "OK": LoadBitmapFile into the current slot for maps.bitmap_dialog_purpose.
BitmapLoadResult AcceptBitmapFile(mapping_lib& maps, const std::string& path);

// "None", for either purpose: the current slot's image is released and its size becomes 0 by 0;
// kind and mask block stay. shown_width and shown_height are 0.
BitmapLoadResult RemoveTextureImage(mapping_lib& maps);

}  // namespace kyr
