#include "render/rasterizer.h"

#include <algorithm>
#include <utility>

namespace kyr {
namespace {

struct Corner {
  int x, y;
  int u, v;
  int eu, ev;
  int c[3];
};

// Which interpolants the sides of this triangle carry.
struct SideTables {
  int16_t* x;
  Fix14 *u, *v, *eu, *ev, *c[3];
};

struct EdgeSetup {
  bool textured, gouraud, environment;
  int height;
};

// Rows of an edge that fall inside 0 … height − 1, as k = first … end − 1.
struct VisibleRows {
  int first, end;
};
inline VisibleRows Visible(const EdgeRun& run, int height) {
  return {std::max(0, -run.first_row), std::min(run.length, height - run.first_row)};
}

// One interpolant along an edge in 18.14. The step truncates toward zero, so the value never
// passes its end and k × step stays within |end − start| × 16384 < 2^31.
inline void StepValue(const EdgeRun& run, int from, int to, Fix14* table, int height) {
  const VisibleRows rows = Visible(run, height);
  if (rows.first >= rows.end) return;
  const Fix14 step = run.length == 0 ? 0 : ToFix14(to - from) / run.length;
  Fix14 value = ToFix14(from) + rows.first * step;
  Fix14* out = table + run.first_row;
  for (int k = rows.first; k < rows.end; ++k) {
    out[k] = value;
    value += step;
  }
}

void StepSide(const Corner& a, const Corner& b, const SideTables& side, const EdgeSetup& e) {
  const EdgeRun run = StepEdgeX(a.x, a.y, b.x, b.y, side.x, e.height);
  if (e.textured) StepEdge2(run, a.u, a.v, b.u, b.v, side.u, side.v, e.height);
  if (e.gouraud)
    StepEdge3(run, a.c[0], a.c[1], a.c[2], b.c[0], b.c[1], b.c[2], side.c[0], side.c[1], side.c[2],
              e.height);
  if (e.environment) StepEdge2(run, a.eu, a.ev, b.eu, b.ev, side.eu, side.ev, e.height);
}

}  // namespace

EdgeRun StepEdgeX(int xa, int ya, int xb, int yb, int16_t* table, int height) {
  const EdgeRun run{ya, yb - ya};
  const VisibleRows rows = Visible(run, height);
  if (rows.first >= rows.end) return run;
  const EdgeX8 step = run.length == 0 ? 0 : ToEdgeX8(xb - xa) / run.length;
  // k × step never exceeds |xb − xa| × 256 for k < len, so this is the running sum exactly.
  EdgeX8 f = ToEdgeX8(xa) + rows.first * step;
  int16_t* out = table + ya;
  for (int k = rows.first; k < rows.end; ++k) {
    out[k] = static_cast<int16_t>(WholeEdgeX8(f));
    f += step;
  }
  return run;
}

void StepEdge2(const EdgeRun& run, int a0, int b0, int a1, int b1, Fix14* table_a, Fix14* table_b,
               int height) {
  StepValue(run, a0, a1, table_a, height);
  StepValue(run, b0, b1, table_b, height);
}

void StepEdge3(const EdgeRun& run, int a0, int b0, int c0, int a1, int b1, int c1, Fix14* table_a,
               Fix14* table_b, Fix14* table_c, int height) {
  StepValue(run, a0, a1, table_a, height);
  StepValue(run, b0, b1, table_b, height);
  StepValue(run, c0, c1, table_c, height);
}

void RasterizeTriangle(const TriangleSetup& tri, const PixelTarget& target, EdgeTables& tables) {
  SpanFiller filler;
  if (!ChooseSpanFiller(tri.kind, tri.transparent, tri.environment, filler)) return;
  const EdgeSetup e{tri.kind == 1, tri.kind == 2, tri.environment != 0,
                    std::min(target.height, EdgeTables::kRows)};
  if (e.textured && (tri.texture.pixels == nullptr ||
                     (tri.transparent != 0 && tri.texture.mask == nullptr)))
    return;
  if (e.environment && tri.environment_map.pixels == nullptr) return;

  Corner k[3];
  for (int i = 0; i < 3; ++i)
    k[i] = Corner{tri.x[i],  tri.y[i],  tri.u[i],         tri.v[i],
                  tri.eu[i], tri.ev[i], {tri.colour[i][0], tri.colour[i][1], tri.colour[i][2]}};
  // Three compare-and-swaps; corners on equal rows keep their order. A flat face keeps the colour
  // of its corner 0 as given, so moving colours with the corners changes nothing for it.
  if (k[1].y < k[0].y) std::swap(k[0], k[1]);
  if (k[2].y < k[0].y) std::swap(k[0], k[2]);
  if (k[1].y > k[2].y) std::swap(k[1], k[2]);

  const SideTables left{tables.left_x,  tables.left_u,  tables.left_v,
                        tables.left_eu, tables.left_ev, {tables.left_c[0], tables.left_c[1], tables.left_c[2]}};
  const SideTables right{tables.right_x,  tables.right_u,  tables.right_v,
                         tables.right_eu, tables.right_ev, {tables.right_c[0], tables.right_c[1], tables.right_c[2]}};

  // With two corners on one row and at one column the triangle is a line: no side is set up and
  // nothing is drawn, so no row is ever filled from table rows another triangle wrote.
  bool has_sides = false;
  if (k[0].y == k[1].y && k[0].x != k[1].x) {  // flat top
    has_sides = true;
    if (k[0].x > k[1].x) {
      StepSide(k[1], k[2], left, e);
      StepSide(k[0], k[2], right, e);
    } else {
      StepSide(k[0], k[2], left, e);
      StepSide(k[1], k[2], right, e);
    }
  }
  if (k[1].y == k[2].y && k[1].x != k[2].x) {  // flat bottom
    has_sides = true;
    if (k[1].x > k[2].x) {
      StepSide(k[0], k[2], left, e);
      StepSide(k[0], k[1], right, e);
    } else {
      StepSide(k[0], k[1], left, e);
      StepSide(k[0], k[2], right, e);
    }
  }
  if (k[0].y < k[1].y && k[1].y < k[2].y) {
    has_sides = true;
    // The long edge's column at the middle row, with StepEdgeX's slope: both divisions truncate
    // toward zero, and (y1 − y0) × q stays below |x2 − x0| × 256.
    const int q = ToEdgeX8(k[2].x - k[0].x) / (k[2].y - k[0].y);
    const int xm = k[0].x + ((k[1].y - k[0].y) * q) / 256;
    const SideTables& bent = xm > k[1].x ? left : right;  // the side with the middle corner
    const SideTables& straight = xm > k[1].x ? right : left;
    StepSide(k[0], k[1], bent, e);
    StepSide(k[1], k[2], bent, e);
    StepSide(k[0], k[2], straight, e);
  }
  if (!has_sides) return;

  SpanSources src;
  src.texture = tri.texture;
  src.environment = tri.environment_map;
  for (int c = 0; c < 3; ++c) src.colour[c] = tri.colour[0][c];
  const int first = std::max(k[0].y, 0);
  const int last = std::min(k[2].y, e.height - 1);
  if (first < last) FillSpanRows(filler, tables, first, last, src, target);
}

}  // namespace kyr
