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
  // Positions left out of min and max because a coordinate is not a finite number (a damaged
  // file); the converter refuses them. The ASE import reads such a coordinate as 0 and takes it.
  int32_t nonfinite = 0;
};

// Widens `b` by one position: a finite one into min and max, any other counted in `nonfinite`.
void WidenBounds(MeshBounds& b, const double xyz[3]);

// The smallest scale the import dialogs and kyr-tool offer (the button "x 0.01").
constexpr double kSmallestImportScale = 0.01;

// How a scaled coordinate becomes a whole unit.
enum class CoordinateRounding {
  TowardZero,  // the ASE import: truncation; values beyond double range give 0
  Nearest,     // the converter: halves away from zero; values beyond double range do not fit
};

struct MeshExtent {
  bool any = false;                   // some vertex with finite coordinates was taken
  std::array<int64_t, 3> size{};      // largest minus smallest coordinate, per axis x, y, z
  bool fits_16_bits = true;           // every coordinate lies in −32768 … 32767
  bool fits_some_scale = true;        // … at kSmallestImportScale at least
  int64_t nonfinite = 0;              // positions with a coordinate that is not a finite number
};

// The extent of the union of `bounds` at `scale` (above 0), with coordinates as the import takes
// them (multiplied, then made whole by `rounding`) but before they are cut to 16 bits, so that a
// scale too large shows as such; fits_16_bits tells whether every coordinate fits (the ASE import
// keeps the low 16 bits of one that does not, the converter refuses the file). Only finite
// coordinates make the size: the `nonfinite` positions of the bounds are counted apart, and with
// CoordinateRounding::Nearest bounds that are not finite themselves count as that many positions.
MeshExtent ScaledExtent(const std::vector<MeshBounds>& bounds, double scale,
                        CoordinateRounding rounding = CoordinateRounding::TowardZero);

// The dialogs' text: "size at x1: 412 x 97 x 250", the scale written as its button writes it
// without the space ("x100", "x0.01"); " (too large: over 16 bits)" follows when the coordinates
// do not fit. Coordinates that no scale brings within 16 bits (a damaged file's are often of the
// order of 1e30) give no numbers: "size at x1: too large at every scale". Empty when no position
// with finite coordinates was taken.
std::string ExtentText(const MeshExtent& extent, double scale);

// Why the picked meshes of this extent cannot be imported at `scale`, a sentence with its subject
// first: coordinates that are not numbers, none at all, or coordinates beyond 16 bits at this
// scale or at every scale. Empty when nothing stands in the way. `vertices` is the measured vertex
// count (positions with finite coordinates and without).
std::string ExtentProblem(const MeshExtent& extent, int64_t vertices, double scale);

}  // namespace kyr
