#pragma once
// The project file ("KYR File V1", little-endian). The classic layout:
//   header 52 bytes: magic "KYR File V1" + 9 spaces (20), project name space-padded (20),
//                    object count M (4), texture count T (4), the byte 1, 3 zero bytes;
//   M object records of 32 bytes: frame count (always written 1), F, N, name (19, space-padded), 0;
//   T texture records of 32 bytes: kind, width, height, name (19, space-padded), 0;
//   one vertex block of each object (12 N bytes: N positions, then N normals), that of
//     StoredFrame (stored_frames.h);
//   the face array of each object (60 F bytes);
//   the pixels of each texture (3 w h bytes), followed by its mask (w h bytes) for kind 2.
//
// After that data a file may carry one frames block with what the classic layout cannot hold:
// every defined frame of every object, each object's frame count, current frame and animation
// rate. A project whose objects have at most one frame each, frame 0 current and the default rate
// is written without it: the classic file, byte for byte. A reader that stops after the texture data reads what the classic layout
// describes. The frames block:
//   magic "KYRFRAME" (8), version V (u32, 1), length L of the contents (u64);
//   the contents, L bytes:
//     the object count M again (i32);
//     M object entries of 44 bytes: frame count (i32, 0 … 256), current frame (i32, below
//       max(frame count, 1)), animation rate (i32, 1 … 30 frames per second), and the defined
//       frames as 256 bits (32 bytes; bit f % 8 of byte f / 8 is set when frame f holds vertex
//       data; only frames below the frame count, none in an object of 0 vertices);
//     for each object in order, for each defined frame in increasing order but the lowest (which
//       the classic part holds, StoredFrame), its vertex block (12 N bytes, as above);
//   the CRC-32 of the contents (u32; zlib's crc32, the CRC of PNG and gzip), after them, so that
//     the writer makes the file in one pass.
// L must be exactly what the entries describe and the block must end the file. A reader refuses a
// version above its own; a later version may add to the contents after what version 1 holds,
// keeping the magic, version, length and CRC where they are.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/project_model.h"

namespace kyr {

constexpr int kHeaderBytes = 52;
constexpr int kRecordBytes = 32;
extern const char kProjectMagic[12];  // "KYR File V1"

// Called after each step of writing with (position, maximum); maximum = 3 M + 2 T, and M more
// (one per object entry's frames) when the file has a frames block.
using ProgressFn = std::function<void(int position, int maximum)>;

// The file's bytes for the Project. Names longer than their fields are cut in the file only.
// Each object's vertex block in the classic part is that of StoredFrame (stored_frames.h): frame
// 0, or its lowest defined frame when frame 0 holds no geometry; an object without a defined
// frame is written as zero positions and normals there. The frames block follows when the
// classic part cannot hold the project (FramesBlockBytes > 0). Values out of range in memory are
// written brought into range (frame counts into 0 … 256, current frames below the count, rates
// into 1 … 30), so that every file written is read back.
std::vector<uint8_t> SerializeProject(const mapping_lib& maps, const object_lib& objects,
                                      const ProgressFn& progress = nullptr);

// The bytes of the frames block the file of the Project carries (0 when it has none).
uint64_t FramesBlockBytes(const object_lib& objects);

// Writes the Project to `path` all or nothing (temporary file, then rename), piece by piece from
// the records: no copy of the whole file is made in memory. Returns false with `error` naming
// the file and the reason; the file at `path` is then as it was.
bool WriteProjectFile(const std::string& path, const mapping_lib& maps, const object_lib& objects,
                      std::string& error, const ProgressFn& progress = nullptr);

// The document a project file holds, checked whole before anything is applied.
struct ProjectFileData {
  struct Object {
    int32_t frames_in_record = 1;  // the record's frame count (the writer writes 1)
    int32_t vertex_count = 0;
    int32_t face_count = 0;
    std::string name;
    VertexBlock vertices;  // the classic part's vertex block
    FaceArray faces;
    // From the frames block; without one: one frame, frame 0 current, the default rate.
    int32_t frame_count = 1;
    int32_t current_frame = 0;
    int32_t animation_rate = kDefaultAnimationRate;
    // The frame `vertices` belongs to: the lowest defined frame; −1 when the block defines none
    // (`vertices` is then dropped).
    int32_t classic_frame = 0;
    // frames[f]: the frames block's vertex block of frame f (below frame_count), empty for frames
    // not defined and for classic_frame.
    std::vector<VertexBlock> frames;
  };
  struct Texture {
    int32_t kind = 0, width = 0, height = 0;
    std::string name;
    std::vector<uint8_t> pixels, mask;
  };
  std::string name;
  std::vector<Object> objects;
  std::vector<Texture> textures;
  bool frames_block = false;  // the file carries a frames block
};

// Parses and checks file bytes: the magic, counts and sizes within the limits, every block
// present, corner indices below the vertex count, and after the texture data nothing or one sound
// frames block (its version known, its length fitting the file and its table, counts within the
// limits, its table agreeing with the object records, its CRC-32 right). On failure returns false
// and `error` says where and what ("object 2 face 12 uses vertex 40, the object has 36").
bool ParseProjectFile(const std::vector<uint8_t>& bytes, ProjectFileData& data, std::string& error);

// Replaces the document in the records with `data`: every object slot is emptied, then the file's
// objects take their frames, current frames and rates (from a file without a frames block one
// frame each, frame 0 current, the default rate), its textures fill slots 0 … T − 1 and the slots
// above are emptied; current object and texture become 0. The work state (surfaces, buffers,
// selection, colour tools) stays.
void ApplyProjectFile(ProjectFileData&& data, mapping_lib& maps, object_lib& objects);

// Reads `path` into the Project, each block straight from the file into its new place (the file
// is never held whole in memory). A frames block's header and table are looked at before the
// first vertex block is read, so that a file with a damaged or foreign tail is refused before its
// blocks are taken. A file that cannot be read or is not a sound project file
// leaves the records exactly as they were; `error` then names the file and the reason.
bool ReadProjectFile(const std::string& path, mapping_lib& maps, object_lib& objects,
                     std::string& error);

}  // namespace kyr
