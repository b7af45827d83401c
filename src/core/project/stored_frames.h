#pragma once
// Which frame of each object a project file holds. The file stores one vertex block per object
// in frame 0's place; the editor's objects may have many frames. Frame 0 is stored when it holds
// geometry; when it does not (never defined, or emptied by an import into another frame) the
// lowest defined frame is stored instead, so that a saved mesh is never replaced by zeros.
// A frame is defined when it lies below the object's frame count and its vertex block is not
// empty.

#include <vector>

#include "model/project_model.h"

namespace kyr {

// The frame of object o whose vertex block the file stores: frame 0 when it is defined, else the
// lowest defined frame, else 0 (nothing defined: the file then holds zero positions and normals).
int StoredFrame(const object_lib& objects, int o);

// The defined frames of object o that the file cannot hold: every defined frame other than
// StoredFrame(o), in increasing order; empty when the object has at most one defined frame.
std::vector<int> FramesNotStored(const object_lib& objects, int o);

// The objects (below the object count) that have frames the file cannot hold, each with those
// frames, in object order.
struct ObjectFramesNotStored {
  int object = 0;
  int stored = 0;           // the frame the file holds in frame 0's place
  std::vector<int> frames;  // FramesNotStored(object)
};
std::vector<ObjectFramesNotStored> FramesNotStoredByProject(const object_lib& objects);

}  // namespace kyr
