/*
 * Checks that an import has an existing object and frame to land in, builds the face every import
 * starts from, and installs new geometry into one frame. InstallFrameGeometry moves the vertex
 * block and face array in and sets the counts first. Only then does it ask FramesEmptiedByImport,
 * with the new vertex count, which sibling frames to clear. Normals of the target frame are
 * rebuilt last, once block and faces are in place.
 */
#include "import/frame_geometry.h"

#include "io/message.h"
#include "model/normals.h"

namespace kyr {

bool CheckImportTarget(const object_lib& objects, int o, int f, std::string& error) {
  if (o < 0 || o >= objects.object_count) {
    error = Say("there is no object ", o, " (the project has ", objects.object_count, ")");
    return false;
  }
  if (f < 0 || f >= objects.frame_count[o]) {
    error = Say("object ", o, " has no frame ", f, " (it has ", objects.frame_count[o], "); add a frame first");
    return false;
  }
  return true;
}

Face ImportedFace(int a, int b, int c) {
  Face face{};
  face[kCorner0] = static_cast<int16_t>(a);
  face[kCorner1] = static_cast<int16_t>(b);
  face[kCorner2] = static_cast<int16_t>(c);
  face[kShadingKind] = kShadeFlat;
  for (int w = kColour0; w < kColour2 + 3; ++w) face[w] = 128;
  face[kEnvOn] = 0;
  face[kTransparent] = 0;
  return face;
}

void InstallFrameGeometry(object_lib& objects, int o, int f, VertexBlock&& block, FaceArray&& faces,
                          ImportReport& report) {
  // The block holds two triples per vertex (positions, then normals), so halving gives N: a block
  // of size 300 means 150 vertices.
  const int n = static_cast<int>(block.size() / 2);
  const int fc = static_cast<int>(faces.size());
  objects.vertex_block[o][f] = std::move(block);
  objects.face_array[o] = std::move(faces);
  objects.vertex_count[o] = n;
  objects.face_count[o] = fc;
  report.vertex_count = n;
  report.face_count = fc;
  // Same-count frames are skipped here, so they keep their data; only frames whose block size no
  // longer matches 2·n are emptied.
  report.cleared_frames = FramesEmptiedByImport(objects, o, f, n);
  // Swapping with an empty block releases the storage, leaving the frame without data.
  for (int g : report.cleared_frames) VertexBlock().swap(objects.vertex_block[o][g]);
  NormalRebuild(objects, o, f);
}

std::vector<int> FramesEmptiedByImport(const object_lib& objects, int o, int f, int vertices) {
  std::vector<int> frames;
  if (o < 0 || o >= kMaxObjects) return frames;
  for (int g = 0; g < kMaxFrames; ++g) {
    const VertexBlock& other = objects.vertex_block[o][g];
    if (g == f || other.empty()) continue;
    // A negative count matches no block size, so every other non-empty frame is listed.
    if (vertices >= 0 && other.size() == 2 * static_cast<size_t>(vertices)) continue;
    frames.push_back(g);
  }
  return frames;
}

}  // namespace kyr
