#pragma once
// Face normals (Newell's method, length 127) and vertex normals (the negated average of the
// normals of the faces that use a vertex).

#include <cstdint>

#include "model/project_model.h"

namespace kyr {

struct Normal32 {
  int32_t x, y, z;
  bool operator==(const Normal32& o) const { return x == o.x && y == o.y && z == o.z; }
};

// The normal of the triangle P0 P1 P2, pointing to the side from which the corners run
// counter-clockwise, scaled to length 127 (each component truncated toward zero); (0, 0, 0) for a
// degenerate triangle. The sums are formed in 64 bits, so every geometry inside 16 bits gives a
// correct normal; where the 32-bit sums would not overflow the result is the 32-bit one.
Normal32 FaceNormal(int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1,
                    int32_t x2, int32_t y2, int32_t z2);

// Writes the negated average normal of the faces using vertex i into entry N + i of `block`
// (a face counts once per corner that names i; a vertex no face uses gets (0, 0, 0)).
void VertexNormalRule(const FaceArray& faces, int face_count, VertexBlock& block, int n, int i);

// FaceNormal for every face of object o (words 25 to 27, from the positions of frame f), then the
// vertex normal rule for every vertex of frame f. Does nothing when the frame has no block;
// corners beyond the vertex count are skipped rather than read.
void NormalRebuild(object_lib& objects, int o, int f);

}  // namespace kyr
