#pragma once
// How large an imported mesh comes out at a scale, so that the user can choose the scale that fits
// the object view (about 256 units across) before importing. The ASE import and the 3DS converter
// both multiply each coordinate by the scale and then make a whole unit of it, each in its own way.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kyr {

// The bounds of a set of vertex positions as read, before any scale.
struct MeshBounds {
  int32_t vertices = 0;  // positions taken; 0: min and max are not set
  double min[3] = {0.0, 0.0, 0.0};
  double max[3] = {0.0, 0.0, 0.0};
};

// How a scaled coordinate becomes a whole unit.
enum class CoordinateRounding {
  TowardZero,  // the ASE import: truncation; values beyond double range give 0
  Nearest,     // the converter: halves away from zero; values beyond double range do not fit
};

struct MeshExtent {
  bool any = false;                   // some vertex was taken
  std::array<int64_t, 3> size{};      // largest minus smallest coordinate, per axis x, y, z
  bool fits_16_bits = true;           // every coordinate lies in −32768 … 32767
};

// The extent of the union of `bounds` at `scale` (above 0), with coordinates as the import takes
// them (multiplied, then made whole by `rounding`) but before they are cut to 16 bits, so that a
// scale too large shows as such; fits_16_bits tells whether every coordinate fits (the ASE import
// keeps the low 16 bits of one that does not, the converter refuses the file).
MeshExtent ScaledExtent(const std::vector<MeshBounds>& bounds, double scale,
                        CoordinateRounding rounding = CoordinateRounding::TowardZero);

// The dialogs' text: "size at x1: 412 x 97 x 250", the scale written as its button writes it
// without the space ("x100", "x0.01"); " (too large: over 16 bits)" follows when the coordinates
// do not fit. Empty when nothing was taken.
std::string ExtentText(const MeshExtent& extent, double scale);

}  // namespace kyr
