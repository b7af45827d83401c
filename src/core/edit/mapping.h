#pragma once
// Texture mapping of the selected faces of the current object ("Apply" of the object menu's
// "Texture" group with "P", "S" or "C" down) and environment mapping ("Apply" and "Remove" of the
// "Environment" group). The coordinates come from the object as the last render left it in the
// projection buffer: screen positions for planar mapping, rotated vertex normals for spherical
// mapping, both for cylindrical mapping. Nothing here renders; the caller renders afterwards.
//
// Texture coordinates are texels of the current slot (maps.current_texture), 16-bit signed, in
// words 5 … 10; the slot goes into word 11 and shading kind 1 into word 12. Faces whose corners
// name vertices outside the object's vertex count are left out.

#include "edit/face_edit.h"
#include "model/project_model.h"
#include "render/view_controls.h"

namespace kyr {

// Planar: the slot laid one texel per pixel over the 400 by 400 view with its centre on (200, 200):
// u = x − (200 − W/2), v = y − (200 − H/2) for a corner drawn at (x, y), stored as computed
// (corners outside the planar frame get coordinates outside the image). In a picture of another
// size or zoom (the last render's, objects.projection_width, _height, _zoom), one texel per pixel
// of the classic picture, as the planar frame shows it: u = floor((x − width / 2) / s) + W/2,
// v likewise, s the picture's scale (render/view_scale.h). Word 24 becomes 1 for a
// slot with a mask (kind 2), else 0.
// Refused, changing nothing, when the current slot holds no image (width or height 0).
FaceEditResult ApplyPlanarMapping(const mapping_lib& maps, object_lib& objects);

// Spherical: from the corner's rotated normal (nx, ny): u = nx + 128,
// v = trunc(asin(ny / 128) × 81.5) + 128, the arcsine's argument clamped to −1 … 1 (rotation can
// lengthen a normal of 127 past 128). The coordinates span 256 by 256 whatever the slot's size.
// Word 24 becomes 1 for a slot with a mask and is left as it was otherwise.
// Refused, changing nothing, when the current slot holds no image.
FaceEditResult ApplySphericalMapping(const mapping_lib& maps, object_lib& objects);

// Cylindrical, round the view's vertical axis: from the corner's rotated normal,
// θ = atan2(nx, −nz), u = trunc((θ + π) × W / 2π), at most W − 1, so the corner facing the viewer
// (nz < 0) takes the image's middle column and the seam lies behind the object;
// v = trunc((y − top) × (H − 1) / (bottom − top)) from the corner's screen row, with top and
// bottom the smallest and largest screen y over the corners of all mapped faces (v = 0 when they
// are equal). A face whose u values differ by more than W/2 straddles the seam: W is added to each
// of its corners' u with 2u < W, so the face runs on past the right edge (the renderer wraps u)
// instead of across the whole image. Word 24 as for planar mapping.
// Refused, changing nothing, when the current slot holds no image.
FaceEditResult ApplyCylindricalMapping(const mapping_lib& maps, object_lib& objects);

// Box: each face mapped planar along the axis (x, y or z) of the largest component of its normal
// as the view turns it, so every side of a box-like mesh gets the texture undistorted. Along each
// axis the projection is the planar one's: with X, Y, Z the corner's rotated coordinates divided
// by −e (e of the view at the object's origin, so one texel per unit at the view's scale) and
// "Move X:", "Move Y:" added to X and Y, u = W/2 + a, v = H/2 + b where (a, b) is
//   normal towards the viewer (+z): ( X,  Y)    away (−z): (−X,  Y)
//   normal to the screen's left (+x): (−Z,  Y)  right (−x): ( Z,  Y)
//   normal upwards (+y):              ( X, −Z)  downwards (−y): ( X,  Z)
// that is the texture upright and unmirrored on every side as seen from outside that side, the
// top and bottom with their upper edge away from the viewer. A face facing the viewer gets the
// planar mapping's coordinates under a parallel projection. Ties between components go to z,
// then x. Word 24 as for planar mapping. The positions are the current frame's, turned as the
// view turns them (not read from the last render). Refused, changing nothing, when the current
// slot holds no image.
FaceEditResult ApplyBoxMapping(const mapping_lib& maps, object_lib& objects, const ViewControls& view);

// Environment "Apply": word 22 = the current slot, word 23 = 1. The face's shading kind, colours
// and texture stay. Refused only when the current slot index lies outside 0 … 255.
FaceEditResult ApplyEnvironmentMapping(const mapping_lib& maps, object_lib& objects);

// Environment "Remove": words 22 and 23 = 0.
FaceEditResult RemoveEnvironmentMapping(object_lib& objects);

}  // namespace kyr
