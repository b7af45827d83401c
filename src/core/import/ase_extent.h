#pragma once
// How large picked ASE objects come out at a scale, so that the user can choose the scale that
// fits the object view (about 256 units across) before importing.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "import/ase_import.h"

namespace kyr {

struct MeshExtent {
  bool any = false;                   // some vertex was taken
  std::array<int64_t, 3> size{};      // largest minus smallest coordinate, per axis x, y, z
  bool fits_16_bits = true;           // every coordinate lies in −32768 … 32767
};

// The extent of the union of `bounds` at `scale` (above 0), with coordinates as the import takes
// them (multiplied and truncated toward zero) but before they are cut to 16 bits, so that a scale
// too large shows as such; fits_16_bits tells whether the import would keep them as they are.
MeshExtent ScaledExtent(const std::vector<AseBounds>& bounds, double scale);

// The extent of the entries whose list lines are picked (numbers outside the list ignored).
MeshExtent AsePickedExtent(const AseScan& scan, const std::vector<int>& picked_lines, double scale);

// The dialog's text: "size at x1: 412 x 97 x 250", the scale written as its button writes it
// without the space ("x100", "x0.01"); " (too large: over 16 bits)" follows when the coordinates
// do not fit. Empty when nothing was taken.
std::string ExtentText(const MeshExtent& extent, double scale);

}  // namespace kyr
