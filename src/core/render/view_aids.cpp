#include "render/view_aids.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "display/display_surface.h"
#include "render/transform.h"
#include "render/view_scale.h"

namespace kyr {
namespace {

// Cuts the segment p0 → p1 to the rectangle 0 … w − 1 by 0 … h − 1 (Liang and Barsky); false when
// nothing of it lies inside.
bool ClipToPicture(double& x0, double& y0, double& x1, double& y1, int w, int h) {
  double t0 = 0, t1 = 1;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0, (w - 1) - x0, y0, (h - 1) - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const double ax = x0, ay = y0;
  x0 = ax + t0 * dx, y0 = ay + t0 * dy;
  x1 = ax + t1 * dx, y1 = ay + t1 * dy;
  return true;
}

inline void Put(const PixelTarget& t, int x, int y, const uint8_t* c) {
  uint8_t* p = t.pixels + (static_cast<size_t>(y) * t.width + x) * 3;
  p[0] = c[0];
  p[1] = c[1];
  p[2] = c[2];
}

// A point of the object turned as RotateTriple turns it, without rounding.
struct Point3 {
  double x, y, z;
};
Point3 Rotate(const Point3& v, const Rotation& r) {
  const double x1 = (r.cy * v.x - r.sy * v.z) / 512;
  const double z1 = (r.cy * v.z + r.sy * v.x) / 512;
  const double x2 = (r.cz * x1 + r.sz * v.y) / 512;
  const double y2 = (r.cz * v.y - r.sz * x1) / 512;
  const double y3 = (r.cx * y2 + r.sx * z1) / 512;
  const double z3 = (r.cx * z1 - r.sx * y2) / 512;
  return Point3{x2, y3, z3};
}

// The eye's divisor of a turned point: 1 − (z + move_z) / 256 in the perspective, the parallel
// projection's one value otherwise.
double Divisor(const ViewControls& view, double z) {
  if (!view.perspective) return ProjectionDivisor(view.move_z + 1);
  return 1.0 - (z + view.move_z) / 256.0;
}

constexpr double kNearestDivisor = 1.0 / 16;

// A segment of the object (turned) into the picture, cut where it comes too near the eye.
void DrawSegment(const ViewControls& view, const ViewScale& scale, Point3 a, Point3 b,
                 const PixelTarget& target, const uint8_t* colour, RowRange rows) {
  double ea = Divisor(view, a.z), eb = Divisor(view, b.z);
  if (ea < kNearestDivisor && eb < kNearestDivisor) return;
  if (ea < kNearestDivisor || eb < kNearestDivisor) {
    // The divisor is linear along the segment: cut at kNearestDivisor.
    const double t = (kNearestDivisor - ea) / (eb - ea);
    const Point3 cut{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
    (ea < kNearestDivisor ? a : b) = cut;
    (ea < kNearestDivisor ? ea : eb) = kNearestDivisor;
  }
  DrawThinLine(target, scale.X(-a.x / ea + view.move_x), scale.Y(-a.y / ea + view.move_y),
               scale.X(-b.x / eb + view.move_x), scale.Y(-b.y / eb + view.move_y), colour, rows);
}

}  // namespace

void DrawThinLine(const PixelTarget& target, double x0, double y0, double x1, double y1,
                  const uint8_t* colour, RowRange rows) {
  if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1))) return;
  if (!ClipToPicture(x0, y0, x1, y1, target.width, target.height)) return;
  auto nearest = [](double v) { return static_cast<int>(std::floor(v + 0.5)); };
  int ax = nearest(x0), ay = nearest(y0);
  const int bx = nearest(x1), by = nearest(y1);
  if (std::max(ay, by) < rows.first || std::min(ay, by) >= rows.end) return;
  const int dx = std::abs(bx - ax), sx = ax < bx ? 1 : -1;
  const int dy = -std::abs(by - ay), sy = ay < by ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    if (ay >= rows.first && ay < rows.end) Put(target, ax, ay, colour);
    if (ax == bx && ay == by) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      ax += sx;
    }
    if (e2 <= dx) {
      err += dx;
      ay += sy;
    }
  }
}

int GridSpacing(const ViewControls& view) {
  // Object units per classic pixel at the origin: |e| there.
  const double want = 25.0 * std::fabs(OriginDivisor(view)) / ScaleOf(view).zoom;
  int spacing = 1;
  for (int decade = 1; decade <= 100000000; decade *= 10)
    for (const int step : {1, 2, 5}) {
      spacing = step * decade;
      if (spacing >= want) return spacing;
    }
  return spacing;
}

void DrawGroundGrid(const ViewControls& view, const PixelTarget& target, RowRange rows) {
  const ViewScale scale = ScaleOf(view);
  const Rotation r = RotationOf(view);
  const double spacing = GridSpacing(view);
  const double reach = kGridLinesEachSide * spacing;
  // The axis lines last, over the others.
  for (int pass = 0; pass < 2; ++pass)
    for (int k = -kGridLinesEachSide; k <= kGridLinesEachSide; ++k) {
      if ((k == 0) != (pass == 1)) continue;
      const double at = k * spacing;
      DrawSegment(view, scale, Rotate({at, 0, -reach}, r), Rotate({at, 0, reach}, r), target,
                  k == 0 ? kGridZAxisColour : kGridColour, rows);
      DrawSegment(view, scale, Rotate({-reach, 0, at}, r), Rotate({reach, 0, at}, r), target,
                  k == 0 ? kGridXAxisColour : kGridColour, rows);
    }
}

void DrawAxisGizmo(const ViewControls& view, const PixelTarget& target, RowRange rows) {
  const ViewScale scale = ScaleOf(view);
  const Rotation r = RotationOf(view);
  // 30 classic pixels from the lower left corner, arms of 22, kept inside small pictures.
  const double margin = std::min(30 * scale.frame, std::min(target.width, target.height) / 2.0);
  const double arm = std::min(22 * scale.frame, margin);
  const double ox = margin, oy = target.height - 1 - margin;
  Point3 axes[3] = {Rotate({1, 0, 0}, r), Rotate({0, 1, 0}, r), Rotate({0, 0, 1}, r)};
  int order[3] = {0, 1, 2};
  // The axis that points farthest away first (larger z is nearer the eye), the nearest on top.
  std::sort(order, order + 3, [&](int a, int b) { return axes[a].z < axes[b].z; });
  for (const int a : order) {
    const int x0 = static_cast<int>(std::floor(ox)), y0 = static_cast<int>(std::floor(oy));
    // Screen x and y grow against the object's x and y (screen x = −x / e).
    const int x1 = static_cast<int>(std::floor(ox - arm * axes[a].x));
    const int y1 = static_cast<int>(std::floor(oy - arm * axes[a].y));
    DrawPictureLine(target.pixels, target.width, target.height, x0, y0, x1, y1,
                    kGizmoColour[a][0], kGizmoColour[a][1], kGizmoColour[a][2], rows.first,
                    rows.end);
  }
}

}  // namespace kyr
