#pragma once
// conv.exe's conversion, apart from its files so that a fuzzer can run it in one process with
// assimp: the meshes of a file in any format assimp reads, joined into the converter's output
// mesh (layout in core/import/converter_output.h), with their texture coordinates and images
// beside it (core/import/mesh_texturing.h).
//
// Every mesh of the file is placed by its node's transform, the root's included (assimp's change
// of the file's up axis and units to its own right-handed, Y-up axes), and the picked ones are
// joined into one vertex list and one face list. The output's axes (a, b, c) are those of which
// the import makes the project's (a, c, b) = (−x, y, z), with each face's corners as 0, 2, 1: the
// export's rule backwards, so that a model faces the start view as a glTF viewer's front view
// shows it, its outside out. A 3DS file (named *.3ds, or the hint "3ds") keeps the positions it
// stores (the root's turn to Y up and its master scale left out) and its corner order, so that the
// project gets (x, y, z) as an ASE file of the same scene gives them. Faces are
// triangulated; points and lines are dropped. Vertices equal in position (and, when texture
// coordinates and colours come along, in those) within one mesh are shared; normals are dropped.
// The first colour channel gives the faces' corner colours (sRGB bytes; glTF's linear values are
// turned to sRGB).
//
// Texture coordinates are assimp's first channel, whose V runs up the image for every format
// (assimp turns glTF's and DirectX's downward V over on reading); the hand-over makes V run down
// (1 − V). A mesh's image is its material's diffuse (or base colour) texture: a file named relative
// to the mesh file, or an image embedded in it, which is written into `image_folder` as it is
// stored ("<output>.image<N>.<format>").
//
// Simplification (meshoptimizer) reduces the joined mesh to at most 2250 vertices and 4500 faces:
// it collapses edges by the smallest error, keeps the mesh's open borders and the seams where
// texture coordinates differ in place, and leaves every kept vertex its texture coordinates.
//
// Coordinates become 16-bit values by rounding to the nearest integer, halves away from zero: the
// file's floats carry rounding noise from the transforms (a stored 10 comes back as 9.9999995),
// which truncation would turn into 9. A coordinate outside −32768 … 32767 after rounding does not
// fit 16 bits: the conversion fails and names the mesh and the value rather than wrapping it or
// flattening the model against a clamp.

#include <cstdint>
#include <string>
#include <vector>

#include "import/converter_extent.h"
#include "import/converter_output.h"
#include "import/mesh_conversion.h"
#include "import/mesh_frames.h"
#include "import/mesh_texturing.h"

namespace kyr::conv {

// What conv.exe says of a file whose counts make the reader ask for more memory than there is
// (a key track of 0xFFFFFFFF keys in a file of a few hundred bytes).
constexpr char kClaimsTooMuch[] = "damaged 3DS file: it claims more data than it holds";
constexpr char kClaimsTooMuchMesh[] = "damaged file: it claims more data than it holds";

// Where the mesh comes from: a file (other files it names are read beside it), or bytes in
// memory with the format's extension as the hint ("3ds", "obj", "glb").
struct MeshSource {
  std::string path;                            // also the name in messages
  const std::vector<uint8_t>* bytes = nullptr;  // null: read the file at `path`
  std::string hint;
};

// Converts the picked meshes. `texturing` (may be null) gets the faces' coordinates and images
// when conversion.texture is set; embedded images are written into `image_folder` with names
// starting with `image_stem`. False with `error` = "<path>: <reason>" when the file cannot be
// read by assimp (its reason, or "claims more data" when it ran out of memory), a pick names no
// mesh, the picks hold no face, a coordinate leaves 16 bits, or simplification cannot bring the
// mesh within the limits.
// With conversion.all_frames, `frames` (may be null) gets the file's further frames: each MD2 or
// MD3 keyframe, or each glTF morph target over the mesh's own pose, with the rate of the file's
// morph animation; vertices are then joined where they are equal in every frame. A file of more
// than 256 frames is refused with its count.
bool ConvertMesh(const MeshSource& source, const MeshConversion& conversion, ConvertedMesh& mesh,
                 MeshTexturing* texturing, const std::string& image_stem, std::string& error,
                 MeshFrames* frames = nullptr);

// The size report of the picked meshes (simplified with conversion.simplify) and the list of the
// file's meshes, before any scale and rounding ("conv.exe -e"). False with `error` for the
// reasons ConvertMesh gives, the range excepted.
bool MeasureMesh(const MeshSource& source, const MeshConversion& conversion, ConverterExtent& extent,
                 std::string& error);

// Whether a path names a 3DS file (".3ds" in any case).
bool IsNamed3ds(const std::string& path);

// The extensions assimp reads, as "*.ext" masks, sorted.
std::vector<std::string> ReadableMasks();

// The 3DS import's conversion of a 3DS file's bytes: every mesh, no texture coordinates. Refused
// besides: empty bytes, or bytes that do not start with the main chunk 4D4D.
bool Convert3dsBytes(const std::vector<uint8_t>& bytes, const std::string& name, ConvertedMesh& mesh,
                     std::string& error, double scale = 1.0);
bool Measure3dsBytes(const std::vector<uint8_t>& bytes, const std::string& name, ConverterExtent& extent,
                     std::string& error);

}  // namespace kyr::conv
