/*
 * Carries out the object menu's colouring, inversion and transparency edits. Each edit is a lambda
 * handed to EditSelectedFaces that returns whether it changed a face. In gradient mode, the flat
 * and Gouraud edits take a LastRender first and map each corner's screen row through RampIndex
 * into objects.colour_ramp. InvertFaces swaps corners, rebuilds normals frame by frame and
 * compares copies taken before and after to report a change.
 */
#include "edit/colouring.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "model/normals.h"
#include "render/render_view.h"

namespace kyr {
namespace {

void SetCornerColour(Face& face, int k, const RGB& c) {
  face[kColour0 + 3 * k] = c.b;
  face[kColour0 + 3 * k + 1] = c.g;
  face[kColour0 + 3 * k + 2] = c.r;
}

// The ramp indices of the three corners of a readable face.
std::array<int, 3> RampIndices(const LastRender& render, const Face& face) {
  return {RampIndex(render.Screen(face, 0).y), RampIndex(render.Screen(face, 1).y),
          RampIndex(render.Screen(face, 2).y)};
}

// A frame is rebuilt only when its block is non-empty and holds at least 2 × n entries for the
// object's n vertices; any shorter block is skipped.
bool DefinedFrame(const VertexBlock& block, int n) {
  return !block.empty() && block.size() >= 2 * static_cast<size_t>(n);
}

FaceEditResult SetTransparency(object_lib& objects, int16_t flag) {
  return EditSelectedFaces(objects, [flag](Face& face) {
    // Only flat (kind 0) and corner-coloured (kind 2) faces take the flag; any other kind returns
    // false and counts as unchanged.
    if (face[kShadingKind] != kShadeFlat && face[kShadingKind] != kShadeCorners) return false;
    face[kTransparent] = flag;
    return true;
  });
}

}  // namespace

// A corner on row 100 reads entry 28; rows above the bar give 0 and rows far below give 255, so
// the index always stays inside 0 … 255.
int RampIndex(int y) { return std::clamp(y - kGradientBarRow, 0, 255); }

FaceEditResult ApplyFlatColour(object_lib& objects, ColourMode mode) {
  if (mode == ColourMode::kRgb) {
    const RGB paint = objects.paint_colours[0];
    return EditSelectedFaces(objects, [&](Face& face) {
      SetCornerColour(face, 0, paint);
      face[kShadingKind] = kShadeFlat;
      return true;
    });
  }
  // The render is read once, before any face changes, so every face is mapped from the same screen
  // positions.
  const LastRender render(objects);
  return EditSelectedFaces(objects, [&](Face& face) {
    if (!render.Readable(face)) return false;
    const std::array<int, 3> t = RampIndices(render, face);
    // Integer average: ramp indices 10, 11 and 13 give entry 34 / 3 = 11.
    const RGB c = objects.colour_ramp[(t[0] + t[1] + t[2]) / 3];
    for (int k = 0; k < 3; ++k) SetCornerColour(face, k, c);
    face[kShadingKind] = kShadeCorners;
    return true;
  });
}

FaceEditResult ApplyGouraud(object_lib& objects, ColourMode mode) {
  if (mode == ColourMode::kRgb) {
    const std::array<RGB, 3> paint = objects.paint_colours;
    return EditSelectedFaces(objects, [&](Face& face) {
      for (int k = 0; k < 3; ++k) SetCornerColour(face, k, paint[k]);
      face[kShadingKind] = kShadeCorners;
      return true;
    });
  }
  const LastRender render(objects);
  return EditSelectedFaces(objects, [&](Face& face) {
    if (!render.Readable(face)) return false;
    const std::array<int, 3> t = RampIndices(render, face);
    for (int k = 0; k < 3; ++k) SetCornerColour(face, k, objects.colour_ramp[t[k]]);
    face[kShadingKind] = kShadeCorners;
    return true;
  });
}

InvertResult InvertFaces(object_lib& objects) {
  InvertResult result;
  const int o = objects.current_object;
  if (o < 0 || o >= kMaxObjects) return result;
  const FaceArray before = objects.face_array[o];

  // Swapping corners 1 and 2 reverses the winding, and the U and V words move with them. Only the
  // FaceEditResult part is assigned here, so frames stays 0 until the rebuilds count it.
  static_cast<FaceEditResult&>(result) = EditSelectedFaces(objects, [](Face& face) {
    std::swap(face[kCorner1], face[kCorner2]);
    std::swap(face[kU1], face[kU2]);
    std::swap(face[kV1], face[kV2]);
    return true;
  });

  // Every other frame first, each from its own positions; the current frame last, so that the face
  // normals it leaves are the current frame's.
  const int n = objects.vertex_count[o];
  const int current = objects.current_frame[o];
  const int frames = std::min(objects.frame_count[o], kMaxFrames);
  bool blocks_changed = false;
  VertexBlock saved;
  auto rebuild = [&](int f) {
    VertexBlock& block = objects.vertex_block[o][f];
    if (!DefinedFrame(block, n)) return false;
    // The copy lets the byte comparison tell whether NormalRebuild actually altered this frame.
    saved = block;
    NormalRebuild(objects, o, f);
    if (std::memcmp(saved.data(), block.data(), block.size() * sizeof(Vec16)) != 0) blocks_changed = true;
    ++result.frames;
    return true;
  };
  for (int f = 0; f < frames; ++f)
    if (f != current) rebuild(f);
  // The && makes rebuild run for the current frame only when that frame lies in 0 … frames − 1.
  const bool current_defined = current >= 0 && current < frames && rebuild(current);

  FaceArray& faces = objects.face_array[o];
  if (!current_defined) {
    // Face normals come from the current frame only: without its positions they stay as they were.
    for (size_t i = 0; i < faces.size() && i < before.size(); ++i)
      for (int w = kNormalX; w <= kNormalZ; ++w) faces[i][w] = before[i][w];
  }
  // An edit with no selected face still reports a change when the rebuilt normals differ from
  // those before.
  const bool faces_changed =
      faces.size() != before.size() ||
      (!faces.empty() && std::memcmp(faces.data(), before.data(), faces.size() * sizeof(Face)) != 0);
  result.changed = faces_changed || blocks_changed;
  return result;
}

FaceEditResult ApplyTransparency(object_lib& objects) { return SetTransparency(objects, 1); }

FaceEditResult RemoveTransparency(object_lib& objects) { return SetTransparency(objects, 0); }

}  // namespace kyr
