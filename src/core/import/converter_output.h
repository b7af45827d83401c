#pragma once
// The converter's output file "obj.$$$" and its import into a frame.
//
// Layout (all numbers little-endian signed 16-bit):
//   offset 0      8 bytes        "KYRMESH1" as conv.exe writes it; not read
//   offset 8      nv             vertex count
//   offset 10     nf             face count (a copy; not read)
//   offset 12     meshes         number of meshes joined (not read)
//   offset 14     10 bytes       0; not read
//   offset 24     F0             face block offset; the block starts at F = 2 × (F0 / 2)
//   offset 26     6 bytes        0; not read
//   offset 32     nv × 10 bytes  vertex records: a, b, c, then 4 bytes (0; not read)
//   offset F      nf             face count
//   offset F + 2  2 bytes        0; not read
//   offset F + 4  nf × 6 bytes   face records: corner 0, corner 1, corner 2
// Vertex i of the frame is (a, c, b): the file's second and third coordinates change places.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "import/frame_geometry.h"
#include "model/project_model.h"

namespace kyr {

constexpr char kConverterMagic[9] = "KYRMESH1";
constexpr size_t kConvVertexCountAt = 8;
constexpr size_t kConvFaceCountCopyAt = 10;
constexpr size_t kConvMeshCountAt = 12;
constexpr size_t kConvFaceBlockAt = 24;
constexpr size_t kConvVerticesAt = 32;
constexpr size_t kConvVertexBytes = 10;
constexpr size_t kConvFaceBytes = 6;
// F0 is a signed 16-bit offset behind the vertex records, so a file holds at most this many.
constexpr int kConvMaxVertices = (32767 - int(kConvVerticesAt)) / int(kConvVertexBytes);  // 3273

// A mesh as the file holds it.
struct ConvertedMesh {
  std::vector<std::array<int16_t, 3>> vertices;  // (a, b, c) in file order
  std::vector<std::array<int16_t, 3>> faces;     // corner indices
  int16_t meshes = 1;                            // meshes joined (written, not read)
};

// The file's bytes in the layout above with F0 = 32 + 10 nv. False (with `error`) when the mesh
// does not fit the layout: more than 3273 vertices or 32767 faces.
bool SerializeConvertedMesh(const ConvertedMesh& mesh, std::vector<uint8_t>& bytes, std::string& error);

// Reads the file's bytes. Every offset and count is checked against the length; refused, with
// `error` = "<name>: <what>": a header shorter than 26 bytes, negative counts, a face block offset
// below 0 or records beyond the end, corner indices outside 0 … nv − 1.
bool ParseConvertedMesh(const std::vector<uint8_t>& bytes, const std::string& name, ConvertedMesh& mesh,
                        std::string& error);

// What the progress window ("Import", TForm11) shows while a 3DS file is imported: its three
// labels and its bar. Sent whenever one of them changes (the bar in steps of at most 64).
struct ImportProgress {
  std::string label1, label2, label3;
  int position = 0;
  int maximum = 100;
};
using ImportProgressFn = std::function<void(const ImportProgress&)>;

// The project's position of a vertex record (a, b, c): (a, c, b).
inline Vec16 ProjectPosition(const std::array<int16_t, 3>& record) { return Vec16{record[0], record[2], record[1]}; }

// False with `error` = "<name>: the mesh has … an object holds at most …" when a mesh of these
// counts is over an object's limits (2250 vertices, 4500 faces), which the import refuses.
bool ConvertedMeshFitsObject(int vertices, int faces, const std::string& name, std::string& error);

// Puts a parsed mesh into frame f of object o: positions (a, c, b) unscaled, faces flat grey
// (ImportedFace), NormalRebuild; InstallFrameGeometry's rules for the object's other frames.
// `progress` (may be null) gets label 3 = nv, then nf, the bar's maximum 2 nf + nv, and the steps
// "Importing vertex coordidates", "Importing face index", "Calculating nomarls" and "Importing
// mapping coordidates" with the bar advancing one per vertex, face and face normal; `state`
// holds labels 1 and 2 as they stand. Refused, leaving the object as it was, when the target is
// not an existing object and frame or the mesh is over 2250 vertices or 4500 faces; `error` then
// begins with `name`.
bool ImportConvertedMesh(const ConvertedMesh& mesh, const std::string& name, object_lib& objects, int o,
                         int f, ImportProgress& state, const ImportProgressFn& progress,
                         ImportReport& report, std::string& error);

}  // namespace kyr
