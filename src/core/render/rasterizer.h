#pragma once
// The triangle rasterizer: one screen-space triangle into a pixel target, by scan lines. The
// corners are sorted by row; each side of the triangle is an edge (or, on the side of the middle
// corner, two edges one after the other) whose x (24.8) and interpolants (18.14) are set up once
// and then stepped row by row; each row is filled between its two sides by the span filler chosen
// once for the triangle, with the texel wrap its textures' sizes call for (spans.h).
// Interpolation is affine in screen space, except for the texture coordinates of a textured
// triangle set up with `perspective`: these are perspective-correct, per pixel (x, y) u =
// (u / w)(x, y) / (1 / w)(x, y) with each of u / w, v / w, 1 / w the plane through its three corner
// values (w the corner's projection divisor e), in double precision, the texel the whole parts
// wrapped as in the affine fillers; covered pixels, columns and every other value are the affine
// triangle's. There is no depth test. Coverage rules: the bottom row of a triangle (y2) is never
// drawn, nor the target's last row.

#include <cstdint>

#include "render/spans.h"

namespace kyr {

// One triangle with everything its filler may read.
struct TriangleSetup {
  int16_t x[3] = {0, 0, 0}, y[3] = {0, 0, 0};    // corners in screen pixels, any order and value
  int16_t u[3] = {0, 0, 0}, v[3] = {0, 0, 0};    // texture coordinates in texels (kind 1)
  int16_t eu[3] = {0, 0, 0}, ev[3] = {0, 0, 0};  // environment coordinates (environment on)
  uint8_t colour[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};  // corner colours, target byte order
  uint8_t kind = 0;             // 0 flat (colour[0]), 1 textured, 2 gouraud; others draw nothing
  uint8_t transparent = 0;      // 0 opaque; otherwise blended (see the fillers)
  uint8_t environment = 0;      // 0 off; otherwise the environment texture is mixed in
  TexelSource texture;          // kind 1: pixels, and the mask when transparent
  TexelSource environment_map;  // environment on: pixels
  bool perspective = false;     // kind 1: texture coordinates perspective-correct by w
  float w[3] = {1, 1, 1};       // each corner's projection divisor, above 0, when perspective
};

// The rows an edge covers: first_row … first_row + length − 1 (the end corner's row is not).
struct EdgeRun {
  int first_row = 0;
  int length = 0;
};

// The per-row values of one edge from (xa, ya) to (xb, yb), yb ≥ ya, written into tables indexed
// by row for the rows inside 0 … height − 1; these are the values RasterizeTriangle gives the
// fillers row by row. StepEdgeX: x in 24.8 with step ((xb − xa) × 256) / len truncated toward
// zero (0 when len = 0), the table holding floor(x). StepEdge2 / StepEdge3: two or three values
// over the rows of `run` in 18.14, step ((end − start) × 16384) / len truncated toward zero, so a
// value never passes its end.
EdgeRun StepEdgeX(int xa, int ya, int xb, int yb, int16_t* table, int height);
void StepEdge2(const EdgeRun& run, int a0, int b0, int a1, int b1, Fix14* table_a, Fix14* table_b,
               int height);
void StepEdge3(const EdgeRun& run, int a0, int b0, int c0, int a1, int b1, int c1, Fix14* table_a,
               Fix14* table_b, Fix14* table_c, int height);

// Fills `tri` into `target`: rows y = max(y0, 0) … min(y2, height − 1) − 1 of the sorted corners.
// Draws nothing for a shading kind other than 0, 1 or 2, for a triangle with two coinciding
// corners on its flat top or bottom, and when a source its filler reads is missing (texture pixels
// for kind 1, its mask when also transparent, the environment pixels when environment is on).
// Keeps no state between calls.
void RasterizeTriangle(const TriangleSetup& tri, const PixelTarget& target);

// Target rows first … end − 1.
struct RowRange {
  int first = 0;
  int end = 0;
};

// The same, writing only the rows of `rows`: each row drawn gets exactly the pixels the whole
// call gives it (an edge cut at the top of the range starts where it would have been, see
// StepEdgeX), so a triangle drawn range by range over rows that cover the target is the whole
// triangle, bit for bit.
void RasterizeTriangle(const TriangleSetup& tri, const PixelTarget& target, RowRange rows);

}  // namespace kyr
