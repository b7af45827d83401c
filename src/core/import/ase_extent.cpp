#include "import/ase_extent.h"

#include <cmath>

#include "io/message.h"

namespace kyr {
namespace {

// A coordinate as the import forms it before keeping its low 16 bits; products beyond double
// range are stored as 0.
double Stored(double v, double scale) {
  const double s = std::trunc(v * scale);
  return std::isfinite(s) ? s : 0.0;
}

}  // namespace

MeshExtent ScaledExtent(const std::vector<AseBounds>& bounds, double scale) {
  MeshExtent e;
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  for (const AseBounds& b : bounds) {
    if (b.vertices == 0) continue;
    for (int a = 0; a < 3; ++a) {
      // Truncation keeps the order of values, so the bounds' own images are the new bounds.
      const double l = Stored(b.min[a], scale), h = Stored(b.max[a], scale);
      if (!e.any || l < lo[a]) lo[a] = l;
      if (!e.any || h > hi[a]) hi[a] = h;
    }
    e.any = true;
  }
  if (!e.any) return e;
  for (int a = 0; a < 3; ++a) {
    // Coordinates of at most about 1e308 × 100: the difference is clamped to what 64 bits hold.
    const double d = hi[a] - lo[a];
    e.size[a] = d < 9.2e18 ? static_cast<int64_t>(d) : INT64_MAX;
    if (lo[a] < -32768.0 || hi[a] > 32767.0) e.fits_16_bits = false;
  }
  return e;
}

MeshExtent AsePickedExtent(const AseScan& scan, const std::vector<int>& picked_lines, double scale) {
  std::vector<AseBounds> bounds;
  for (int line : picked_lines)
    if (line >= 0 && static_cast<size_t>(line) < scan.entries.size())
      bounds.push_back(AseEntryBounds(scan, static_cast<size_t>(line)));
  return ScaledExtent(bounds, scale);
}

std::string ExtentText(const MeshExtent& extent, double scale) {
  if (!extent.any) return std::string();
  return Say("size at x", scale, ": ", extent.size[0], " x ", extent.size[1], " x ", extent.size[2],
             extent.fits_16_bits ? "" : " (too large: over 16 bits)");
}

}  // namespace kyr
