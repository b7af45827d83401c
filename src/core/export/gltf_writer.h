#pragma once
// glTF 2.0 files of an export scene: one .glb (JSON and binary chunk, the textures inside), or a
// .gltf with its .bin and one PNG per texture slot beside it, named by relative file names.
//
// Every object is a node and a mesh of its name; each of its materials a primitive with
// POSITION, NORMAL and either TEXCOORD_0 (textured looks) or COLOR_0 (linear colours, normalised
// unsigned 16-bit), indices as unsigned 16-bit integers. Materials are KHR_materials_unlit;
// samplers REPEAT with NEAREST filters. A mesh of several frames has one morph target (POSITION
// and NORMAL offsets) per frame after its first. One animation, kAnimationName, has a channel of
// weights per such mesh with STEP interpolation: frame i from i / rate seconds for 1 / rate, n
// frames lasting n / rate (a last key at n / rate holds the last frame).
//
// The binary buffer is written mesh by mesh, each mesh built and its part made while the ones
// before go to the file, so no copy of the whole buffer is held in memory; the PNGs are made
// meanwhile and follow. The JSON, which names the buffer's pieces, is made once every mesh is
// built; a .glb keeps room for it ahead of the buffer and writes it there at the end.

#include <string>
#include <vector>

#include "export/export.h"
#include "export/export_scene.h"

namespace kyr {

// The name of the one animation that plays every object's frames.
inline constexpr char kAnimationName[] = "Animated";

// Writes `path` (.glb or .gltf as `format` says) and, for .gltf, its .bin and the PNGs of the
// scene's slots, building each mesh of `scenes` on the way. Adds each file written to
// result.files. False with `error` naming the file and the reason.
bool WriteGltf(const std::string& path, ExportFormat format, ExportSceneBuilder& scenes, const object_lib& objects,
               const mapping_lib& maps, ExportResult& result, std::string& error, const ExportProgressFn& progress);

}  // namespace kyr
