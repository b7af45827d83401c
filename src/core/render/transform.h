#pragma once
// The first steps of a render: rotation of the current frame by the view's three angles and its
// projection onto the screen, the classic 400 by 400 one or a picture of the view's size and zoom
// (view_scale.h). Both write the projection buffer of `objects`:
//   triple i, i < N:   screen x, screen y (pixels) and depth (rotated z + "Move Z:") of vertex i;
//   triple N + i:      the normal of vertex i, rotated but not projected.
// Every value is cut to its low 16 bits (in a picture other than the classic one, screen positions
// are saturated instead: −32768 … 32767). The selection and mapping code read these after a
// render; objects.projection_width, _height and _zoom name the picture they belong to.
//
// Arithmetic: angles index SinTable/CosTable (scale 512); products and sums are 32-bit; ">> 9"
// is an arithmetic shift, so rotation rounds toward minus infinity. The projection divide is the
// only floating-point step: e is a 32-bit float, the quotient is formed in double and truncated
// toward zero.

#include <cstdint>

#include "model/project_model.h"
#include "render/view_controls.h"

namespace kyr {

// The sines and cosines of the view's three angles (low 9 bits of each), scale 512.
struct Rotation {
  int32_t sx, cx, sy, cy, sz, cz;
};
Rotation RotationOf(const ViewControls& view);

// One triple turned about Y, then Z, then X, each ">> 9" an arithmetic shift (rounding toward
// minus infinity), the result cut to 16 bits: what RotateFrame does to every position and normal.
inline Vec16 RotateTriple(const Vec16& v, const Rotation& r) {
  const int32_t x = v.x, y = v.y, z = v.z;
  // Coordinates are 16-bit and the factors at most 512, so no product or sum leaves 32 bits.
  const int32_t x1 = (r.cy * x - r.sy * z) >> 9;
  const int32_t z1 = (r.cy * z + r.sy * x) >> 9;
  const int32_t x2 = (r.cz * x1 + r.sz * y) >> 9;
  const int32_t y2 = (r.cz * y - r.sz * x1) >> 9;
  const int32_t y3 = (r.cx * y2 + r.sx * z1) >> 9;
  const int32_t z3 = (r.cx * z1 - r.sx * y2) >> 9;
  return Vec16{static_cast<int16_t>(x2), static_cast<int16_t>(y3), static_cast<int16_t>(z3)};
}

// e = 1 − zz / 256 as a 32-bit float, 1 where it would be 0; its values are exact (zz / 256 has
// 8 fraction bits).
inline float ProjectionDivisor(int32_t zz) {
  const float e = static_cast<float>(1.0 - zz * 0.00390625);
  return e == 0.0f ? 1.0f : e;
}

// trunc(−c / e) formed in double, cut to 16 bits. e is 1 or a nonzero multiple of 1/256 below 1
// in magnitude, or larger, so |quotient| ≤ 32768 × 256 = 2^23: it fits in 32 bits, and the
// conversion is one the vector units have.
inline int16_t ProjectCoordinate(int c, float e) {
  const int32_t q = static_cast<int32_t>(-static_cast<double>(c) / static_cast<double>(e));
  return static_cast<int16_t>(static_cast<uint16_t>(q & 0xFFFF));
}

// The e of the view at the object's origin (rotated z = 0): the perspective's for zz = "Move Z:",
// the parallel projection's for all vertices. Screen sizes there are object sizes divided by it.
float OriginDivisor(const ViewControls& view);

// The vertex block of the current frame of the current object when it can be drawn: object and
// frame indices inside the tables, vertex count 0 … 2250, the block holding 2N triples and the
// projection buffer room for them. Null otherwise (a frame never given vertex data, or a model
// beyond the limits); a render then shows only the background and the draw list stays empty.
const VertexBlock* CurrentVertexBlock(const object_lib& objects);

// Rotates the 2N triples of the current frame about Y, then Z, then X by view.ay, view.az,
// view.ax (low 9 bits of each) into the projection buffer. Does nothing without a drawable frame.
void RotateFrame(object_lib& objects, const ViewControls& view);

// Projects the N rotated positions in place: zz = z + move_z, e = 1 − zz / 256 (1 when it is 0),
// screen x = trunc(−x / e) + 200 + move_x, screen y = trunc(−y / e) + 200 + move_y, depth = zz.
// In a picture other than the classic one: screen x = floor(W / 2 + s × (−x / e + move_x)), y
// likewise with H / 2 and move_y, s = zoom × min(W, H) / 400, each saturated to 16 bits.
void ProjectPerspective(object_lib& objects, const ViewControls& view);

// The same with one e = 1 − (move_z + 1) / 256 for all vertices (1 when it is 0);
// depth = z + move_z.
void ProjectParallel(object_lib& objects, const ViewControls& view);

// RotateFrame, then ProjectPerspective or ProjectParallel as view.perspective says.
void TransformFrame(object_lib& objects, const ViewControls& view);


// TransformFrame into `out` (room for 2N triples) instead of the projection buffer, for a thread
// of a banded render that draws from its own copy. Does nothing without a drawable frame.
void TransformFrameInto(const object_lib& objects, const ViewControls& view, Vec16* out);

}  // namespace kyr
