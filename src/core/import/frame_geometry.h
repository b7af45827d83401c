#pragma once
// What the two mesh importers (ASE, converter output) share: the target check, the face every
// import starts with, and the step that puts new geometry into one frame of an object.

#include <cstdint>
#include <string>
#include <vector>

#include "model/project_model.h"

namespace kyr {

// What an import did to the object besides filling its frame.
struct ImportReport {
  int32_t vertex_count = 0;  // the object's new vertex count
  int32_t face_count = 0;    // and face count
  // Other frames of the object that held a different number of vertices. Their positions cannot
  // be used with the new vertex count and face array, so they were emptied: they are frames
  // without data, as after "Add" frames, until they are defined again.
  std::vector<int> cleared_frames;
};

// The import target must be an existing object (0 … object count − 1) and one of its frames
// (0 … frame count − 1). False with `error` saying which is missing.
bool CheckImportTarget(const object_lib& objects, int o, int f, std::string& error);

// A face as an import creates it: corners a, b, c; flat colour (kind 0) with the nine corner
// colour words 128 (grey); opaque; no environment mapping; every other word 0.
Face ImportedFace(int a, int b, int c);

// Puts new geometry into frame f of object o: `block` (2N triples, positions filled) becomes the
// frame's vertex block and `faces` the object's face array; the counts follow the sizes. Other
// frames of the object whose blocks hold another vertex count are emptied and listed in the report
// (frames with the same count keep their positions and normals). Finally NormalRebuild(o, f).
// The target must have passed CheckImportTarget, every corner must be below N, and N, F must be
// within the limits (2250, 4500); this step cannot fail.
void InstallFrameGeometry(object_lib& objects, int o, int f, VertexBlock&& block, FaceArray&& faces,
                          ImportReport& report);

// The frames of object o that an import of `vertices` vertices into frame f would empty: the other
// frames holding data for another vertex count. With `vertices` below 0 (not known before the
// import) every other frame that holds data is listed.
std::vector<int> FramesEmptiedByImport(const object_lib& objects, int o, int f, int vertices);

}  // namespace kyr
