#include "import/mesh_extent.h"

#include <algorithm>
#include <cmath>

#include "io/message.h"

namespace kyr {
namespace {

// A coordinate as the import forms it before keeping it in 16 bits.
double Whole(double v, double scale, CoordinateRounding rounding) {
  const double scaled = v * scale;
  if (rounding == CoordinateRounding::Nearest) return std::round(scaled);
  const double s = std::trunc(scaled);
  return std::isfinite(s) ? s : 0.0;
}

bool Fits16(double whole) { return whole >= -32768.0 && whole <= 32767.0; }

bool FiniteBounds(const MeshBounds& b) {
  for (int a = 0; a < 3; ++a)
    if (!std::isfinite(b.min[a]) || !std::isfinite(b.max[a])) return false;
  return true;
}

}  // namespace

void WidenBounds(MeshBounds& b, const double xyz[3]) {
  if (!std::isfinite(xyz[0]) || !std::isfinite(xyz[1]) || !std::isfinite(xyz[2])) {
    if (b.nonfinite < INT32_MAX) ++b.nonfinite;
    return;
  }
  for (int a = 0; a < 3; ++a) {
    if (b.vertices == 0 || xyz[a] < b.min[a]) b.min[a] = xyz[a];
    if (b.vertices == 0 || xyz[a] > b.max[a]) b.max[a] = xyz[a];
  }
  if (b.vertices < INT32_MAX) ++b.vertices;
}

MeshExtent ScaledExtent(const std::vector<MeshBounds>& bounds, double scale, CoordinateRounding rounding) {
  MeshExtent e;
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  for (const MeshBounds& b : bounds) {
    e.nonfinite += b.nonfinite;
    if (b.vertices == 0) continue;
    // The converter refuses a coordinate that is not a number; the ASE import reads it as 0.
    if (rounding == CoordinateRounding::Nearest && !FiniteBounds(b)) {
      e.nonfinite += b.vertices;
      continue;
    }
    for (int a = 0; a < 3; ++a) {
      // Both roundings keep the order of values, so the bounds' own images are the new bounds.
      const double l = Whole(b.min[a], scale, rounding), h = Whole(b.max[a], scale, rounding);
      if (!e.any || l < lo[a]) lo[a] = l;
      if (!e.any || h > hi[a]) hi[a] = h;
      if (!Fits16(Whole(b.min[a], kSmallestImportScale, rounding)) ||
          !Fits16(Whole(b.max[a], kSmallestImportScale, rounding)))
        e.fits_some_scale = false;
    }
    e.any = true;
  }
  if (!e.any) return e;
  for (int a = 0; a < 3; ++a) {
    // Finite coordinates of at most about 1e308 × 100: the difference is clamped to 64 bits (it
    // is shown only when some scale brings the coordinates within 16 bits).
    const double d = hi[a] - lo[a];
    e.size[a] = d < 9.2e18 ? static_cast<int64_t>(d) : INT64_MAX;
    if (!Fits16(lo[a]) || !Fits16(hi[a])) e.fits_16_bits = false;
  }
  return e;
}

std::string ExtentText(const MeshExtent& extent, double scale) {
  if (!extent.any) return std::string();
  if (!extent.fits_some_scale) return Say("size at x", scale, ": too large at every scale");
  return Say("size at x", scale, ": ", extent.size[0], " x ", extent.size[1], " x ", extent.size[2],
             extent.fits_16_bits ? "" : " (too large: over 16 bits)");
}

std::string ExtentProblem(const MeshExtent& extent, int64_t vertices, double scale) {
  if (vertices > 0 && !extent.any)
    return Say("None of the picked meshes' ", vertices, " vertices has finite coordinates: the file is damaged.");
  if (extent.nonfinite > 0)
    return Say(extent.nonfinite, " of the picked meshes' ", vertices, " vertices ",
               extent.nonfinite == 1 ? "has a coordinate that is not a finite number"
                                     : "have coordinates that are not finite numbers",
               ": the file is damaged, and the import refuses it.");
  if (!extent.fits_some_scale)
    return Say("The picked meshes are too large at every scale: even at x", kSmallestImportScale,
               " their coordinates pass -32768 … 32767. The file may be damaged.");
  if (!extent.fits_16_bits)
    return Say("The picked meshes are too large at x", scale,
               ": their coordinates pass -32768 … 32767. Pick a smaller scale.");
  return std::string();
}

}  // namespace kyr
