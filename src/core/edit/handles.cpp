#include "edit/handles.h"

#include <algorithm>

#include "edit/face_edit.h"
#include "io/message.h"

namespace kyr {
namespace {

// A non-negative remainder: −1 mod 64 is 63, as the bitwise AND gives for powers of two.
int Wrap(int value, int size) {
  const int r = value % size;
  return r < 0 ? r + size : r;
}

// The face `LastSelectedFace` of the current object, or null when there is none.
const Face* AdjustedFace(const object_lib& objects) {
  const int o = objects.current_object;
  if (o < 0 || o >= kMaxObjects) return nullptr;
  const FaceArray& faces = objects.face_array[o];
  const int count = std::min(objects.face_count[o], static_cast<int>(faces.size()));
  const int i = objects.LastSelectedFace;
  return i >= 0 && i < count ? &faces[i] : nullptr;
}

}  // namespace

HandlePoint HandleCentre(int u, int v, int w, int h, bool zoomed) {
  const int scale = zoomed ? 2 : 1;
  return HandlePoint{Wrap(u - 1, w) * scale, Wrap(v - 1, h) * scale};
}

HandlePlacement PlaceHandles(const object_lib& objects, int w, int h, bool zoomed) {
  HandlePlacement place;
  const Face* face = AdjustedFace(objects);
  if (face == nullptr || w < 1 || h < 1) return place;
  place.shown = true;
  constexpr int half = kHandleSize / 2;
  const int scale = zoomed ? 2 : 1;
  // The square is drawn whole inside the picture: at an edge it leans inwards, its point stays.
  auto inside = [](int start, int picture) { return std::max(0, std::min(start, picture - kHandleSize)); };
  for (int k = 0; k < 3; ++k) {
    place.centre[k] = HandleCentre((*face)[kU0 + 2 * k], (*face)[kV0 + 2 * k], w, h, zoomed);
    place.top_left[k] = HandlePoint{inside(place.centre[k].x - half, w * scale), inside(place.centre[k].y - half, h * scale)};
  }
  return place;
}

int DragTexels(int pixels, bool zoomed) { return zoomed ? pixels / 2 : pixels; }

EditResult DragHandle(object_lib& objects, int handle, int dx, int dy, bool zoomed) {
  if (handle < 1 || handle > 3) return EditResult::Refused(Say("There is no handle ", handle, "."));
  if (AdjustedFace(objects) == nullptr)
    return EditResult::Refused(Say("Face ", objects.LastSelectedFace, " does not exist: no corner was moved."));
  Face& face = objects.face_array[objects.current_object][objects.LastSelectedFace];
  const int k = handle - 1;
  const Face before = face;
  face[kU0 + 2 * k] = Wrap16(int64_t(face[kU0 + 2 * k]) + DragTexels(dx, zoomed));
  face[kV0 + 2 * k] = Wrap16(int64_t(face[kV0 + 2 * k]) + DragTexels(dy, zoomed));
  return EditResult::Changed(std::memcmp(&before, &face, sizeof(Face)) != 0);
}

}  // namespace kyr
