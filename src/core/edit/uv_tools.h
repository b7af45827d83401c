#pragma once
// Changes of the texture coordinates the selected faces of the current object already have:
// turning and mirroring them within their joint bounding box, and giving every selected face the
// mapping of the last selected one. Coordinates are texels (words 5 … 10), every result a signed
// 16-bit value that wraps. Nothing here renders; the caller renders afterwards.

#include "edit/face_edit.h"
#include "model/project_model.h"

namespace kyr {

// Turns of the coordinates as the image shows them (u to the right, v downwards), so that the
// picture laid on a face turns the other way.
enum class UvTurn { kClockwise, kCounterClockwise };
enum class UvAxis { kU, kV };

// A quarter turn of the selected faces' coordinates within their joint bounding box
// [u_min, u_max] × [v_min, v_max] (a by b texels): the box turned about its centre, whole texels,
// the new box of b by a placed at u_min + trunc((a − b) / 2), v_min + trunc((b − a) / 2).
//   clockwise:          u' = u_left + (v_max − v),  v' = v_top + (u − u_min)
//   counter-clockwise:  u' = u_left + (v − v_min),  v' = v_top + (u_max − u)
// Truncation toward zero makes the placements of two turns cancel, so four turns one way, or one
// each way, give the coordinates back. Every selected face takes part, textured or not.
FaceEditResult RotateMapping(object_lib& objects, UvTurn turn);

// The selected faces' coordinates mirrored about the middle of their joint bounding box:
// u' = u_min + u_max − u (kU) or v' = v_min + v_max − v (kV). Twice gives them back.
FaceEditResult MirrorMapping(object_lib& objects, UvAxis axis);

// The last selected face gives its texture slot and coordinates (words 5 … 11) to every selected
// face, corner k to corner k whatever the corners' positions; when it is textured the faces also
// become textured (word 12) with its transparency flag (word 24, which textured faces take from
// their slot's mask). The last selected face is the one a click selected last (LastPickedFace)
// while it is still selected, otherwise `LastSelectedFace`, the front-most selected face drawn.
// Refused, changing nothing, when no face is selected or that face is not a selected face of the
// object.
FaceEditResult CopyMapping(object_lib& objects);

}  // namespace kyr
