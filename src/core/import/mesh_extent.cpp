#include "import/mesh_extent.h"

#include <cmath>

#include "io/message.h"

namespace kyr {
namespace {

// A coordinate as the import forms it before keeping it in 16 bits.
double Whole(double v, double scale, CoordinateRounding rounding) {
  const double scaled = v * scale;
  if (rounding == CoordinateRounding::Nearest) return std::round(scaled);  // ±inf and NaN stay so
  const double s = std::trunc(scaled);
  return std::isfinite(s) ? s : 0.0;
}

}  // namespace

MeshExtent ScaledExtent(const std::vector<MeshBounds>& bounds, double scale, CoordinateRounding rounding) {
  MeshExtent e;
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  for (const MeshBounds& b : bounds) {
    if (b.vertices == 0) continue;
    for (int a = 0; a < 3; ++a) {
      // Both roundings keep the order of values, so the bounds' own images are the new bounds.
      const double l = Whole(b.min[a], scale, rounding), h = Whole(b.max[a], scale, rounding);
      if (!e.any || l < lo[a] || std::isnan(l)) lo[a] = l;
      if (!e.any || h > hi[a] || std::isnan(h)) hi[a] = h;
    }
    e.any = true;
  }
  if (!e.any) return e;
  for (int a = 0; a < 3; ++a) {
    // Coordinates of at most about 1e308 × 100: the difference is clamped to what 64 bits hold;
    // one that is not a number (an infinite or NaN coordinate from the converter) counts as 0.
    const double d = hi[a] - lo[a];
    e.size[a] = !(d >= 0.0) ? 0 : d < 9.2e18 ? static_cast<int64_t>(d) : INT64_MAX;
    if (!(lo[a] >= -32768.0 && hi[a] <= 32767.0)) e.fits_16_bits = false;
  }
  return e;
}

std::string ExtentText(const MeshExtent& extent, double scale) {
  if (!extent.any) return std::string();
  return Say("size at x", scale, ": ", extent.size[0], " x ", extent.size[1], " x ", extent.size[2],
             extent.fits_16_bits ? "" : " (too large: over 16 bits)");
}

}  // namespace kyr
