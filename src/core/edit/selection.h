#pragma once
// The face selection: a flag per face number (objects.SelectionFlags, 1 = selected), changed by a
// pick in the object view, a dragged box, "ALL", "Non." and "Inv."; the count of selected faces
// that the last render drew (objects.SelectedFaceCount) with the last of them met
// (objects.LastSelectedFace); and which face-operation buttons of the object menu that count
// enables. The window applies the returned buttons as they are and renders after each call.
//
// The flags belong to face numbers, not to an object: changing the current object keeps them, and
// the new object shows as selected the faces whose numbers were selected. They are not part of the
// saved document.

#include "edit/edit_result.h"
#include "model/project_model.h"
#include "render/view_controls.h"

namespace kyr {

// What the selection enables in the object menu.
struct FaceButtons {
  bool env_apply = false;            // environment "Apply" (BitBtn13)
  bool env_remove = false;           // environment "Remove" (BitBtn18)
  bool invert = false;               // "Invert" (BitBtn17)
  bool transparency_apply = false;   // transparency "Apply" (BitBtn23)
  bool transparency_remove = false;  // transparency "Remove" (BitBtn19)
  bool adjust = false;               // "Adjust" (SpeedButton10)
  bool operator==(const FaceButtons& o) const {
    return env_apply == o.env_apply && env_remove == o.env_remove && invert == o.invert &&
           transparency_apply == o.transparency_apply &&
           transparency_remove == o.transparency_remove && adjust == o.adjust;
  }
};

// When "Adjust" is enabled besides a count of exactly 1.
enum class AdjustRule {
  kTexturedFace,  // after a pick, a box, "Inv.": the one selected face must be textured
  kAnyFace,       // after "ALL": any single face
};

// `changed` is true exactly when a selection flag changed; `message` stays empty (selection
// edits are never refused). `count` and `last` are SelectedFaceCount and LastSelectedFace after
// the call.
struct SelectionResult : EditResult {
  int count = 0;
  int last = 0;
  FaceButtons buttons;
};

struct PickResult : SelectionResult {
  int face = -1;  // the face number that was toggled, −1 when no face covers the point
};

// The number of faces the flags of the current object cover: its face count, 0 … 4500.
int SelectableFaceCount(const object_lib& objects);

// The buttons for `count` selected faces with `last` the last one met: environment "Apply" when
// count > 0 and the current texture is exactly 256 by 256; environment "Remove", "Invert",
// transparency "Apply" and "Remove" when count > 0; "Adjust" when count is 1 and, under
// kTexturedFace, face `last` of the current object has the textured shading kind.
FaceButtons SelectionButtons(const mapping_lib& maps, const object_lib& objects, int count,
                             int last, AdjustRule rule);

// Counts the draw-list entries (the last render's) whose flag is 1 into SelectedFaceCount and
// stores the face number of the last one met in LastSelectedFace (which keeps its value when none
// is met); returns the buttons that count enables. Changes no flag.
SelectionResult SelectionRecount(const mapping_lib& maps, object_lib& objects, AdjustRule rule);

// A click at plane pixel (x, y) of the view's picture (view.width × view.height; 400 by 400 is the
// classic one). Rotates, projects and rebuilds the draw list with `view`, clears the FrameBuffer,
// then fills each entry back to front with the rasterizer as a flat (1, 1, 1) triangle, notes the
// entry's face when pixel (x, y) has become 1, and fills it again with (0, 0, 0): the face noted
// last is the front-most one the renderer draws there. That face's flag is toggled (and becomes
// LastPickedFace when it is now selected, or stops being it when not); then SelectionRecount
// (kTexturedFace). A point outside the picture hits nothing, and so does every point when the
// FrameBuffer is not of the view's size (ViewFitsBuffers; nothing is projected then). The
// FrameBuffer is left black: the caller renders.
PickResult FacePick(const mapping_lib& maps, object_lib& objects, const ViewControls& view, int x,
                    int y);

// A box dragged from (x1, y1) to (x2, y2) in plane pixels of the last render's picture, taken as
// dragged (not clamped, not
// reordered): toggles the flag of every draw-list entry whose three projected corners all satisfy
// x1 < x < x2 and y1 < y < y2; then SelectionRecount (kTexturedFace). Reads the projection and the
// draw list of the last render; projects nothing.
SelectionResult BoxSelect(const mapping_lib& maps, object_lib& objects, int x1, int y1, int x2,
                          int y2);

// "ALL": flags of faces 0 … face count − 1 set to 1; the draw list brought up to date with `view`
// (the render that follows draws it), then SelectionRecount (kAnyFace).
SelectionResult SelectAll(const mapping_lib& maps, object_lib& objects, const ViewControls& view);

// "Non.": flags of faces 0 … face count − 1 set to 0, SelectedFaceCount 0 (LastSelectedFace
// kept); every button disabled.
SelectionResult SelectNone(object_lib& objects);

// "Inv.": flags of faces 0 … face count − 1 flipped (1 becomes 0, anything else 1); the draw list
// brought up to date with `view`, then SelectionRecount (kTexturedFace).
SelectionResult SelectInvert(const mapping_lib& maps, object_lib& objects,
                             const ViewControls& view);

// A position in a widget of widget_w by widget_h pixels that shows a plane of plane_w by plane_h
// pixels (the classic 400 by 400 one by default) stretched over it, as the plane pixel under it:
// floor(x × plane_w / widget_w), likewise y. Positions outside the widget map outside the plane (a
// box end point is not clamped). A widget size below 1 leaves the coordinate as it is.
struct PlanePos {
  int x = 0;
  int y = 0;
};
PlanePos PlanePoint(int x, int y, int widget_w, int widget_h, int plane_w = kObjectViewSize,
                    int plane_h = kObjectViewSize);

}  // namespace kyr

namespace kyr {

// The rubber band of a box drag from (x1, y1) to the pointer at (x, y), in plane pixels: the
// FrameBuffer is copied to the object view plane again (which removes the last band), the pointer
// is clamped into the picture (0 … 399 in the classic one), four white lines join the corners on
// the plane, and the plane is presented. The FrameBuffer itself is not touched.
SurfaceResult DrawRubberBand(object_lib& objects, int x1, int y1, int x, int y);

}  // namespace kyr
