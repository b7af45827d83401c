/*
 * Maps texture or environment coordinates onto the selected faces of the current object. Each
 * texture mapping checks the current slot through CurrentSlot and returns its refusal before
 * touching a face. It then hands a per-face lambda to EditSelectedFaces, which counts the faces
 * the lambda accepts and reports a change only where a face's bytes differ. Planar, spherical and
 * cylindrical mapping read the last render and skip faces it cannot read, while box mapping
 * rotates the current frame's vertices itself.
 */
#include "edit/mapping.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "io/message.h"
#include "model/normals.h"
#include "render/transform.h"
#include "render/view_scale.h"

namespace kyr {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Slot {
  int index = 0;
  int width = 0, height = 0;
  bool masked = false;
};

// The current slot when faces can be mapped onto it; otherwise the reason in `refusal`.
Slot CurrentSlot(const mapping_lib& maps, EditResult& refusal) {
  Slot s;
  s.index = maps.current_texture;
  // Width and height stay 0 on this path, so a caller must test the refusal before using the slot.
  if (s.index < 0 || s.index >= kMaxTextures) {
    refusal = EditResult::Refused(Say("There is no texture slot ", s.index, ": nothing was mapped."));
    return s;
  }
  s.width = maps.texture_width[s.index];
  s.height = maps.texture_height[s.index];
  s.masked = maps.texture_kind[s.index] == kTextureMasked;
  // An empty image leaves no texel to map onto; the slot is still returned filled in.
  if (s.width <= 0 || s.height <= 0)
    refusal = EditResult::Refused(Say("Texture ", s.index, " has no image: nothing was mapped."));
  return s;
}

FaceEditResult Refusal(const EditResult& why) {
  FaceEditResult r;
  r.message = why.message;
  return r;
}

void SetTextured(Face& face, const Slot& slot) {
  face[kTextureSlot] = Wrap16(slot.index);
  face[kShadingKind] = kShadeTextured;
}

}  // namespace

FaceEditResult ApplyPlanarMapping(const mapping_lib& maps, object_lib& objects) {
  EditResult refusal;
  const Slot slot = CurrentSlot(maps, refusal);
  if (refusal.refused()) return Refusal(refusal);
  // Screen positions back to the classic picture's offsets from its centre: the classic
  // picture's own integers, or floor((x − W / 2) / s) of another.
  const ViewScale scale =
      ScaleOf(objects.projection_width, objects.projection_height, objects.projection_zoom);
  constexpr int kCentre = kObjectViewSize / 2;
  // Example, classic picture, W = 256: a corner drawn at x = 250 gives 250 − 200 + 128 = 178.
  // Elsewhere floor rather than truncation handles offsets left of the centre: x − centre = −3 at
  // scale 2 gives −2, not −1.
  auto offset = [&](int x, double centre) -> int64_t {
    if (scale.classic) return x - kCentre;
    return static_cast<int64_t>(std::floor((x - centre) / scale.scale));
  };
  const LastRender render(objects);
  // An unreadable face makes the lambda return false before any write, so it is neither counted
  // nor changed.
  return EditSelectedFaces(objects, [&](Face& face) {
    if (!render.Readable(face)) return false;
    for (int k = 0; k < 3; ++k) {
      const Vec16& p = render.Screen(face, k);
      face[kU0 + 2 * k] = Wrap16(offset(p.x, scale.centre_x) + slot.width / 2);
      face[kV0 + 2 * k] = Wrap16(offset(p.y, scale.centre_y) + slot.height / 2);
    }
    SetTextured(face, slot);
    face[kTransparent] = slot.masked ? 1 : 0;
    return true;
  });
}

FaceEditResult ApplySphericalMapping(const mapping_lib& maps, object_lib& objects) {
  EditResult refusal;
  const Slot slot = CurrentSlot(maps, refusal);
  if (refusal.refused()) return Refusal(refusal);
  const LastRender render(objects);
  return EditSelectedFaces(objects, [&](Face& face) {
    if (!render.Readable(face)) return false;
    for (int k = 0; k < 3; ++k) {
      const Vec16& n = render.Normal(face, k);
      // n.y × 0.0078125 is n.y / 128; the clamp keeps asin defined for normals rotated past 128.
      const double sine = std::clamp(n.y * 0.0078125, -1.0, 1.0);
      face[kU0 + 2 * k] = Wrap16(n.x + 128);
      face[kV0 + 2 * k] = Wrap16(static_cast<int64_t>(std::asin(sine) * 81.5) + 128);
    }
    SetTextured(face, slot);
    // Unlike the other mappings, an unmasked slot leaves word 24 as it was.
    if (slot.masked) face[kTransparent] = 1;
    return true;
  });
}

FaceEditResult ApplyCylindricalMapping(const mapping_lib& maps, object_lib& objects) {
  EditResult refusal;
  const Slot slot = CurrentSlot(maps, refusal);
  if (refusal.refused()) return Refusal(refusal);
  const LastRender render(objects);

  // The rows the selected faces cover; a read-only walk first (it edits nothing).
  int top = INT_MAX, bottom = INT_MIN;
  // Every face returns false, so this walk counts and changes nothing and only gathers rows. With
  // no readable face, top and bottom stay at INT_MAX and INT_MIN, and the second walk then maps no
  // face, so their difference is never used.
  EditSelectedFaces(objects, [&](Face& face) {
    if (!render.Readable(face)) return false;
    for (int k = 0; k < 3; ++k) {
      top = std::min<int>(top, render.Screen(face, k).y);
      bottom = std::max<int>(bottom, render.Screen(face, k).y);
    }
    return false;
  });

  const int w = slot.width, h = slot.height;
  return EditSelectedFaces(objects, [&](Face& face) {
    if (!render.Readable(face)) return false;
    int u[3], v[3];
    for (int k = 0; k < 3; ++k) {
      const Vec16& n = render.Normal(face, k);
      // Example, W = 256: nx = 0, nz = −100 gives θ = 0 and u = 128; nx = 0, nz = 100 gives θ = π
      // and u = 256, held to 255 by the min.
      const double theta = std::atan2(static_cast<double>(n.x), static_cast<double>(-n.z));
      u[k] = std::min(static_cast<int>((theta + kPi) * w / (2 * kPi)), w - 1);
      const int y = render.Screen(face, k).y;
      // Example: top 100, bottom 300, H 256, y 200 gives 100 × 255 / 200 = 127; the product is
      // taken in 64 bits.
      v[k] = bottom == top ? 0 : static_cast<int>(int64_t(y - top) * (h - 1) / (bottom - top));
    }
    const int span = *std::max_element(u, u + 3) - *std::min_element(u, u + 3);
    // Example, W = 256: u = {250, 10, 5} spans 245, more than half of W, so 10 and 5 become 266
    // and 261 and the face runs on from 250.
    if (2 * span > w)
      for (int& uk : u)
        if (2 * uk < w) uk += w;
    for (int k = 0; k < 3; ++k) {
      face[kU0 + 2 * k] = Wrap16(u[k]);
      face[kV0 + 2 * k] = Wrap16(v[k]);
    }
    SetTextured(face, slot);
    face[kTransparent] = slot.masked ? 1 : 0;
    return true;
  });
}

namespace {

// The side of a box a face lies on: the axis of its normal's largest component and its sign.
enum class BoxSide { kFront, kBack, kLeft, kRight, kTop, kBottom };

// Absolute values are taken in 64 bits so the most negative 32-bit component is not negated as an
// int. A zero normal falls in the first case and counts as front.
BoxSide BoxSideOf(const Normal32& n) {
  const int64_t ax = std::abs(int64_t(n.x)), ay = std::abs(int64_t(n.y)), az = std::abs(int64_t(n.z));
  if (az >= ax && az >= ay) return n.z >= 0 ? BoxSide::kFront : BoxSide::kBack;
  if (ax >= ay) return n.x > 0 ? BoxSide::kLeft : BoxSide::kRight;
  return n.y > 0 ? BoxSide::kTop : BoxSide::kBottom;
}

// The texture offset (a, b) from the slot's centre of a point at view coordinates (X, Y, Z).
void BoxOffset(BoxSide side, int x, int y, int z, int& a, int& b) {
  switch (side) {
    case BoxSide::kFront: a = x, b = y; return;
    case BoxSide::kBack: a = -x, b = y; return;
    case BoxSide::kLeft: a = -z, b = y; return;
    case BoxSide::kRight: a = z, b = y; return;
    case BoxSide::kTop: a = x, b = -z; return;
    case BoxSide::kBottom: a = x, b = z; return;
  }
}

}  // namespace

FaceEditResult ApplyBoxMapping(const mapping_lib& maps, object_lib& objects, const ViewControls& view) {
  EditResult refusal;
  const Slot slot = CurrentSlot(maps, refusal);
  if (refusal.refused()) return Refusal(refusal);
  // Without a vertex block n is 0, so every face fails the corner check and nothing is mapped.
  const VertexBlock* block = CurrentVertexBlock(objects);
  const int n = block ? objects.vertex_count[objects.current_object] : 0;
  const Rotation rotation = RotationOf(view);
  const float e = OriginDivisor(view);
  return EditSelectedFaces(objects, [&](Face& face) {
    Vec16 p[3];
    for (int k = 0; k < 3; ++k) {
      const int c = face.corner(k);
      if (c < 0 || c >= n) return false;
      p[k] = RotateTriple((*block)[c], rotation);
    }
    const BoxSide side = BoxSideOf(FaceNormal(p[0].x, p[0].y, p[0].z, p[1].x, p[1].y, p[1].z, p[2].x, p[2].y, p[2].z));
    for (int k = 0; k < 3; ++k) {
      int a = 0, b = 0;
      // The view's move shifts X and Y only; the depth Z is projected unmoved.
      BoxOffset(side, ProjectCoordinate(p[k].x, e) + view.move_x, ProjectCoordinate(p[k].y, e) + view.move_y,
                ProjectCoordinate(p[k].z, e), a, b);
      face[kU0 + 2 * k] = Wrap16(slot.width / 2 + a);
      face[kV0 + 2 * k] = Wrap16(slot.height / 2 + b);
    }
    SetTextured(face, slot);
    face[kTransparent] = slot.masked ? 1 : 0;
    return true;
  });
}

FaceEditResult ApplyEnvironmentMapping(const mapping_lib& maps, object_lib& objects) {
  // Only the index is checked: unlike the texture mappings, a slot without an image is accepted.
  const int slot = maps.current_texture;
  if (slot < 0 || slot >= kMaxTextures)
    return Refusal(EditResult::Refused(Say("There is no texture slot ", slot, ": nothing was mapped.")));
  // No face is left out, so every selected face counts, also one whose words already held these
  // values.
  return EditSelectedFaces(objects, [&](Face& face) {
    face[kEnvSlot] = Wrap16(slot);
    face[kEnvOn] = 1;
    return true;
  });
}

FaceEditResult RemoveEnvironmentMapping(object_lib& objects) {
  return EditSelectedFaces(objects, [](Face& face) {
    face[kEnvSlot] = 0;
    face[kEnvOn] = 0;
    return true;
  });
}

}  // namespace kyr
