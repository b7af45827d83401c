#pragma once
// The project file ("KYR File V1", little-endian):
//   header 52 bytes: magic "KYR File V1" + 9 spaces (20), project name space-padded (20),
//                    object count M (4), texture count T (4), the byte 1, 3 zero bytes;
//   M object records of 32 bytes: frame count (always written 1), F, N, name (19, space-padded), 0;
//   T texture records of 32 bytes: kind, width, height, name (19, space-padded), 0;
//   the frame-0 vertex block of each object (12 N bytes: N positions, then N normals);
//   the face array of each object (60 F bytes);
//   the pixels of each texture (3 w h bytes), followed by its mask (w h bytes) for kind 2.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/project_model.h"

namespace kyr {

constexpr int kHeaderBytes = 52;
constexpr int kRecordBytes = 32;
extern const char kProjectMagic[12];  // "KYR File V1"

// Called after each step of writing with (position, maximum); maximum = 3 M + 2 T.
using ProgressFn = std::function<void(int position, int maximum)>;

// The file's bytes for the Project. Names longer than their fields are cut in the file only.
// Each object's vertex block is that of StoredFrame (stored_frames.h): frame 0, or its lowest
// defined frame when frame 0 holds no geometry; an object without a defined frame is written as
// zero positions and normals.
std::vector<uint8_t> SerializeProject(const mapping_lib& maps, const object_lib& objects,
                                      const ProgressFn& progress = nullptr);

// Writes the Project to `path` all or nothing (temporary file, then rename), piece by piece from
// the records: no copy of the whole file is made in memory. Returns false with `error` naming
// the file and the reason; the file at `path` is then as it was.
bool WriteProjectFile(const std::string& path, const mapping_lib& maps, const object_lib& objects,
                      std::string& error, const ProgressFn& progress = nullptr);

// The document a project file holds, checked whole before anything is applied.
struct ProjectFileData {
  struct Object {
    int32_t frames_in_record = 1;
    int32_t vertex_count = 0;
    int32_t face_count = 0;
    std::string name;
    VertexBlock vertices;
    FaceArray faces;
  };
  struct Texture {
    int32_t kind = 0, width = 0, height = 0;
    std::string name;
    std::vector<uint8_t> pixels, mask;
  };
  std::string name;
  std::vector<Object> objects;
  std::vector<Texture> textures;
};

// Parses and checks file bytes: the magic, counts and sizes within the limits, every block
// present, corner indices below the vertex count, nothing after the last block. On failure returns
// false and `error` says where and what ("object 2 face 12 uses vertex 40, the object has 36").
bool ParseProjectFile(const std::vector<uint8_t>& bytes, ProjectFileData& data, std::string& error);

// Replaces the document in the records with `data`: every object slot is emptied, then the file's
// objects take one defined frame each (frame 0, current), its textures fill slots 0 … T − 1 and
// the slots above are emptied; current object and texture become 0. The work state (surfaces,
// buffers, selection, colour tools) stays.
void ApplyProjectFile(ProjectFileData&& data, mapping_lib& maps, object_lib& objects);

// Reads `path` into the Project, each block straight from the file into its new place (the file
// is never held whole in memory). A file that cannot be read or is not a sound project file
// leaves the records exactly as they were; `error` then names the file and the reason.
bool ReadProjectFile(const std::string& path, mapping_lib& maps, object_lib& objects,
                     std::string& error);

}  // namespace kyr
