#pragma once
// Moves of the object view's camera as the mouse and the keys make them, expressed in the view
// controls ("Move X:", "Move Y:", "Move Z:", the three angles), so that the classic controls and
// the mouse always agree. Each move keeps the controls in their ranges.
//
// The pivot of a turn is a model point (the object's centre, or the selection's): after the turn
// it stands where it stood on the screen (as far as "Move X:" and "Move Y:" reach).

#include <optional>

#include "model/project_model.h"
#include "render/view_controls.h"

namespace kyr {

// A model point (its coordinates as doubles).
struct ModelPoint {
  double x = 0, y = 0, z = 0;
};

// Screen position (plane pixels, not rounded) of the model point `p` under `view`, as the render
// projects vertices; its e (the divisor) goes to *divisor when asked.
struct ScreenPoint {
  double x = 0, y = 0;
};
ScreenPoint ProjectPoint(const ViewControls& view, const ModelPoint& p, double* divisor = nullptr);

// The centre (bounding-box middle) and half diagonal of the current frame of the current object,
// or of the vertices of its selected faces when `selected_only`; none when there are none.
struct ModelBox {
  ModelPoint centre;
  double radius = 0;
};
std::optional<ModelBox> CurrentObjectBox(const object_lib& objects, bool selected_only);

// Angle units (512 a turn) a drag of one pixel turns.
constexpr double kOrbitUnitsPerPixel = 0.8;
// One arrow key turns 15 degrees.
constexpr int kArrowTurn = 21;
// One wheel step (120 eighths of a degree) zooms by this factor.
constexpr double kZoomPerStep = 1.125;

// Turns the view by `dax` and `day` angle units (about the screen's horizontal and vertical axes)
// about `pivot`.
ViewControls Orbit(const ViewControls& view, int dax, int day, const ModelPoint& pivot);
// The view with the angles `ax`, `ay`, `az`, the pivot kept where it stood.
ViewControls TurnTo(const ViewControls& view, int ax, int ay, int az, const ModelPoint& pivot);
// Moves the picture by (dx, dy) pixels.
ViewControls Pan(const ViewControls& view, int dx, int dy);
// Zooms the view's own zoom by `factor` (kept in kMinViewZoom … kMaxViewZoom) toward the
// picture point (qx, qy) of a picture of view.width × view.height: the scene point under it stays
// under it (as far as "Move X:" and "Move Y:" reach).
ViewControls ZoomView(const ViewControls& view, double factor, double qx, double qy);
// The zoom factor of `steps` wheel steps (positive: nearer).
double WheelZoomFactor(double steps);
// The view that shows `box` whole in the middle of the picture, its angles kept, at zoom 1.
ViewControls Frame(const ViewControls& view, const ModelBox& box);

// The standard views: front (+z toward the viewer), right (+x), top (+y); `opposite`: back,
// left, bottom. The angles of each.
enum class ViewSide { kFront, kRight, kTop };
struct ViewAngles {
  int ax, ay, az;
};
ViewAngles SideAngles(ViewSide side, bool opposite);

}  // namespace kyr
