// kyr-tool edit: the object menu's face operations on the selected faces, each as its button's
// handler runs it: texture mapping ("P", "S", "C", "B" and "Apply"), the object view's menu of
// mapping changes (turns, mirrors, copying a face's mapping), environment mapping, a handle drag
// in the material view under "Adjust", colouring ("Flat", "Gour."), "Invert" and transparency,
// and the material menu's "Checker".
// Each ends with the handler's render and is one undo step. An edit the window would refuse (a
// mapping onto an empty slot, a drag without a face to adjust) stops the command with the option
// and the reason.
#include <algorithm>
#include <string>
#include <vector>

#include "edit/colouring.h"
#include "edit/handles.h"
#include "edit/mapping.h"
#include "edit/uv_tools.h"
#include "io/message.h"
#include "texture/checker.h"
#include "tool/edit_operations.h"
#include "tool/tool.h"
#include "tool/view_options.h"

namespace kyr::tool {
namespace {

// A drag distance in material view pixels: the difference of two 16-bit mouse positions at most.
constexpr int kMinDrag = -32768;
constexpr int kMaxDrag = 32767;

// A refused edit stops the command; the project is not written.
void Check(const char* option, const EditResult& result) {
  if (result.refused()) throw InputError(std::string(option) + ": " + result.message);
}

// "Apply" of the "Texture" group with one of "P", "S", "C" down: the mapping, then the three put
// up (no planar frame from now on) and the render.
template <FaceEditResult (*Map)(const mapping_lib&, object_lib&)>
void Apply(const char* option, FaceStep what, EditSession& s) {
  Check(option, s.RecordFaces(what, [&s] { return Map(s.maps, s.objects); }));
  s.view.planar_frame = false;
  s.Render();
}

// The colour group's mode: "Grad." down colours from the ramp, "RGB" from the paint colours.
ColourMode Mode(const EditSession& s) {
  return s.view.gradient_bar ? ColourMode::kGradient : ColourMode::kRgb;
}

// --drag-handle K,DX,DY: handle 1, 2 or 3 and a distance in pixels each way.
std::vector<int> ParseDrag(const std::string& text) {
  const std::string bad = "bad value for --drag-handle: " + text +
                          " (expected K,DX,DY with K 1, 2 or 3 and DX, DY whole numbers " +
                          std::to_string(kMinDrag) + " … " + std::to_string(kMaxDrag) + ")";
  std::vector<int> drag;
  try {
    drag = ParseIntList("--drag-handle", text, 3, kMinDrag, kMaxDrag, "K,DX,DY");
  } catch (const InputError&) {
    throw InputError(bad);
  }
  if (drag[0] < 1 || drag[0] > 3) throw InputError(bad);
  return drag;
}

// A value that must be one of two words: true for the first.
bool OneOf(const char* option, const std::string& text, const char* first, const char* second) {
  if (text == first) return true;
  if (text == second) return false;
  throw InputError(Say("bad value for ", option, ": ", text, " (expected ", first, " or ", second, ")"));
}

// "Adjust" down, handle K pressed and released DX, DY pixels away with "Zoom" up, "Adjust" up.
void DragAdjustedHandle(EditSession& s, int handle, int dx, int dy) {
  mapping_lib& maps = s.maps;
  object_lib& objects = s.objects;
  const int o = objects.current_object;
  const int i = objects.LastSelectedFace;
  const bool face_exists = o >= 0 && o < kMaxObjects && i >= 0 &&
                           i < std::min<int>(objects.face_count[o], objects.face_array[o].size());
  if (face_exists) {
    // "Adjust" makes the face's slot current (a byte) and shows it with the face's handles.
    const int slot = static_cast<uint8_t>(objects.face_array[o][i][kTextureSlot]);
    maps.current_texture = slot;
    const HandlePlacement place =
        PlaceHandles(objects, maps.texture_width[slot], maps.texture_height[slot], false);
    if (!place.shown)
      throw InputError(Say("--drag-handle: texture ", slot, " of face ", i,
                           " has no image, so no handle is shown: no corner was moved."));
  }
  // Refused, changing nothing, when the face does not exist.
  Check("--drag-handle", s.Record(Scope::Faces(o), DragHandleStepName(handle, i),
                                  [&] { return DragHandle(objects, handle, dx, dy, false); }));
  s.Render();
}

const EditOperationTable kFaceOperations({
    // "P" down renders (the planar frame shows); "S" and "C" down put "P" up without a render.
    {"--planar", 0, "--planar",
     [](const Args&, const EditSession&) -> EditStep {
       return [](EditSession& s) {
         s.view.planar_frame = true;
         s.Render();
         Apply<ApplyPlanarMapping>("--planar", FaceStep::kPlanar, s);
       };
     }},
    {"--spherical", 0, "--spherical",
     [](const Args&, const EditSession&) -> EditStep {
       return [](EditSession& s) {
         s.view.planar_frame = false;
         Apply<ApplySphericalMapping>("--spherical", FaceStep::kSpherical, s);
       };
     }},
    {"--cylindrical", 0, "--cylindrical",
     [](const Args&, const EditSession&) -> EditStep {
       return [](EditSession& s) {
         s.view.planar_frame = false;
         Apply<ApplyCylindricalMapping>("--cylindrical", FaceStep::kCylindrical, s);
       };
     }},
    // "B" down (the others up, so no planar frame), then "Apply".
    {"--box-map", 0, "--box-map",
     [](const Args&, const EditSession&) -> EditStep {
       return [](EditSession& s) {
         s.view.planar_frame = false;
         Check("--box-map", s.RecordFaces(FaceStep::kBox, [&s] { return ApplyBoxMapping(s.maps, s.objects, s.view); }));
         s.Render();
       };
     }},
    // The object view's menu: turns and mirrors of the selected faces' coordinates, and the last
    // selected face's mapping given to the others.
    {"--uv-rotate", 1, "--uv-rotate cw|ccw",
     [](const Args& values, const EditSession&) -> EditStep {
       const bool cw = OneOf("--uv-rotate", values[0], "cw", "ccw");
       return [cw](EditSession& s) {
         s.RecordFaces(cw ? FaceStep::kRotateClockwise : FaceStep::kRotateCounterClockwise, [&s, cw] {
           return RotateMapping(s.objects, cw ? UvTurn::kClockwise : UvTurn::kCounterClockwise);
         });
         s.Render();
       };
     }},
    {"--uv-mirror", 1, "--uv-mirror u|v",
     [](const Args& values, const EditSession&) -> EditStep {
       const bool u = OneOf("--uv-mirror", values[0], "u", "v");
       return [u](EditSession& s) {
         s.RecordFaces(u ? FaceStep::kMirrorU : FaceStep::kMirrorV,
                       [&s, u] { return MirrorMapping(s.objects, u ? UvAxis::kU : UvAxis::kV); });
         s.Render();
       };
     }},
    {"--uv-copy", 0, "--uv-copy",
     [](const Args&, const EditSession&) -> EditStep {
       return [](EditSession& s) {
         Check("--uv-copy", s.RecordFaces(FaceStep::kCopyMapping, [&s] { return CopyMapping(s.objects); }));
         s.Render();
       };
     }},
    // The material menu's "Checker" on the current slot; the faces mapped onto it show it.
    {"--checker", 0, "--checker",
     [](const Args&, const EditSession&) -> EditStep {
       return [](EditSession& s) {
         const int t = s.maps.current_texture;
         const BitmapLoadResult r =
             s.Record(Scope::Texture(t), CheckerStepName(t), [&s] { return FillChecker(s.maps); });
         if (!r.ok) throw InputError("--checker: " + r.error);
         s.Render();
       };
     }},
    // The "Environment" group's "Apply" and "Remove".
    {"--env", 0, "--env",
     [](const Args&, const EditSession&) -> EditStep {
       return [](EditSession& s) {
         Check("--env", s.RecordFaces(FaceStep::kEnvironment, [&s] {
           return ApplyEnvironmentMapping(s.maps, s.objects);
         }));
         s.Render();
       };
     }},
    {"--env-remove", 0, "--env-remove",
     [](const Args&, const EditSession&) -> EditStep {
       return [](EditSession& s) {
         s.RecordFaces(FaceStep::kRemoveEnvironment,
                       [&s] { return RemoveEnvironmentMapping(s.objects); });
         s.Render();
       };
     }},
    {"--drag-handle", 1, "--drag-handle K,DX,DY",
     [](const Args& values, const EditSession&) -> EditStep {
       const std::vector<int> drag = ParseDrag(values[0]);
       return [drag](EditSession& s) { DragAdjustedHandle(s, drag[0], drag[1], drag[2]); };
     }},
    // "Flat" and "Gour." in the mode of "RGB" / "Grad." (--gradient-mode).
    {"--flat", 0, "--flat",
     [](const Args&, const EditSession&) -> EditStep {
       return [](EditSession& s) {
         s.RecordFaces(FaceStep::kFlat, [&s] { return ApplyFlatColour(s.objects, Mode(s)); });
         s.Render();
       };
     }},
    {"--gouraud", 0, "--gouraud",
     [](const Args&, const EditSession&) -> EditStep {
       return [](EditSession& s) {
         s.RecordFaces(FaceStep::kGouraud, [&s] { return ApplyGouraud(s.objects, Mode(s)); });
         s.Render();
       };
     }},
    {"--invert", 0, "--invert",
     [](const Args&, const EditSession&) -> EditStep {
       return [](EditSession& s) {
         // Every frame's vertex normals are rebuilt with the faces.
         s.Record(Scope::Object(s.objects.current_object),
                  [](const InvertResult& r) { return FaceStepName(FaceStep::kInvert, r.faces); },
                  [&s] { return InvertFaces(s.objects); });
         s.Render();
       };
     }},
    // The "Transparancy" group's "Apply" and "Remove".
    {"--transparent", 0, "--transparent",
     [](const Args&, const EditSession&) -> EditStep {
       return [](EditSession& s) {
         s.RecordFaces(FaceStep::kTransparent, [&s] { return ApplyTransparency(s.objects); });
         s.Render();
       };
     }},
    {"--opaque", 0, "--opaque",
     [](const Args&, const EditSession&) -> EditStep {
       return [](EditSession& s) {
         s.RecordFaces(FaceStep::kOpaque, [&s] { return RemoveTransparency(s.objects); });
         s.Render();
       };
     }},
});

}  // namespace
}  // namespace kyr::tool
