#pragma once
// The colour ramp: 256 colours (red, green, blue) built from the four gradient keys, in three
// segments key 0 → key 1 → key 2 → key 3, each interpolated in 24.8 fixed point with steps that
// truncate toward zero. An entry at a key's position shared by two segments takes the later one.

#include "model/project_model.h"

namespace kyr {

// Rebuilds objects.colour_ramp from objects.gradient_keys. Key positions must rise from key 0 to
// key 3; a segment whose positions do not rise writes only its first entry.
void BuildColourRamp(object_lib& objects);

}  // namespace kyr
