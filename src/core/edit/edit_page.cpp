/*
 * Deletes objects and texture slots, inserts frames and supplies the animation helpers. Objects
 * and textures live in parallel fixed arrays indexed by slot. Removing or inserting a slot
 * therefore shifts every field of each later slot by one, using MoveObjectSlot or MoveTextureSlot,
 * which move the vectors and strings and clear the slot they leave. DeleteObject and
 * DeleteTextureSlot add the bookkeeping around those shifts: the current index follows its slot,
 * and for textures every face's slot words are renumbered first.
 */
#include "edit/edit_page.h"

#include <algorithm>
#include <cmath>

#include "edit/objects.h"
#include "io/message.h"

namespace kyr {
namespace {

bool IsObject(const object_lib& objects, int o) { return o >= 0 && o < objects.object_count; }

// A count of 0 or less gives 0, never −1. For example, value 5 with count 3 gives 2.
int InRange(int value, int count) { return std::clamp(value, 0, std::max(count, 1) - 1); }

// The faces of object o that the renderer and the face edits read.
int UsedFaces(const object_lib& objects, int o) {
  // The smaller of the recorded count and the array's real size is used, so a count larger than
  // the array never reads past its end; a negative count gives 0.
  return std::clamp(
      std::min<int>(objects.face_count[o], static_cast<int>(objects.face_array[o].size())), 0,
      kMaxFaces);
}

// Only the low byte of the shading-kind and environment words is compared, so their high byte is
// ignored.
uint8_t LowByte(int16_t v) { return static_cast<uint8_t>(v); }

// Moves slot `from` of object table into slot `to` (the source is left empty).
void MoveObjectSlot(object_lib& objects, int from, int to) {
  objects.frame_count[to] = objects.frame_count[from];
  objects.current_frame[to] = objects.current_frame[from];
  objects.animation_rate[to] = objects.animation_rate[from];
  objects.vertex_count[to] = objects.vertex_count[from];
  objects.face_count[to] = objects.face_count[from];
  objects.vertex_block[to] = std::move(objects.vertex_block[from]);
  objects.face_array[to] = std::move(objects.face_array[from]);
  objects.object_name[to] = std::move(objects.object_name[from]);
  // Each move clears its source, so after a shift only the slot vacated at the end remains empty.
  ClearObjectSlot(objects, from);
}

void MoveTextureSlot(mapping_lib& maps, int from, int to) {
  maps.texture_kind[to] = maps.texture_kind[from];
  maps.texture_width[to] = maps.texture_width[from];
  maps.texture_height[to] = maps.texture_height[from];
  maps.pixel_data[to] = std::move(maps.pixel_data[from]);
  maps.mask_data[to] = std::move(maps.mask_data[from]);
  maps.texture_name[to] = std::move(maps.texture_name[from]);
  ClearTextureSlot(maps, from);
}

// Word 11 or 22 after slot t is gone: slots after t move down one; other values stay.
int16_t Renumbered(int16_t slot, int t) {
  // Deleting slot 3 turns 5 into 4 and leaves 3 and 2 as they are; negative values and values at
  // or above kMaxTextures also stay.
  return slot > t && slot < kMaxTextures ? static_cast<int16_t>(slot - 1) : slot;
}

}  // namespace

ObjectSlot RemoveObjectSlot(object_lib& objects, int o) {
  ObjectSlot slot;
  slot.frame_count = objects.frame_count[o];
  slot.current_frame = objects.current_frame[o];
  slot.animation_rate = objects.animation_rate[o];
  slot.vertex_count = objects.vertex_count[o];
  slot.face_count = objects.face_count[o];
  slot.frames = std::move(objects.vertex_block[o]);
  slot.faces = std::move(objects.face_array[o]);
  slot.name = std::move(objects.object_name[o]);
  ClearObjectSlot(objects, o);
  // No bounds check is made: o must already be below object_count.
  for (int i = o + 1; i < objects.object_count; ++i) MoveObjectSlot(objects, i, i - 1);
  --objects.object_count;
  return slot;
}

void InsertObjectSlot(object_lib& objects, int o, ObjectSlot&& slot) {
  // The loop runs from the top down, so each slot moves into a place already vacated. It starts by
  // writing slot object_count, so the tables need room for one more object.
  for (int i = objects.object_count; i > o; --i) MoveObjectSlot(objects, i - 1, i);
  objects.frame_count[o] = slot.frame_count;
  objects.current_frame[o] = slot.current_frame;
  objects.animation_rate[o] = slot.animation_rate;
  objects.vertex_count[o] = slot.vertex_count;
  objects.face_count[o] = slot.face_count;
  objects.vertex_block[o] = std::move(slot.frames);
  objects.face_array[o] = std::move(slot.faces);
  objects.object_name[o] = std::move(slot.name);
  ++objects.object_count;
}

EditResult DeleteObject(object_lib& objects, int o) {
  if (!IsObject(objects, o)) return EditResult::Refused(Say("there is no object ", o));
  RemoveObjectSlot(objects, o);
  // Deleting object 2 while object 5 is current makes the index 4, the same object. When the
  // deleted object was the last one and current, InRange pulls the index back.
  if (objects.current_object > o) --objects.current_object;
  objects.current_object = InRange(objects.current_object, objects.object_count);
  return EditResult::Changed(true);
}

EditResult InsertFrames(object_lib& objects, int o, int number) {
  // The old frame count is read before AddFrames grows it, because it marks the end of the frames
  // that must shift.
  const int count = IsObject(objects, o) ? objects.frame_count[o] : 0;
  const EditResult r = AddFrames(objects, o, number);
  if (!r.changed) return r;
  if (count <= 0) {
    objects.current_frame[o] = 0;
    return r;
  }
  const int at = InRange(objects.current_frame[o], count);
  std::array<VertexBlock, kMaxFrames>& frames = objects.vertex_block[o];
  // AddFrames appended `number` empty blocks after `count`. move_backward shifts frames at … count
  // − 1 over them, and the swap leaves the gap empty. For example, 4 frames, current 1, number 2:
  // frames 1–3 move to 3–5, frames 1–2 become empty, and the current frame becomes 3.
  std::move_backward(frames.begin() + at, frames.begin() + count, frames.begin() + count + number);
  for (int i = at; i < at + number; ++i) VertexBlock().swap(frames[i]);
  objects.current_frame[o] = at + number;
  return r;
}

int ClampAnimationRate(int fps) { return std::clamp(fps, kMinAnimationRate, kMaxAnimationRate); }

EditResult SetAnimationRate(object_lib& objects, int o, int fps) {
  if (!IsObject(objects, o)) return EditResult::Refused(Say("there is no object ", o));
  const int rate = ClampAnimationRate(fps);
  const bool changed = objects.animation_rate[o] != rate;
  objects.animation_rate[o] = rate;
  return EditResult::Changed(changed);
}

int AnimationInterval(int fps) {
  const int rate = ClampAnimationRate(fps);
  // Rounds to the nearest millisecond: 30 fps gives 1015 / 30 = 33, and 1 fps gives 1000. The
  // clamp keeps the divisor at 1 or more.
  return (1000 + rate / 2) / rate;
}

bool FrameDefined(const object_lib& objects, int o, int f) {
  return IsObject(objects, o) && f >= 0 && f < std::min(objects.frame_count[o], kMaxFrames) &&
         !objects.vertex_block[o][f].empty();
}

int NextDefinedFrame(const object_lib& objects, int o, int f) {
  if (!IsObject(objects, o)) return -1;
  const int count = std::clamp(objects.frame_count[o], 0, kMaxFrames);
  if (count == 0) return -1;
  // An f outside the frames starts the search from the last frame, so frame 0 is tried first.
  const int from = f >= 0 && f < count ? f : count - 1;
  // k reaches count, so the last candidate is `from` itself. For example, with count 4, f 2 and
  // only frame 0 defined, frame 3 is tried, then frame 0.
  for (int k = 1; k <= count; ++k) {
    const int g = (from + k) % count;
    if (!objects.vertex_block[o][g].empty()) return g;
  }
  return -1;
}

TextureSlot RemoveTextureSlot(mapping_lib& maps, int t) {
  TextureSlot slot;
  slot.kind = maps.texture_kind[t];
  slot.width = maps.texture_width[t];
  slot.height = maps.texture_height[t];
  slot.pixels = std::move(maps.pixel_data[t]);
  slot.mask = std::move(maps.mask_data[t]);
  slot.name = std::move(maps.texture_name[t]);
  ClearTextureSlot(maps, t);
  for (int i = t + 1; i < maps.texture_count; ++i) MoveTextureSlot(maps, i, i - 1);
  --maps.texture_count;
  return slot;
}

void InsertTextureSlot(mapping_lib& maps, int t, TextureSlot&& slot) {
  for (int i = maps.texture_count; i > t; --i) MoveTextureSlot(maps, i - 1, i);
  maps.texture_kind[t] = slot.kind;
  maps.texture_width[t] = slot.width;
  maps.texture_height[t] = slot.height;
  maps.pixel_data[t] = std::move(slot.pixels);
  maps.mask_data[t] = std::move(slot.mask);
  maps.texture_name[t] = std::move(slot.name);
  ++maps.texture_count;
}

bool FaceUsesTexture(const Face& face, int t) {
  return (LowByte(face[kShadingKind]) == kShadeTextured && face[kTextureSlot] == t) ||
         (LowByte(face[kEnvOn]) != 0 && face[kEnvSlot] == t);
}

int FacesUsingTexture(const object_lib& objects, int t) {
  int n = 0;
  for (int o = 0; o < objects.object_count; ++o) {
    const FaceArray& faces = objects.face_array[o];
    for (int i = 0, end = UsedFaces(objects, o); i < end; ++i)
      if (FaceUsesTexture(faces[i], t)) ++n;
  }
  return n;
}

EditResult DeleteTextureSlot(mapping_lib& maps, object_lib& objects, int t) {
  if (t < 0 || t >= maps.texture_count)
    return EditResult::Refused(Say("there is no texture slot ", t, " (the project has ",
                                   maps.texture_count,
                                   maps.texture_count == 1 ? " texture)" : " textures)"));
  // Faces are rewritten before the slot is removed, so the comparisons with t still use the old
  // numbering.
  for (int o = 0; o < objects.object_count; ++o) {
    FaceArray& faces = objects.face_array[o];
    for (int i = 0, end = UsedFaces(objects, o); i < end; ++i) {
      Face& face = faces[i];
      if (LowByte(face[kShadingKind]) == kShadeTextured && face[kTextureSlot] == t) {
        face[kShadingKind] = kShadeFlat;
        face[kTransparent] = 0;
      }
      if (LowByte(face[kEnvOn]) != 0 && face[kEnvSlot] == t) {
        face[kEnvSlot] = 0;
        face[kEnvOn] = 0;
      }
      // Renumbering runs on every used face, whatever its kind. A reset face's word 11 still
      // equals t, and word 22 is 0, so neither is shifted.
      face[kTextureSlot] = Renumbered(face[kTextureSlot], t);
      face[kEnvSlot] = Renumbered(face[kEnvSlot], t);
    }
  }
  RemoveTextureSlot(maps, t);
  // As with objects, a current slot after t follows its texture down by one.
  if (maps.current_texture > t) --maps.current_texture;
  maps.current_texture = InRange(maps.current_texture, maps.texture_count);
  return EditResult::Changed(true);
}

}  // namespace kyr
