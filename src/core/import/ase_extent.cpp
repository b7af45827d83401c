/*
 * Computes the scaled extent of the picked ASE entries, skipping out-of-range line numbers and
 * truncating coordinates toward zero.
 */
#include "import/ase_extent.h"

namespace kyr {

MeshExtent AsePickedExtent(const AseScan& scan, const std::vector<int>& picked_lines, double scale) {
  std::vector<AseBounds> bounds;
  for (int line : picked_lines)
    if (line >= 0 && static_cast<size_t>(line) < scan.entries.size())
      bounds.push_back(AseEntryBounds(scan, static_cast<size_t>(line)));
  return ScaledExtent(bounds, scale, CoordinateRounding::TowardZero);
}

}  // namespace kyr
