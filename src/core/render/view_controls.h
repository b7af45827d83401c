#pragma once
// The states of the object menu's view controls that a render reads. The object menu copies its
// controls into this value before every render; kyr-tool and the tests fill it directly. The
// defaults are the controls' start states, and the classic 400 by 400 picture.

#include "model/limits.h"

namespace kyr {

// The view zoom's range (ViewControls::zoom).
constexpr double kMinViewZoom = 1.0 / 64;
constexpr double kMaxViewZoom = 64.0;

struct ViewControls {
  int move_x = 0;  // "Move X:", −128 … 128: added to every screen x (classic picture's pixels)
  int move_y = 0;  // "Move Y:", −128 … 128: added to every screen y (likewise)
  int move_z = 0;  // "Move Z:", −256 … 256: added to every rotated z (depth, or parallel scale)
  int ax = 0;      // "Rotate X:", angle index 0 … 511 (only the low 9 bits are used)
  int ay = 0;      // "Rotate Y:"
  int az = 0;      // "Rotate Z:"
  bool perspective = true;     // "Perspective" down; up = parallel projection
  bool flat = true;            // "FLAT" down (grey shading); false = "MAP" down (faces' own looks)
  bool selected_only = false;  // "Selected" down: only selected faces are drawn
  bool back_faced = false;     // "Back faced" down: no back-face culling
  bool gradient_bar = false;   // "Grad." down: the colour ramp is drawn as a bar
  bool planar_frame = false;   // "P" down: the planar frame of the current texture is drawn

  // The picture: width × height pixels, each kMinViewSize … kMaxViewSize. The classic picture's
  // screen positions are scaled by zoom × min(width, height) / 400 about the picture's centre
  // (view_scale.h); at 400 by 400 with zoom 1 the picture is the classic one, bit for bit.
  int width = kObjectViewSize;
  int height = kObjectViewSize;
  double zoom = 1.0;  // the view's own zoom, kMinViewZoom … kMaxViewZoom, in both projections

  // View aids; all off in the classic picture.
  bool wireframe = false;            // the edges of the drawn faces over the picture
  bool grid = false;                 // a ground grid under the faces and an axis gizmo
  bool perspective_correct = false;  // textures interpolated perspective-correctly
};

}  // namespace kyr
