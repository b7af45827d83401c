#pragma once
// The rules that every reader, importer and edit keeps:
//  1. every corner index of every face of object o is below its vertex count;
//  2. every defined frame (a non-empty vertex block) below the frame count holds exactly 2N triples;
//  3. face count ≤ 4500, vertex count ≤ 2250 (and the face array holds the face count);
//  4. textures of kind 1 or 2 hold width × height × 3 pixel bytes (and kind 2 as many mask bytes),
//     with sizes 0 … 256; an empty slot (kind 0) has width and height 0;
//  5. slots at or beyond their count are empty;
//  6. current object, texture and frames lie below max(count, 1);
//  7. every object's animation rate lies in 1 … 30 frames per second (the default in empty slots).

#include <string>
#include <vector>

#include "model/project_model.h"

namespace kyr {

// Every broken rule as one line ("object 2 face 7 uses vertex 40, the object has 36"); empty when
// the Project is consistent.
std::vector<std::string> CheckConsistency(const mapping_lib& maps, const object_lib& objects);

}  // namespace kyr
