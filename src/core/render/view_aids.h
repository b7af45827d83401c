#pragma once
// The object view's aids, drawn into the FrameBuffer besides the faces: the ground grid with its
// axis gizmo (view.grid) and the wireframe (view.wireframe). None is part of the classic picture.
// Every function here draws only the rows it is given and gives each of them the pixels the whole
// picture gives it, so a picture drawn in bands of rows is the one drawn whole, bit for bit.
//
// The grid lies on the object's plane y = 0 through its origin: lines along x and z at
// GridSpacing(view) units, 10 each side of the origin, turned and projected as the view turns and
// projects the object (in double precision, without the 16-bit steps of the faces' projection),
// cut where they come closer to the eye than e = 1/16 in the perspective. It is drawn before the
// faces, which cover it; depth is not compared. The gizmo shows the object's x, y and z axes as
// turned by the view, from a point in the picture's lower left corner.

#include <cstdint>

#include "render/rasterizer.h"
#include "render/view_controls.h"

namespace kyr {

// Colour bytes (FrameBuffer order: blue, green, red).
constexpr uint8_t kGridColour[3] = {72, 72, 72};
constexpr uint8_t kGridXAxisColour[3] = {60, 60, 170};   // the grid line on the x axis (z = 0)
constexpr uint8_t kGridZAxisColour[3] = {170, 90, 50};   // the grid line on the z axis (x = 0)
constexpr uint8_t kGizmoColour[3][3] = {{40, 40, 230}, {40, 200, 40}, {230, 110, 40}};  // x, y, z
constexpr uint8_t kWireframeColour[3] = {0, 160, 255};   // orange
constexpr int kGridLinesEachSide = 10;

// A line one pixel wide from (x0, y0) to (x1, y1) in picture pixels, both ends drawn: the part
// inside the target is found in double precision, its ends rounded to the nearest pixel, and
// stepped with Bresenham's integer steps; only the points on rows `rows` are written.
void DrawThinLine(const PixelTarget& target, double x0, double y0, double x1, double y1,
                  const uint8_t* colour, RowRange rows);

// The grid's spacing in object units: the smallest of 1, 2, 5, 10, 20, 50, … that is at least
// 25 pixels of the classic picture at the origin, divided by the view zoom (so the grid keeps
// about the same look as the view zooms).
int GridSpacing(const ViewControls& view);

// The ground grid and the axis gizmo into rows `rows` of a picture of the view's size.
void DrawGroundGrid(const ViewControls& view, const PixelTarget& target, RowRange rows);
void DrawAxisGizmo(const ViewControls& view, const PixelTarget& target, RowRange rows);

}  // namespace kyr
