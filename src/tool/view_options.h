#pragma once
// The object view's controls as command-line options, shared by the commands that render
// (render, edit): parsing, checking and applying them to a loaded project, and the window-less
// object view those commands render into.

#include <string>
#include <utility>
#include <vector>

#include "display/display_surface.h"
#include "model/project_model.h"
#include "render/view_controls.h"
#include "tool/tool.h"

namespace kyr::tool {

// The view options every rendering command accepts, for ParseArgs: with their value counts
// (--object N, --frame F, --texture T, --move X Y Z, --rotate AX AY AZ, --select LIST, --keys
// KEYS, --size WxH, --zoom Z) and the flags (--parallel, --mapped, --back-faced, --selected-only,
// --gradient-bar, --planar-frame, --wireframe, --grid, --perspective-correct).
const std::vector<std::pair<std::string, int>>& ViewOptionValues();
const std::vector<std::string>& ViewOptionFlags();

// The object view of a command: its plane is read back or ignored; there is no window.
struct NoWindow : PresentationTarget {
  void SetClientSize(int, int) override {}
  SurfaceResult Present(const uint8_t*, int, int, int, SurfaceRect) override { return kSurfaceOk; }
};

// Sets the current object, frame and texture and the selection, gradient keys and paint colours
// that `p` names, and returns the view controls it gives. Options a command did not accept are
// simply absent from `p`: --paint "R,G,B R,G,B R,G,B" (the three paint colours) and
// --gradient-mode (the same control as --gradient-bar) are edit's. "Grad." down rebuilds the
// colour ramp from the keys. InputError "bad value for --NAME: TEXT (expected …)" for a value out
// of range; --object must name an existing object, --frame a frame of it (0 when it has none),
// --texture a slot below the texture count (0 when there are none). --select sets the flags of
// the listed faces (comma-separated face numbers below the object's face count, or "all") to 1
// and every other flag to 0. --size "WxH" (each 1 … 8192) and --zoom (1/64 … 64) give the
// picture; the picture's buffers are the caller's to size (ResizeViewBuffers).
ViewControls ApplyViewOptions(const ParsedArgs& p, mapping_lib& maps, object_lib& objects);

// The object view surface of a command, window-less, with buffers of the view's picture.
void AttachViewBuffers(object_lib& objects, NoWindow& window, const ViewControls& view);

// Whole numbers separated by commas, exactly `count` of them, each in [lo, hi]: "X,Y" for
// count 2. InputError "bad value for OPTION: TEXT (expected WHAT with whole numbers lo … hi)".
std::vector<int> ParseIntList(const std::string& option, const std::string& text, int count,
                              int lo, int hi, const std::string& what);

}  // namespace kyr::tool
