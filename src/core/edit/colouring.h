#pragma once
// Colours, orientation and transparency of the selected faces of the current object: the object
// menu's "Flat" and "Gour." (groups "Color"), "Invert" ("Normales") and transparency "Apply" and
// "Remove" ("Transparancy"). Nothing here renders; the caller renders afterwards.
//
// Corner colours are stored blue, green, red in words 13 … 21; the paint colours and the colour
// ramp are red, green, blue. In gradient mode a corner drawn on screen row y in the last render
// takes ramp entry clamp(y − 72, 0, 255), the entry the gradient bar shows on that row; the ramp
// is used as it stands in objects.colour_ramp (the "Grad." button and the gradient editor build
// it).

#include "edit/face_edit.h"
#include "model/project_model.h"

namespace kyr {

// The object menu's "RGB" / "Grad." buttons.
enum class ColourMode { kRgb, kGradient };

// The ramp entry of a corner drawn on screen row y.
int RampIndex(int y);

// "Flat". RGB mode: corner 0's colour (words 13 … 15) = paint colour 0, shading kind 0; words 16 …
// 21 stay. Gradient mode: the three corners' ramp indices averaged (integer division), all three
// corners in that entry's colour, shading kind 2.
FaceEditResult ApplyFlatColour(object_lib& objects, ColourMode mode);

// "Gour.": corner k gets paint colour k (RGB mode) or the ramp entry of its own row (gradient
// mode); shading kind 2.
//
// In gradient mode both read the last render's screen rows and leave out a face whose corners
// name vertices outside the object's vertex count.
FaceEditResult ApplyGouraud(object_lib& objects, ColourMode mode);

struct InvertResult : FaceEditResult {
  int frames = 0;  // frames whose vertex normals were rebuilt
};

// "Invert": corners 1 and 2 of every selected face change places with their texture coordinates
// (words 1 ↔ 2, 7 ↔ 9, 8 ↔ 10); then the normals of the whole object are rebuilt, selected faces
// or not: every defined frame's vertex normals from its own positions, and the face normals
// (words 25 … 27) from the current frame's positions. When the current frame has no vertex data
// the face normals keep their values. Runs with an empty selection too (normals only).
InvertResult InvertFaces(object_lib& objects);

// Transparency "Apply" / "Remove": word 24 = 1 / 0 on the selected faces of shading kind 0 or 2.
// Textured faces are left out: their flag follows their texture's mask (mapping sets it).
FaceEditResult ApplyTransparency(object_lib& objects);
FaceEditResult RemoveTransparency(object_lib& objects);

}  // namespace kyr
