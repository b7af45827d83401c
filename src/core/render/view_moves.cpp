/*
 * Works out the view controls that mouse drags, arrow keys, the wheel and framing produce, so
 * every move ends up as plain "Move X:", "Move Y:", "Move Z:" and angle values. ProjectPoint
 * repeats the render's projection in doubles: Rotated turns the point, Divisor gives e, and the
 * result is in classic-picture pixels about (200, 200). TurnTo and Orbit project the pivot before
 * changing the angles, then KeepPivot shifts "Move X:" and "Move Y:" by how far it moved. Frame
 * picks "Move Z:" so that e shrinks the box's radius to kFramedRadius pixels.
 */
#include "render/view_moves.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/face.h"
#include "model/limits.h"
#include "render/transform.h"
#include "render/view_scale.h"

namespace kyr {

namespace {

constexpr int kMoveXY = 128;   // "Move X:" and "Move Y:" run −128 … 128
constexpr int kMoveZMin = -256;
constexpr int kMoveZMax = 240;  // nearer, e would reach 0 at the pivot: the picture turns over
constexpr double kFramedRadius = 170;  // pixels a framed object's half diagonal takes

// Clamps first, then rounds half away from zero: 130.4 gives 128 and −3.5 gives −4.
int ClampMove(double v) { return static_cast<int>(std::lround(std::clamp(v, double(-kMoveXY), double(kMoveXY)))); }
int ClampMoveZ(double v) { return static_cast<int>(std::lround(std::clamp(v, double(kMoveZMin), double(kMoveZMax)))); }
// Wraps any angle, negative ones included, into 0 … 511: −21 gives 491.
int Angle(int a) { return ((a % 512) + 512) % 512; }

// The rotated point, in doubles, with the render's sines and cosines.
ModelPoint Rotated(const ViewControls& view, const ModelPoint& p) {
  const Rotation r = RotationOf(view);
  // Turns about y first, then z, then x; each product is divided by 512, the scale of the
  // Rotation's sines and cosines.
  const double x1 = (r.cy * p.x - r.sy * p.z) / 512.0;
  const double z1 = (r.cy * p.z + r.sy * p.x) / 512.0;
  const double x2 = (r.cz * x1 + r.sz * p.y) / 512.0;
  const double y2 = (r.cz * p.y - r.sz * x1) / 512.0;
  const double y3 = (r.cx * y2 + r.sx * z1) / 512.0;
  const double z3 = (r.cx * z1 - r.sx * y2) / 512.0;
  return {x2, y3, z3};
}

double Divisor(const ViewControls& view, double rotated_z) {
  // In parallel projection the depth is ignored, so every point gets the same divisor: move_z 128
  // gives e = 1 − 129 / 256, about 0.5, which doubles the picture.
  const double zz = view.perspective ? rotated_z + view.move_z : view.move_z + 1;
  const double e = 1.0 - zz / 256.0;
  // An e within 1e-6 of zero is replaced by 1 so the division in ProjectPoint never blows up.
  return std::abs(e) < 1e-6 ? 1.0 : e;
}

// Keeps the pivot's screen position `was` after the angles or "Move Z:" of `view` changed.
ViewControls KeepPivot(ViewControls view, const ModelPoint& pivot, const ScreenPoint& was) {
  const ScreenPoint now = ProjectPoint(view, pivot);
  // Clamping can stop short, leaving the pivot off its old place when "Move" runs out of range.
  view.move_x = ClampMove(view.move_x + was.x - now.x);
  view.move_y = ClampMove(view.move_y + was.y - now.y);
  return view;
}

}  // namespace

ScreenPoint ProjectPoint(const ViewControls& view, const ModelPoint& p, double* divisor) {
  const ModelPoint r = Rotated(view, p);
  const double e = Divisor(view, r.z);
  if (divisor) *divisor = e;
  // The fixed classic centre (400 / 2) means the result is in classic-picture pixels, before any
  // ViewScale of a larger picture or zoom.
  const double centre = kObjectViewSize / 2;
  return {-r.x / e + centre + view.move_x, -r.y / e + centre + view.move_y};
}

std::optional<ModelBox> CurrentObjectBox(const object_lib& objects, bool selected_only) {
  const int o = objects.current_object;
  if (o < 0 || o >= kMaxObjects || o >= objects.object_count) return std::nullopt;
  const int f = objects.current_frame[o];
  const int n = objects.vertex_count[o];
  if (f < 0 || f >= kMaxFrames || n <= 0) return std::nullopt;
  const VertexBlock& block = objects.vertex_block[o][f];
  // A vertex block shorter than the object's vertex count is treated as having no box.
  if (block.size() < static_cast<size_t>(n)) return std::nullopt;
  double lo[3], hi[3];
  // Starting at the extremes lets the first taken vertex set both bounds.
  std::fill(lo, lo + 3, std::numeric_limits<double>::max());
  std::fill(hi, hi + 3, std::numeric_limits<double>::lowest());
  bool any = false;
  auto take = [&](int v) {
    // Corner indices outside the frame's vertices are skipped rather than read.
    if (v < 0 || v >= n) return;
    const Vec16& p = block[v];
    const double c[3] = {double(p.x), double(p.y), double(p.z)};
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], c[k]);
      hi[k] = std::max(hi[k], c[k]);
    }
    any = true;
  };
  if (selected_only) {
    const FaceArray& faces = objects.face_array[o];
    const int count = std::min<int>(objects.face_count[o], static_cast<int>(faces.size()));
    for (int i = 0; i < count && i < kMaxFaces; ++i)
      if (objects.SelectionFlags[i])
        for (int k = 0; k < 3; ++k) take(faces[i].corner(k));
  } else {
    for (int v = 0; v < n; ++v) take(v);
  }
  // Selected-only with no selected face takes nothing and gives no box.
  if (!any) return std::nullopt;
  ModelBox box;
  box.centre = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
  // A cube spanning 0 … 100 on every axis gives a diagonal of 173.2, so radius 86.6.
  box.radius = std::hypot(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]) / 2;
  return box;
}

ViewControls TurnTo(const ViewControls& view, int ax, int ay, int az, const ModelPoint& pivot) {
  // Must be measured with the old angles, before the copy is turned.
  const ScreenPoint was = ProjectPoint(view, pivot);
  ViewControls turned = view;
  turned.ax = Angle(ax);
  turned.ay = Angle(ay);
  turned.az = Angle(az);
  return KeepPivot(turned, pivot, was);
}

ViewControls Orbit(const ViewControls& view, int dax, int day, const ModelPoint& pivot) {
  return TurnTo(view, view.ax + dax, view.ay + day, view.az, pivot);
}

ViewControls Pan(const ViewControls& view, int dx, int dy) {
  ViewControls moved = view;
  moved.move_x = ClampMove(view.move_x + dx);
  moved.move_y = ClampMove(view.move_y + dy);
  return moved;
}

double WheelZoomFactor(double steps) { return std::pow(kZoomPerStep, steps); }

ViewControls ZoomView(const ViewControls& view, double factor, double qx, double qy) {
  const ViewScale before = ScaleOf(view);
  ViewControls zoomed = view;
  // ViewZoom clamps the current zoom and treats NaN as 1 before the factor applies.
  zoomed.zoom = std::clamp(ViewZoom(view) * factor, kMinViewZoom, kMaxViewZoom);
  const ViewScale after = ScaleOf(zoomed);
  // The scene point under q lies at classic offset o from the scene's centre; after the zoom it
  // would show at centre + s_after × o: "Move" shifts it back under q.
  const double ox = (qx - before.centre_x) / before.scale, oy = (qy - before.centre_y) / before.scale;
  // Dividing by the new scale turns the picture offset back into classic pixels: 400 by 400, zoom
  // 1 to 2, q = (300, 200) gives o = 100 and move_x changes by 50 − 100 = −50.
  zoomed.move_x = ClampMove(view.move_x + (qx - after.centre_x) / after.scale - ox);
  zoomed.move_y = ClampMove(view.move_y + (qy - after.centre_y) / after.scale - oy);
  return zoomed;
}

ViewControls Frame(const ViewControls& view, const ModelBox& box) {
  ViewControls framed = view;
  // Zoom is reset so that e alone sets the object's size.
  framed.zoom = 1.0;
  const ModelPoint r = Rotated(view, box.centre);
  // A radius of 85 gives e = 0.5, so move_z = 128 − r.z and the radius shows as 170 pixels; radii
  // below 1 count as 1.
  const double e = std::max(box.radius, 1.0) / kFramedRadius;
  framed.move_z = ClampMoveZ(256.0 * (1.0 - e) - (view.perspective ? r.z : 1.0));
  // Recomputed because ClampMoveZ may have changed the e that was aimed for.
  const double e_now = Divisor(framed, r.z);
  // ProjectPoint gives −r.x / e + 200 + move_x, so this puts the box's centre at the classic
  // centre.
  framed.move_x = ClampMove(r.x / e_now);
  framed.move_y = ClampMove(r.y / e_now);
  return framed;
}

ViewAngles SideAngles(ViewSide side, bool opposite) {
  switch (side) {
    // 512 units are a full turn: 128 a quarter, 256 a half, 384 three quarters.
    case ViewSide::kFront: return opposite ? ViewAngles{0, 256, 0} : ViewAngles{0, 0, 0};
    case ViewSide::kRight: return opposite ? ViewAngles{0, 384, 0} : ViewAngles{0, 128, 0};
    case ViewSide::kTop: return opposite ? ViewAngles{128, 0, 0} : ViewAngles{384, 0, 0};
  }
  return {0, 0, 0};
}

}  // namespace kyr
