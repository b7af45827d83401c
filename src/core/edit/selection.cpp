/*
 * Keeps the face selection of the current object: one flag per face, toggled by a pick or a
 * rubber-band box, or set all at once. Picks and boxes reach faces through draw-list entries that
 * name a source face and three corners in the projection buffer. After most edits SelectionRecount
 * stores the selected count and last selected face and works out which face buttons are live;
 * SelectNone zeroes the count itself.
 */
#include "edit/selection.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "render/draw_list.h"
#include "render/rasterizer.h"
#include "render/render_view.h"
#include "render/transform.h"

namespace kyr {
namespace {

// The draw-list entries that may be read: the list's count, never past its records.
int DrawListEntries(const object_lib& objects) {
  return std::clamp<int>(objects.draw_list_count, 0, static_cast<int>(objects.draw_list.size()));
}

// Reads draw-list entries: face number and corners, when they lie inside the flags and the
// vertices of the current frame (an entry left from another object or frame may not).
class EntryReader {
 public:
  // With no vertex block for the current frame the limit is 0, so every entry is rejected.
  explicit EntryReader(const object_lib& objects)
      : objects_(objects),
        vertices_(CurrentVertexBlock(objects) != nullptr
                      ? static_cast<unsigned>(objects.vertex_count[objects.current_object])
                      : 0) {}

  bool Read(int j, unsigned& face, unsigned (&corner)[3]) const {
    const Face& entry = objects_.draw_list[j];
    // Read through uint16_t, a negative word becomes a large value and fails the range check
    // instead of indexing below the flags.
    face = static_cast<uint16_t>(entry[kSourceFace]);
    if (face >= static_cast<unsigned>(kMaxFaces)) return false;
    for (int k = 0; k < 3; ++k) {
      corner[k] = static_cast<uint16_t>(entry[kCorner0 + k]);
      if (corner[k] >= vertices_) return false;
    }
    return true;
  }

 private:
  const object_lib& objects_;
  unsigned vertices_;
};

// Adds 1 to the flag; a flag that passes 1 becomes 0. Returns whether it changed.
bool ToggleFlag(uint8_t& flag) {
  // 0 becomes 1, 1 becomes 0, and any stray value above 1 also becomes 0 (5 → 6 → 0), reported as
  // a change.
  int v = flag + 1;
  if (v > 1) v = 0;
  const bool changed = v != flag;
  flag = static_cast<uint8_t>(v);
  return changed;
}

SelectionResult Recount(const mapping_lib& maps, object_lib& objects, AdjustRule rule,
                        bool changed) {
  SelectionResult r = SelectionRecount(maps, objects, rule);
  r.changed = changed;
  return r;
}

}  // namespace

int SelectableFaceCount(const object_lib& objects) {
  const int o = objects.current_object;
  if (o < 0 || o >= kMaxObjects) return 0;
  return std::clamp(objects.face_count[o], 0, kMaxFaces);
}

FaceButtons SelectionButtons(const mapping_lib& maps, const object_lib& objects, int count,
                             int last, AdjustRule rule) {
  FaceButtons b;
  if (count > 0) {
    const int t = maps.current_texture;
    // Environment Apply needs a current slot exactly kMaxTextureSize square; the other multi-face
    // buttons need only one selected face.
    b.env_apply = t >= 0 && t < kMaxTextures && maps.texture_width[t] == kMaxTextureSize &&
                  maps.texture_height[t] == kMaxTextureSize;
    b.env_remove = b.invert = b.transparency_apply = b.transparency_remove = true;
  }
  if (count == 1) {
    // Adjust is offered only for exactly one selected face; kAnyFace skips the test that it exists
    // and is textured.
    if (rule == AdjustRule::kAnyFace) {
      b.adjust = true;
    } else {
      const int o = objects.current_object;
      const bool object = o >= 0 && o < kMaxObjects;
      const FaceArray* faces = object ? &objects.face_array[o] : nullptr;
      b.adjust = faces != nullptr && last >= 0 && last < static_cast<int>(faces->size()) &&
                 last < objects.face_count[o] && (*faces)[last][kShadingKind] == kShadeTextured;
    }
  }
  return b;
}

SelectionResult SelectionRecount(const mapping_lib& maps, object_lib& objects, AdjustRule rule) {
  int count = 0;
  const int entries = DrawListEntries(objects);
  // Counts draw-list entries, so only faces the list holds are counted; LastSelectedFace becomes
  // the selected face of the last such entry and keeps its old value when none is selected.
  for (int j = 0; j < entries; ++j) {
    const unsigned f = static_cast<uint16_t>(objects.draw_list[j][kSourceFace]);
    if (f < static_cast<unsigned>(kMaxFaces) && objects.SelectionFlags[f] == 1) {
      ++count;
      objects.LastSelectedFace = static_cast<int16_t>(f);
    }
  }
  objects.SelectedFaceCount = static_cast<int16_t>(count);
  SelectionResult r;
  r.count = count;
  r.last = objects.LastSelectedFace;
  r.buttons = SelectionButtons(maps, objects, count, r.last, rule);
  return r;
}

PickResult FacePick(const mapping_lib& maps, object_lib& objects, const ViewControls& view, int x,
                    int y) {
  int hit = -1;
  // When the view does not fit the buffers nothing is rasterized, hit stays −1 and only the
  // recount runs.
  if (ViewFitsBuffers(objects, view)) {
    BuildViewDrawList(objects, view);
    const PixelTarget target = FrameBufferTarget(objects);
    // Cleared first and black again afterwards: the pick overwrites the rendered picture held
    // there.
    std::fill(objects.frame_buffer.begin(), objects.frame_buffer.end(), 0);
    // A point off the plane would address another row or lie outside the FrameBuffer: it is
    // covered by no face.
    const bool on_plane = x >= 0 && x < target.width && y >= 0 && y < target.height;
    const uint8_t* probe =
        on_plane ? target.pixels + (static_cast<size_t>(y) * target.width + x) * 3 : nullptr;
    const Vec16* p = objects.projection_buffer.data();
    TriangleSetup tri;
    tri.kind = kShadeFlat;
    const EntryReader reader(objects);
    const int entries = DrawListEntries(objects);
    for (int j = 0; j < entries; ++j) {
      unsigned face, corner[3];
      if (!reader.Read(j, face, corner)) continue;
      for (int k = 0; k < 3; ++k) {
        tri.x[k] = p[corner[k]].x;
        tri.y[k] = p[corner[k]].y;
      }
      // Filling and then clearing each face leaves the FrameBuffer black for the next one, so
      // the probe sees exactly this face's coverage.
      std::memset(tri.colour[0], 1, 3);
      RasterizeTriangle(tri, target);
      // Later entries overwrite hit, so where faces overlap the one last in draw-list order wins.
      if (probe != nullptr && probe[0] == 1) hit = static_cast<int>(face);
      std::memset(tri.colour[0], 0, 3);
      RasterizeTriangle(tri, target);
    }
  }
  bool changed = false;
  if (hit >= 0) {
    // LastPickedFace follows a newly selected face and is cleared when its own face is deselected.
    changed = ToggleFlag(objects.SelectionFlags[hit]);
    if (objects.SelectionFlags[hit] == 1)
      objects.LastPickedFace = static_cast<int16_t>(hit);
    else if (objects.LastPickedFace == hit)
      objects.LastPickedFace = -1;
  }
  PickResult r;
  static_cast<SelectionResult&>(r) = Recount(maps, objects, AdjustRule::kTexturedFace, changed);
  r.face = hit;
  return r;
}

SelectionResult BoxSelect(const mapping_lib& maps, object_lib& objects, int x1, int y1, int x2,
                          int y2) {
  bool changed = false;
  const Vec16* p = objects.projection_buffer.data();
  const EntryReader reader(objects);
  const int entries = DrawListEntries(objects);
  for (int j = 0; j < entries; ++j) {
    unsigned face, corner[3];
    if (!reader.Read(j, face, corner)) continue;
    int inside = 0;
    // Strict comparisons: a corner on the box's edge is outside, and the box holds nothing unless
    // x1 < x2 and y1 < y2.
    for (const unsigned c : corner)
      inside += x1 < p[c].x && p[c].x < x2 && y1 < p[c].y && p[c].y < y2;
    // Faces wholly inside are toggled, so boxing an already selected face deselects it. The draw
    // list and projection buffer are used as they stand, without a rebuild.
    if (inside == 3) changed |= ToggleFlag(objects.SelectionFlags[face]);
  }
  return Recount(maps, objects, AdjustRule::kTexturedFace, changed);
}

SelectionResult SelectAll(const mapping_lib& maps, object_lib& objects, const ViewControls& view) {
  bool changed = false;
  const int faces = SelectableFaceCount(objects);
  for (int f = 0; f < faces; ++f) {
    changed |= objects.SelectionFlags[f] != 1;
    objects.SelectionFlags[f] = 1;
  }
  // The list is rebuilt after the flags are set, and kAnyFace lets Adjust come on for a lone face
  // of any shading.
  BuildViewDrawList(objects, view);
  return Recount(maps, objects, AdjustRule::kAnyFace, changed);
}

SelectionResult SelectNone(object_lib& objects) {
  bool changed = false;
  const int faces = SelectableFaceCount(objects);
  for (int f = 0; f < faces; ++f) {
    changed |= objects.SelectionFlags[f] != 0;
    objects.SelectionFlags[f] = 0;
  }
  // No recount: the count is zeroed directly and LastSelectedFace is kept, so the buttons stay at
  // their defaults.
  objects.SelectedFaceCount = 0;
  SelectionResult r;
  r.changed = changed;
  r.count = 0;
  r.last = objects.LastSelectedFace;
  return r;  // every button off
}

SelectionResult SelectInvert(const mapping_lib& maps, object_lib& objects,
                             const ViewControls& view) {
  const int faces = SelectableFaceCount(objects);
  for (int f = 0; f < faces; ++f)
    objects.SelectionFlags[f] = objects.SelectionFlags[f] == 1 ? 0 : 1;
  BuildViewDrawList(objects, view);
  return Recount(maps, objects, AdjustRule::kTexturedFace, faces > 0);
}

PlanePos PlanePoint(int x, int y, int widget_w, int widget_h, int plane_w, int plane_h) {
  // Floor division: a point just left of or above the widget lies off the plane, not on row 0.
  auto scale = [](int v, int size, int plane) {
    if (size < 1) return v;
    const long long num = static_cast<long long>(v) * plane;
    long long q = num / size;
    // Example: x = −1 on a 400-wide widget over a 200-wide plane gives −200 / 400, truncated to 0
    // and corrected to −1.
    if (num % size != 0 && num < 0) --q;
    return static_cast<int>(std::clamp<long long>(q, INT32_MIN, INT32_MAX));
  };
  return PlanePos{scale(x, widget_w, plane_w), scale(y, widget_h, plane_h)};
}

}  // namespace kyr

namespace kyr {

SurfaceResult DrawRubberBand(object_lib& objects, int x1, int y1, int x, int y) {
  DisplaySurface& plane = objects.object_view;
  const int w = objects.frame_width, h = objects.frame_height;
  // A frame that is too small or whose buffer has the wrong size is not copied; the view is
  // presented as it stands.
  if (w < kMinViewSize || h < kMinViewSize ||
      objects.frame_buffer.size() != 3 * static_cast<size_t>(w) * h)
    return PresentObjectView(plane);
  // Each redraw starts again from the frame's picture, so the previous band is erased.
  SurfaceResult r = CopyFrameBufferToSurface(plane, objects.frame_buffer.data(), w, h);
  if (r != kSurfaceOk) return r;
  x = std::clamp(x, 0, w - 1);
  y = std::clamp(y, 0, h - 1);
  x1 = std::clamp(x1, 0, w - 1);
  y1 = std::clamp(y1, 0, h - 1);
  DrawSurfaceHLine(plane, x1, x, y1, 255, 255, 255);
  DrawSurfaceHLine(plane, x1, x, y, 255, 255, 255);
  // The vertical lines take byte columns: three bytes a pixel.
  DrawSurfaceVLine(plane, y1, y, 3 * x1, 255, 255, 255);
  DrawSurfaceVLine(plane, y1, y, 3 * x, 255, 255, 255);
  return PresentObjectView(plane);
}

}  // namespace kyr
