#pragma once
// The triangle rasterizer: one screen-space triangle into a pixel target, by scan lines. The
// corners are sorted by row, the two sides are stepped row by row into the edge tables (24.8 x,
// 18.14 interpolants), and each row is filled between its sides by the span filler chosen once
// for the triangle (spans.h). Interpolation is affine in screen space; there is no depth test.
// Coverage rules: the bottom row of a triangle (y2) is never drawn, nor the target's last row.

#include <cstdint>

#include "render/spans.h"

namespace kyr {

// One triangle with everything its filler may read.
struct TriangleSetup {
  int16_t x[3] = {0, 0, 0}, y[3] = {0, 0, 0};  // corners in screen pixels, any order and value
  int16_t u[3] = {0, 0, 0}, v[3] = {0, 0, 0};  // texture coordinates in texels (kind 1)
  int16_t eu[3] = {0, 0, 0}, ev[3] = {0, 0, 0};  // environment coordinates (environment on)
  uint8_t colour[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};  // corner colours, target byte order
  uint8_t kind = 0;         // 0 flat (colour[0]), 1 textured, 2 gouraud; others draw nothing
  uint8_t transparent = 0;  // 0 opaque; otherwise blended (see the fillers)
  uint8_t environment = 0;  // 0 off; otherwise the environment texture is mixed in
  TexelSource texture;      // kind 1: pixels, and the mask when transparent
  TexelSource environment_map;  // environment on: pixels
};

// The rows an edge covers: first_row … first_row + length − 1 (the end corner's row is not).
struct EdgeRun {
  int first_row = 0;
  int length = 0;
};

// Steps an edge from (xa, ya) to (xb, yb), yb ≥ ya, in 24.8: step = ((xb − xa) × 256) / len,
// truncated toward zero (0 when len = 0); table[ya + k] = floor of the running x for the rows
// inside 0 … height − 1.
EdgeRun StepEdgeX(int xa, int ya, int xb, int yb, int16_t* table, int height);

// Step two or three values over the rows of `run` in 18.14: each goes from its start value with
// step ((end − start) × 16384) / len, truncated toward zero, so it never passes its end value.
void StepEdge2(const EdgeRun& run, int a0, int b0, int a1, int b1, Fix14* table_a, Fix14* table_b,
               int height);
void StepEdge3(const EdgeRun& run, int a0, int b0, int c0, int a1, int b1, int c1, Fix14* table_a,
               Fix14* table_b, Fix14* table_c, int height);

// Fills `tri` into `target` (height at most EdgeTables::kRows; taller targets are drawn in their
// first kRows rows only). Rows y = max(y0, 0) … min(y2, height − 1) − 1 are filled. Draws nothing
// for a shading kind other than 0, 1 or 2, for a triangle with two coinciding corners on its flat
// top or bottom, and when a source its filler reads is missing (texture pixels for kind 1, its
// mask when also transparent, the environment pixels when environment is on).
void RasterizeTriangle(const TriangleSetup& tri, const PixelTarget& target, EdgeTables& tables);

}  // namespace kyr
