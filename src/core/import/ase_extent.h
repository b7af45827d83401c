#pragma once
// How large picked ASE objects come out at a scale (the ASE dialog's size line).

#include <vector>

#include "import/ase_import.h"
#include "import/mesh_extent.h"

namespace kyr {

// The extent of the entries whose list lines are picked (numbers outside the list ignored), with
// coordinates truncated toward zero as the ASE import takes them.
MeshExtent AsePickedExtent(const AseScan& scan, const std::vector<int>& picked_lines, double scale);

}  // namespace kyr
