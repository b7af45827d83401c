#pragma once
// What the face edits of the object menu share: their result, the walk over the selected faces of
// the current object, and the last render's projection buffer read as screen positions and
// rotated normals. Mapping, colouring, normal inversion and transparency are built on these.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "edit/edit_result.h"
#include "model/project_model.h"

namespace kyr {

// The result of an edit of the selected faces. `faces` counts the selected faces the edit was
// carried out on (also when their words already held the new values, so `changed` can be false
// while `faces` is above 0).
struct FaceEditResult : EditResult {
  int faces = 0;
};

// The low 16 bits of a value, read as signed: every store into a face word wraps this way.
inline int16_t Wrap16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF)); }

// Runs `edit(face)` on every face 0 … face count − 1 of the current object whose selection flag is
// 1. `edit` returns false, before writing anything, for a face it leaves out. The face count is
// cut to the face array and to the 4500 selection flags, so the walk never leaves either.
template <typename Edit>
FaceEditResult EditSelectedFaces(object_lib& objects, Edit edit) {
  FaceEditResult result;
  const int o = objects.current_object;
  if (o < 0 || o >= kMaxObjects) return result;
  FaceArray& faces = objects.face_array[o];
  const int count = std::min({objects.face_count[o], static_cast<int>(faces.size()), kMaxFaces});
  for (int i = 0; i < count; ++i) {
    if (objects.SelectionFlags[i] != 1) continue;
    const Face before = faces[i];
    if (!edit(faces[i])) continue;
    ++result.faces;
    if (std::memcmp(&before, &faces[i], sizeof(Face)) != 0) result.changed = true;
  }
  return result;
}

// The last render's projection buffer as the current object's vertices: entry i (i < n) is the
// screen position of vertex i (x, y, depth), entry n + i its rotated normal. A face is readable
// when its three corners name entries the buffer holds; the edits that read the buffer leave the
// other faces out.
class LastRender {
 public:
  explicit LastRender(const object_lib& objects) {
    const int o = objects.current_object;
    if (o < 0 || o >= kMaxObjects) return;
    const int n = objects.vertex_count[o];
    if (n <= 0 || 2 * static_cast<size_t>(n) > objects.projection_buffer.size()) return;
    n_ = n;
    buffer_ = objects.projection_buffer.data();
  }

  bool Readable(const Face& face) const {
    for (int k = 0; k < 3; ++k)
      if (face.corner(k) < 0 || face.corner(k) >= n_) return false;
    return true;
  }
  // Screen position and rotated normal of corner k of a readable face.
  const Vec16& Screen(const Face& face, int k) const { return buffer_[face.corner(k)]; }
  const Vec16& Normal(const Face& face, int k) const { return buffer_[n_ + face.corner(k)]; }

 private:
  const Vec16* buffer_ = nullptr;
  int n_ = 0;
};

}  // namespace kyr
