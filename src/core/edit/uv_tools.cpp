#include "edit/uv_tools.h"

#include <algorithm>
#include <climits>


namespace kyr {
namespace {

// The joint bounding box of the selected faces' coordinates; empty when no face is selected.
struct UvBox {
  int u_min = INT_MAX, u_max = INT_MIN, v_min = INT_MAX, v_max = INT_MIN;
  bool empty() const { return u_min > u_max; }
};

UvBox SelectedBox(object_lib& objects) {
  UvBox box;
  // A read-only walk: the edit returns false for every face, so nothing is written.
  EditSelectedFaces(objects, [&](Face& face) {
    for (int k = 0; k < 3; ++k) {
      box.u_min = std::min<int>(box.u_min, face[kU0 + 2 * k]);
      box.u_max = std::max<int>(box.u_max, face[kU0 + 2 * k]);
      box.v_min = std::min<int>(box.v_min, face[kV0 + 2 * k]);
      box.v_max = std::max<int>(box.v_max, face[kV0 + 2 * k]);
    }
    return false;
  });
  return box;
}

// Moves every corner of every selected face to move(u, v), which sets the new u and v.
template <typename Move>
FaceEditResult MoveCorners(object_lib& objects, Move move) {
  return EditSelectedFaces(objects, [&](Face& face) {
    for (int k = 0; k < 3; ++k) {
      int64_t u = face[kU0 + 2 * k], v = face[kV0 + 2 * k];
      move(u, v);
      face[kU0 + 2 * k] = Wrap16(u);
      face[kV0 + 2 * k] = Wrap16(v);
    }
    return true;
  });
}

}  // namespace

FaceEditResult RotateMapping(object_lib& objects, UvTurn turn) {
  const UvBox box = SelectedBox(objects);
  if (box.empty()) return FaceEditResult();
  const int64_t a = int64_t(box.u_max) - box.u_min, b = int64_t(box.v_max) - box.v_min;
  // Division truncates toward zero: (a − b) / 2 + (b − a) / 2 is 0, so two turns put the box back.
  const int64_t left = box.u_min + (a - b) / 2, top = box.v_min + (b - a) / 2;
  return MoveCorners(objects, [&](int64_t& u, int64_t& v) {
    const int64_t du = u - box.u_min, dv = v - box.v_min;
    if (turn == UvTurn::kClockwise) {
      u = left + (b - dv);
      v = top + du;
    } else {
      u = left + dv;
      v = top + (a - du);
    }
  });
}

FaceEditResult MirrorMapping(object_lib& objects, UvAxis axis) {
  const UvBox box = SelectedBox(objects);
  if (box.empty()) return FaceEditResult();
  return MoveCorners(objects, [&](int64_t& u, int64_t& v) {
    if (axis == UvAxis::kU)
      u = int64_t(box.u_min) + box.u_max - u;
    else
      v = int64_t(box.v_min) + box.v_max - v;
  });
}

FaceEditResult CopyMapping(object_lib& objects) {
  FaceEditResult r;
  const int o = objects.current_object;
  const int count = o >= 0 && o < kMaxObjects
                        ? std::min({objects.face_count[o], static_cast<int>(objects.face_array[o].size()), kMaxFaces})
                        : 0;
  auto selected = [&](int i) { return i >= 0 && i < count && objects.SelectionFlags[i] == 1; };
  const int i = selected(objects.LastPickedFace) ? objects.LastPickedFace : objects.LastSelectedFace;
  if (objects.SelectedFaceCount <= 0 || !selected(i)) {
    r.message = "No face is selected: there is no mapping to copy.";
    return r;
  }
  const Face source = objects.face_array[o][i];
  const bool textured = source[kShadingKind] == kShadeTextured;
  return EditSelectedFaces(objects, [&](Face& face) {
    std::copy(&source[kU0], &source[kTextureSlot] + 1, &face[kU0]);
    if (textured) {
      face[kShadingKind] = kShadeTextured;
      face[kTransparent] = source[kTransparent];
    }
    return true;
  });
}

}  // namespace kyr
