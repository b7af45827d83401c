#pragma once
// Edits of the object table and the names: adding objects and frames, naming objects and the
// project. The object menu, the insert-frames dialog, the information window and kyr-tool call
// these, so every road makes the same change.

#include <string>

#include "edit/edit_result.h"
#include "model/project_model.h"

namespace kyr {

// "Add" object: one more object slot, with no frames, no vertices, no faces and no name. The
// current object stays. At 256 objects nothing changes and the result says why.
EditResult AddObject(object_lib& objects);

// The insert-frames dialog's "OK": `number` (1 or more) frames more for object o, none of them
// defined (no vertex block). Refused, unchanged, when the object would pass 256 frames or o is
// not an object.
EditResult AddFrames(object_lib& objects, int o, int number);

// How many frames object o can still take (0 … 256).
int FrameRoom(const object_lib& objects, int o);

// The name of object o, stored whole (the 18-character limit is the edit's, for typing; a longer
// name read from a file or an ASE object stays as it is). Unchanged when it equals the name; a
// slot beyond the object count takes the name but reports no change (it is not saved).
EditResult SetObjectName(object_lib& objects, int o, const std::string& name);

// The project name, stored whole. Unchanged when it equals the name.
EditResult SetProjectName(object_lib& objects, const std::string& name);

}  // namespace kyr
