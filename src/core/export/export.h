#pragma once
// Export of objects to the formats other programs read: glTF 2.0 (binary .glb, or JSON .gltf
// with a .bin and PNG textures beside it) and OBJ with an MTL and PNG textures beside it.
//
// What a file holds is what the object view's MAP drawing shows (export_scene.h): the triangles
// the editor draws, their texture coordinates, textures and masks, colours and transparency, and
// with `all_frames` every defined frame as an animation (glTF: morph targets played in steps at
// the object's animation rate, each frame lasting 1 / rate, every object in one animation; OBJ:
// one file per frame sharing one MTL). Names go out as UTF-8 (io/name_text.h).
//
// Files written beside the named one share its base name: NAME.bin, NAME.mtl, NAME_t003.png (the
// PNG of texture slot 3), NAME_f000.obj (frame 0 of an OBJ export of all frames). Each file is
// written to a temporary file and renamed over its name once complete; the textures and the .bin
// go first and the file that names them last, so a failed export never leaves a file that
// refers to a missing one, and never a partly written file.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/project_model.h"
#include "render/view_controls.h"

namespace kyr {

enum class ExportFormat { kGlb, kGltf, kObj };

// Metres per model unit by default: a 256-unit object is 2.56 m.
constexpr double kDefaultExportScale = 0.01;
// The largest scale taken (a 65535-unit object is then 6.6e10 m, still a float); the smallest is
// any number above 0.
constexpr double kMaxExportScale = 1e6;

struct ExportOptions {
  ExportFormat format = ExportFormat::kGlb;
  int object = -1;          // the one object to export; −1: every object
  bool all_frames = false;  // every defined frame; false: each object's current frame
  double scale = kDefaultExportScale;  // metres per unit, above 0 and at most kMaxExportScale
  // The view whose rotation gives environment-mapped faces their coordinates, as the object view
  // draws them; the start view by default.
  ViewControls view;
};

struct ExportResult {
  std::vector<std::string> files;  // every file written, in the order written
  int meshes = 0;
  int64_t triangles = 0;  // in the exported pose (each frame file of an OBJ export counts once)
  int textures = 0;       // PNG files written
  // What the files could not carry, one sentence each ("3 faces of an unknown look left out").
  std::vector<std::string> notes;

  // "Wrote 3 files: 2 meshes, 1204 triangles, 3 textures." and the notes after it.
  std::string Summary() const;
};

// Called during the export with (steps done, steps in all).
using ExportProgressFn = std::function<void(int done, int total)>;

// The format a file name asks for by its extension (.glb, .gltf, .obj, in any case); false for
// any other name.
bool ExportFormatOf(const std::string& path, ExportFormat& format);

// Exports the Project to `path` (which names the .glb, .gltf or .obj file; with all_frames an OBJ
// export writes NAME_fNNN.obj for each frame instead). On failure returns false with `error`
// naming the file and the reason ("out.glb: no object with faces to export", "out.gltf: too
// large: …", "<file>: <system's reason>"); the files written before the failure are whole.
bool ExportProject(const std::string& path, const mapping_lib& maps, const object_lib& objects,
                   const ExportOptions& options, ExportResult& result, std::string& error,
                   const ExportProgressFn& progress = nullptr);

}  // namespace kyr
