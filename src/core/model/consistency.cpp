/*
 * Checks a Project against the rules of consistency.h and collects one message per broken rule
 * rather than stopping at the first. CheckConsistency validates the object and texture counts
 * first, since every slot check depends on them. It then checks each object below the count with
 * CheckObject and requires every slot beyond it to be empty. The texture slots get the same
 * treatment, and the current object and current texture are checked last.
 */
#include "model/consistency.h"

#include "io/message.h"

namespace kyr {
namespace {

void CheckObject(const object_lib& objects, int o, std::vector<std::string>& errors) {
  const int n = objects.vertex_count[o];
  const int f = objects.face_count[o];
  const int frames = objects.frame_count[o];
  if (n < 0 || n > kMaxVertices) errors.push_back(Say("object ", o, " has ", n, " vertices"));
  if (f < 0 || f > kMaxFaces) errors.push_back(Say("object ", o, " has ", f, " faces"));
  if (frames < 0 || frames > kMaxFrames)
    errors.push_back(Say("object ", o, " has ", frames, " frames"));
  // Corner indices are read only when the face array holds the face count, so a short array is
  // reported instead of read past its end.
  if (f > 0 && objects.face_array[o].size() < static_cast<size_t>(f))
    errors.push_back(Say("object ", o, " has ", f, " faces but its face array holds ",
                         objects.face_array[o].size()));
  else
    for (int i = 0; i < f; ++i)
      for (int c = 0; c < 3; ++c) {
        const int v = objects.face_array[o][i].corner(c);
        if (v < 0 || v >= n)
          errors.push_back(Say("object ", o, " face ", i, " uses vertex ", v, ", the object has ", n));
      }
  // All kMaxFrames slots are scanned, not only those below the frame count, so stray data in a
  // slot past the count is caught.
  for (int fr = 0; fr < kMaxFrames; ++fr) {
    const VertexBlock& block = objects.vertex_block[o][fr];
    if (block.empty()) continue;
    if (fr >= frames)
      errors.push_back(Say("object ", o, " frame ", fr, " has data beyond the frame count ", frames));
    else if (block.size() != 2 * static_cast<size_t>(n))
      errors.push_back(Say("object ", o, " frame ", fr, " holds ", block.size(),
                           " triples, not ", 2 * n));
  }
  const int cf = objects.current_frame[o];
  // Using max(frames, 1) lets an object with no frames keep current frame 0.
  if (cf < 0 || cf >= std::max(frames, 1))
    errors.push_back(Say("object ", o, " current frame ", cf, " of ", frames));
  const int rate = objects.animation_rate[o];
  if (rate < kMinAnimationRate || rate > kMaxAnimationRate)
    errors.push_back(Say("object ", o, " animation rate ", rate, " frames per second"));
}

// A slot counts as empty only in the state ClearObjectSlot leaves it in; the name and the current
// frame are not checked here.
bool ObjectSlotEmpty(const object_lib& objects, int o) {
  if (objects.frame_count[o] != 0 || objects.vertex_count[o] != 0 || objects.face_count[o] != 0 ||
      objects.animation_rate[o] != kDefaultAnimationRate || !objects.face_array[o].empty())
    return false;
  for (const VertexBlock& block : objects.vertex_block[o])
    if (!block.empty()) return false;
  return true;
}

}  // namespace

std::vector<std::string> CheckConsistency(const mapping_lib& maps, const object_lib& objects) {
  std::vector<std::string> errors;
  const int m = objects.object_count;
  const int t = maps.texture_count;
  // A bad count ends the check at once, because the per-slot loops below compare every slot
  // against it.
  if (m < 0 || m > kMaxObjects) {
    errors.push_back(Say("object count ", m));
    return errors;
  }
  if (t < 0 || t > kMaxTextures) {
    errors.push_back(Say("texture count ", t));
    return errors;
  }
  for (int o = 0; o < kMaxObjects; ++o) {
    if (o < m)
      CheckObject(objects, o, errors);
    else if (!ObjectSlotEmpty(objects, o))
      errors.push_back(Say("object slot ", o, " beyond the count ", m, " is not empty"));
  }
  for (int i = 0; i < kMaxTextures; ++i) {
    const int kind = maps.texture_kind[i];
    const int w = maps.texture_width[i], h = maps.texture_height[i];
    const size_t px = maps.pixel_data[i].size(), mk = maps.mask_data[i].size();
    // Slots beyond the count and kind-0 slots below it both need kind 0 and sizes 0; only slots
    // beyond the count must also hold no pixel or mask bytes.
    if (i >= t || kind == kTextureEmpty) {
      if (kind != kTextureEmpty || w != 0 || h != 0 || (i >= t && (px != 0 || mk != 0)))
        errors.push_back(Say("texture slot ", i, " should be empty"));
      continue;
    }
    if (kind != kTextureImage && kind != kTextureMasked) {
      errors.push_back(Say("texture ", i, " has kind ", kind));
      continue;
    }
    // An image slot emptied by "None" keeps its kind with width and height 0.
    if (w < 0 || w > kMaxTextureSize || h < 0 || h > kMaxTextureSize) {
      errors.push_back(Say("texture ", i, " is ", w, " by ", h));
      continue;
    }
    // Only too few bytes is an error and extra bytes pass; for example, a 64 by 32 image needs at
    // least 6144 pixel bytes.
    if (px < static_cast<size_t>(w) * h * 3)
      errors.push_back(Say("texture ", i, " holds ", px, " pixel bytes, not ", w * h * 3));
    if (kind == kTextureMasked && mk < static_cast<size_t>(w) * h)
      errors.push_back(Say("texture ", i, " holds ", mk, " mask bytes, not ", w * h));
  }
  // With no objects or no textures, the current index must be 0.
  if (objects.current_object < 0 || objects.current_object >= std::max(m, 1))
    errors.push_back(Say("current object ", objects.current_object, " of ", m));
  if (maps.current_texture < 0 || maps.current_texture >= std::max(t, 1))
    errors.push_back(Say("current texture ", maps.current_texture, " of ", t));
  return errors;
}

}  // namespace kyr
