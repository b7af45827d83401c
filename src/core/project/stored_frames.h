#pragma once
// Which frames of each object a project file holds. The file's classic part stores one vertex
// block per object in frame 0's place; the frames block after it (project_file.h) holds the other
// defined frames. Frame 0 goes into the classic part when it holds geometry; when it does not
// (never defined, or emptied by an import into another frame) the lowest defined frame does, so
// that a reader of the classic part alone never gets zeros for a saved mesh.
// A frame is defined when it lies below the object's frame count and its vertex block is not
// empty.

#include <vector>

#include "model/project_model.h"

namespace kyr {

// The frame of object o whose vertex block the classic part stores: frame 0 when it is defined,
// else the lowest defined frame, else 0 (nothing defined: the file then holds zero positions and
// normals there).
int StoredFrame(const object_lib& objects, int o);

// The defined frames of object o, in increasing order; none for an object without vertices (a
// block of 0 vertices holds no data).
std::vector<int> DefinedFrames(const object_lib& objects, int o);

}  // namespace kyr
