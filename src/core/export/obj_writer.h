#pragma once
// OBJ files of an export scene with one MTL and one PNG per texture slot beside them.
//
// Each object is an `o` line of its name (UTF-8), its `v x y z` lines (with `r g b`, the
// editor's colours from 0 to 1, on every line of a file where some face has colours; 1 1 1 where
// it has none), `vt u v` (V up: 1 − the texel centre's V) and `vn` (both with six decimals),
// then `usemtl` with `f v/vt/vn` per material. Lines of one object are shared by its faces where
// they agree. The MTL gives each material `illum 1` (colour, no highlights; Blender warns of
// `illum 0`), `Ka 0 0 0`, `Ks 0 0 0`, `map_Kd` of the slot's PNG for textured looks, `map_d` of
// the same PNG (its alpha) for masks and `d 0.5` for half transparent faces. Its `Kd` is white,
// but for faces of one colour (flat, or corners that agree): each colour has a material of its
// own, "colour_ff8000" (or "colour_half_transparent_ff8000"), whose `Kd` is that colour as the v
// lines write it, so that readers that ignore the v lines' colours show it too.
//
// Without all frames one file holds each object's exported frame. With all frames there is one
// file per frame number NAME_f000.obj, …: object by object its own frame of that number when it
// defines it, else the last frame below it that it defines (the pose it holds then), else its
// first.

#include <string>
#include <vector>

#include "export/export.h"
#include "export/export_scene.h"

namespace kyr {

// Writes the PNGs of the scene's slots, the MTL and the OBJ files for `path`, building each mesh
// of `scenes` on the way. Adds each file written to result.files. False with `error` naming the
// file and the reason.
bool WriteObj(const std::string& path, bool all_frames, ExportSceneBuilder& scenes, const object_lib& objects,
              const mapping_lib& maps, ExportResult& result, std::string& error, const ExportProgressFn& progress);

}  // namespace kyr
