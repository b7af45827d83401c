#pragma once
// The states of the object menu's view controls that a render reads. The object menu copies its
// controls into this value before every render; kyr-tool and the tests fill it directly. The
// defaults are the controls' start states.

namespace kyr {

struct ViewControls {
  int move_x = 0;  // "Move X:", −128 … 128: added to every screen x, pixels
  int move_y = 0;  // "Move Y:", −128 … 128: added to every screen y, pixels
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
};

}  // namespace kyr
