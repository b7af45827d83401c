#pragma once
// The object menu's "Edit" page beyond adding: "Delete" (object), "Insert" (frames), the
// "Animated" playback with "-" and "+", and the material menu's "delete" (texture slot). The
// slot moves they rest on are public, so that undo can put a deleted object or texture back
// exactly where it was.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "edit/edit_result.h"
#include "model/project_model.h"

namespace kyr {

// ---- objects and frames ---------------------------------------------------------------------

// Everything object slot o holds, moved out of the records whole.
struct ObjectSlot {
  int32_t frame_count = 0;
  int32_t current_frame = 0;
  int32_t animation_rate = kDefaultAnimationRate;
  int32_t vertex_count = 0;
  int32_t face_count = 0;
  std::array<VertexBlock, kMaxFrames> frames;
  FaceArray faces;
  std::string name;
};

// Moves object o (below the object count) out of the records: the objects after it move down one
// slot, the slot that frees at the end is emptied, and the count drops by one. The current object
// is not touched.
ObjectSlot RemoveObjectSlot(object_lib& objects, int o);

// The reverse: the objects from o on move up one slot and `slot` fills slot o; the count grows by
// one. o must lie in 0 … object count and the count must be below 256.
void InsertObjectSlot(object_lib& objects, int o, ObjectSlot&& slot);

// "Delete" (object): removes object o. The objects after it move down one slot, so object o + 1
// becomes object o. The current object keeps showing the same object when it came after o, and is
// brought into 0 … count − 1 (0 when none is left). Refused, unchanged, when o is not an object.
EditResult DeleteObject(object_lib& objects, int o);

// "Insert" (frames): `number` (1 or more) undefined frames go before the current frame of object
// o, as AddFrames adds them at the end; the frames from the current one on move up by `number`,
// and the current frame moves with them, so it still shows the same frame. An object without
// frames gets `number` frames, the current one being frame 0. Refused, unchanged, as AddFrames
// refuses (no such object, a number below 1, more than 256 frames).
EditResult InsertFrames(object_lib& objects, int o, int number);

// ---- "Animated" ----------------------------------------------------------------------------

// The rate limits (kMinAnimationRate … kMaxAnimationRate, frames per second, shown in Label30)
// are in model/limits.h: each object keeps its own rate (object_lib::animation_rate).

// A rate brought into 1 … 30 frames per second ("-" and "+" step it by one).
int ClampAnimationRate(int fps);

// "-" and "+": object o's animation rate becomes `fps`, clamped into 1 … 30. Unchanged (no
// change reported) when it is that already; refused, unchanged, when o is not an object.
EditResult SetAnimationRate(object_lib& objects, int o, int fps);

// Milliseconds between two frames at `fps` (clamped first), rounded to the nearest.
int AnimationInterval(int fps);

// Whether frame f of object o holds vertex data (frames added and not yet defined do not).
bool FrameDefined(const object_lib& objects, int o, int f);

// The frame the animation shows after frame f of object o: the next defined frame after f,
// wrapping past the last frame to frame 0; f itself when it is the only defined frame; −1 when o
// is not an object or none of its frames is defined. f may be any frame number (also an
// undefined frame or one out of range: the search starts after it).
int NextDefinedFrame(const object_lib& objects, int o, int f);

// ---- texture slots -------------------------------------------------------------------------

// Everything texture slot t holds.
struct TextureSlot {
  int32_t kind = kTextureEmpty;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> mask;
  std::string name;
};

// Moves slot t (below the texture count) out: the slots after it move down one, the slot freed
// at the end is emptied, the count drops by one. Faces and the current slot are not touched.
TextureSlot RemoveTextureSlot(mapping_lib& maps, int t);

// The reverse: the slots from t on move up one and `slot` fills slot t; the count grows by one.
// t must lie in 0 … texture count and the count must be below 256.
void InsertTextureSlot(mapping_lib& maps, int t, TextureSlot&& slot);

// Whether a face uses slot t as the renderer reads it: textured (shading kind 1) with word 11 = t,
// or environment mapping on (word 23) with word 22 = t.
bool FaceUsesTexture(const Face& face, int t);

// The faces of all objects that use slot t (each counted once), for the question before "delete".
int FacesUsingTexture(const object_lib& objects, int t);

// The material menu's "delete": removes slot t. The slots after it move down one; the current
// slot keeps showing the same slot when it came after t and is brought into 0 … count − 1. Faces
// of every object follow, so each still shows the same picture:
//  - a textured face on slot t becomes a flat face in its corner-0 colour (shading kind 0), opaque
//    (its transparency came from the slot's mask); its other words stay;
//  - a face with environment mapping on slot t loses it (words 22 and 23 become 0) and keeps its
//    colours;
//  - word 11 or word 22 naming a slot after t (up to 255) drops by one.
// Refused, unchanged, when t is not a slot in use.
EditResult DeleteTextureSlot(mapping_lib& maps, object_lib& objects, int t);

}  // namespace kyr
