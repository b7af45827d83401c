#include "render/rasterizer.h"

#include <algorithm>
#include <utility>

#include "render/span_rows.h"

namespace kyr {
namespace {

using span_rows::kNeedColours;
using span_rows::kNeedEnvironment;
using span_rows::kNeedTexture;

// Set-up arithmetic shared by the table steppers and the rasterizer's edges.
// The step of a value over an edge of `len` rows, in the fixed point `scale` (256 or 16384):
// truncated toward zero, 0 for an edge of no rows.
KYR_ALWAYS_INLINE int32_t EdgeStep(int from, int to, int32_t scale, int len) {
  return len == 0 ? 0 : ((to - from) * scale) / len;
}
// The value at row k of the edge. The step truncates toward zero, so k × step never exceeds
// |to − from| × scale for k ≤ len (< 2^31 for 16-bit values): this equals the running sum.
KYR_ALWAYS_INLINE int32_t EdgeValueAt(int from, int32_t step, int32_t scale, int k) {
  return from * scale + k * step;
}

constexpr int32_t kX8 = ToEdgeX8(1);
constexpr int32_t kFix = ToFix14(1);

// Rows of an edge that fall inside 0 … height − 1, as k = first … end − 1.
struct VisibleRows {
  int first, end;
};
KYR_ALWAYS_INLINE VisibleRows Visible(const EdgeRun& run, int height) {
  return {std::max(0, -run.first_row), std::min(run.length, height - run.first_row)};
}

template <int kValues>
void StepValues(const EdgeRun& run, const int (&from)[kValues], const int (&to)[kValues],
                Fix14* const (&tables)[kValues], int height) {
  const VisibleRows rows = Visible(run, height);
  for (int i = 0; i < kValues; ++i) {
    const int32_t step = EdgeStep(from[i], to[i], kFix, run.length);
    for (int k = rows.first; k < rows.end; ++k)
      tables[i][run.first_row + k] = EdgeValueAt(from[i], step, kFix, k);
  }
}

// One edge of a side, stepped down the rows: x in 24.8 and the interpolants the filler reads in
// 18.14 (texture u, v; colours; environment u, v, as kNeeds says).
template <int kNeeds>
struct Edge {
  static constexpr int kTex = (kNeeds & kNeedTexture) != 0 ? 2 : 0;
  static constexpr int kCol = (kNeeds & kNeedColours) != 0 ? 3 : 0;
  static constexpr int kEnv = (kNeeds & kNeedEnvironment) != 0 ? 2 : 0;
  static constexpr int kValues = kTex + kCol + kEnv;

  EdgeX8 x, x_step;
  Fix14 value[kValues + 1], step[kValues + 1];

  // The edge from corner a to corner b (b not above a), positioned at screen row `row`; or with
  // its x step and its length in rows as a divisor when they are already known. Every step of the
  // edge divides by that length: one divisor serves them all.
  KYR_ALWAYS_INLINE void Start(const TriangleSetup& tri, int a, int b, int row) {
    const TruncatingDivisor len(static_cast<uint32_t>(tri.y[b] - tri.y[a]));
    Start(tri, a, b, row, len.Divide((tri.x[b] - tri.x[a]) * kX8), len);
  }
  KYR_ALWAYS_INLINE void Start(const TriangleSetup& tri, int a, int b, int row, EdgeX8 x_slope,
                               const TruncatingDivisor& len) {
    const int k = row - tri.y[a];
    x_step = x_slope;
    // An edge that starts on its own first row (not cut at the top) starts at its corner's
    // values without waiting for the steps' divisions: the first span can begin meanwhile.
    const bool at_corner = KYR_LIKELY(k == 0);
    x = at_corner ? ToEdgeX8(tri.x[a]) : EdgeValueAt(tri.x[a], x_step, kX8, k);
    int i = 0;
    auto add = [&](int from, int to) {
      step[i] = len.Divide((to - from) * kFix);  // EdgeStep with the shared divisor
      value[i] = at_corner ? ToFix14(from) : EdgeValueAt(from, step[i], kFix, k);
      ++i;
    };
    if constexpr (kTex != 0) {
      add(tri.u[a], tri.u[b]);
      add(tri.v[a], tri.v[b]);
    }
    if constexpr (kCol != 0)
      for (int c = 0; c < 3; ++c) add(tri.colour[a][c], tri.colour[b][c]);
    if constexpr (kEnv != 0) {
      add(tri.eu[a], tri.eu[b]);
      add(tri.ev[a], tri.ev[b]);
    }
  }

  KYR_ALWAYS_INLINE void Next() {
    x += x_step;
    for (int j = 0; j < kValues; ++j) value[j] += step[j];
  }

  // Puts this edge's values for the current row into side 0 (left) or 1 (right) of `row`. The
  // column is a 16-bit value, as the sides' columns have always been kept.
  template <int kSide>
  KYR_ALWAYS_INLINE void Put(SpanRow& row) const {
    (kSide == 0 ? row.xl : row.xr) = static_cast<int16_t>(WholeEdgeX8(x));
    int i = 0;
    if constexpr (kTex != 0) {
      row.u[kSide] = value[i++];
      row.v[kSide] = value[i++];
    }
    if constexpr (kCol != 0)
      for (int c = 0; c < 3; ++c) row.c[c][kSide] = value[i++];
    if constexpr (kEnv != 0) {
      row.eu[kSide] = value[i++];
      row.ev[kSide] = value[i++];
    }
  }
};

// Rows from … to − 1 between a left and a right edge.
template <typename F, typename Walk>
KYR_ALWAYS_INLINE void FillRows(Edge<F::kNeeds>& left, Edge<F::kNeeds>& right, int from, int to,
                                const SpanSources& src, const PixelTarget& target) {
  SpanRow row;
  for (int y = from; y < to; ++y) {
    row.y = y;
    left.template Put<0>(row);
    right.template Put<1>(row);
    F::template kRow<Walk>(row, src, target);
    left.Next();
    right.Next();
  }
}

// The planes of 1 / w, u / w and v / w over a triangle, relative to its corner 0. A triangle of no
// area (its corners on one line) takes corner 0's values throughout.
PerspectivePlanes PlanesOf(const TriangleSetup& tri) {
  PerspectivePlanes p;
  p.x0 = tri.x[0];
  p.y0 = tri.y[0];
  const double x1 = tri.x[1] - p.x0, y1 = tri.y[1] - p.y0;
  const double x2 = tri.x[2] - p.x0, y2 = tri.y[2] - p.y0;
  const double det = x1 * y2 - x2 * y1;
  auto plane = [&](double f0, double f1, double f2, double (&out)[3]) {
    out[0] = f0;
    out[1] = det == 0 ? 0 : ((f1 - f0) * y2 - (f2 - f0) * y1) / det;
    out[2] = det == 0 ? 0 : ((f2 - f0) * x1 - (f1 - f0) * x2) / det;
  };
  double q[3], a[3], b[3];
  for (int k = 0; k < 3; ++k) {
    q[k] = 1.0 / tri.w[k];
    a[k] = tri.u[k] * q[k];
    b[k] = tri.v[k] * q[k];
  }
  plane(q[0], q[1], q[2], p.q);
  plane(a[0], a[1], a[2], p.a);
  plane(b[0], b[1], b[2], p.b);
  return p;
}

// Set-up and rows of one triangle for one filler and texel walk: one function each, called once
// per triangle (kept out of RasterizeTriangle, which would otherwise take in some of them and
// draw those with other register choices).
template <typename F, typename Walk>
KYR_NEVER_INLINE void DrawTriangle(const TriangleSetup& tri, const PixelTarget& pixels, RowRange rows) {
  // Local copies, kept in registers: the target's stores cannot make the loops reload them.
  const PixelTarget target = pixels;
  SpanSources src;
  src.texture = tri.texture;
  src.environment = tri.environment_map;
  src.colour[0] = tri.colour[0][0];  // a flat face keeps its corner-0 colour, whatever the order
  src.colour[1] = tri.colour[0][1];
  src.colour[2] = tri.colour[0][2];
  PerspectivePlanes planes;
  if constexpr (Walk::kPerspective) {
    planes = PlanesOf(tri);
    src.planes = &planes;
  }

  // Three compare-and-swaps on corner numbers; corners on equal rows keep their order.
  int i0 = 0, i1 = 1, i2 = 2;
  if (tri.y[i1] < tri.y[i0]) std::swap(i0, i1);
  if (tri.y[i2] < tri.y[i0]) std::swap(i0, i2);
  if (tri.y[i1] > tri.y[i2]) std::swap(i1, i2);
  const int x0 = tri.x[i0], y0 = tri.y[i0];
  const int x1 = tri.x[i1], y1 = tri.y[i1];
  const int x2 = tri.x[i2], y2 = tri.y[i2];

  // The rows drawn: the triangle's own, without its bottom row and the target's last row, cut to
  // the range asked for. Every edge below is positioned at the row it starts drawing on.
  const int first = std::max({y0, 0, rows.first});
  const int last = std::min({y2, target.height - 1, rows.end});
  if (first >= last) return;  // also every triangle on one row: y2 > y0 from here on

  Edge<F::kNeeds> left, right;
  if (y0 == y1) {
    // Flat top. With both top corners at one column the triangle is a line: nothing is drawn.
    if (x0 == x1) return;
    left.Start(tri, x0 > x1 ? i1 : i0, i2, first);
    right.Start(tri, x0 > x1 ? i0 : i1, i2, first);
    FillRows<F, Walk>(left, right, first, last, src, target);
  } else if (y1 == y2) {
    // Flat bottom, likewise.
    if (x1 == x2) return;
    left.Start(tri, i0, x1 > x2 ? i2 : i1, first);
    right.Start(tri, i0, x1 > x2 ? i1 : i2, first);
    FillRows<F, Walk>(left, right, first, last, src, target);
  } else {
    // The long edge's column at the middle row, with the edge's own slope q: both divisions
    // truncate toward zero, and (y1 − y0) × q stays below |x2 − x0| × 256.
    const TruncatingDivisor long_rows(static_cast<uint32_t>(y2 - y0));
    const int q = long_rows.Divide((x2 - x0) * kX8);
    const int xm = x0 + ((y1 - y0) * q) / 256;
    // The middle corner's side takes the edge 0 → 1 above row y1 and the edge 1 → 2 from it on.
    const bool middle_left = xm > x1;
    Edge<F::kNeeds>& bent = middle_left ? left : right;
    Edge<F::kNeeds>& straight = middle_left ? right : left;
    straight.Start(tri, i0, i2, first, q, long_rows);
    const int middle = std::clamp(y1, first, last);
    if (first < middle) {
      bent.Start(tri, i0, i1, first);
      FillRows<F, Walk>(left, right, first, middle, src, target);
    }
    if (middle < last) {
      bent.Start(tri, i1, i2, middle);
      FillRows<F, Walk>(left, right, middle, last, src, target);
    }
  }
}

}  // namespace

EdgeRun StepEdgeX(int xa, int ya, int xb, int yb, int16_t* table, int height) {
  const EdgeRun run{ya, yb - ya};
  const VisibleRows rows = Visible(run, height);
  const int32_t step = EdgeStep(xa, xb, kX8, run.length);
  for (int k = rows.first; k < rows.end; ++k)
    table[ya + k] = static_cast<int16_t>(WholeEdgeX8(EdgeValueAt(xa, step, kX8, k)));
  return run;
}

void StepEdge2(const EdgeRun& run, int a0, int b0, int a1, int b1, Fix14* table_a, Fix14* table_b,
               int height) {
  StepValues<2>(run, {a0, b0}, {a1, b1}, {table_a, table_b}, height);
}

void StepEdge3(const EdgeRun& run, int a0, int b0, int c0, int a1, int b1, int c1, Fix14* table_a,
               Fix14* table_b, Fix14* table_c, int height) {
  StepValues<3>(run, {a0, b0, c0}, {a1, b1, c1}, {table_a, table_b, table_c}, height);
}

void RasterizeTriangle(const TriangleSetup& tri, const PixelTarget& target) {
  RasterizeTriangle(tri, target, RowRange{0, target.height});
}

void RasterizeTriangle(const TriangleSetup& tri, const PixelTarget& target, RowRange rows) {
  SpanFiller filler;
  if (!span_rows::SelectFiller(tri.kind, tri.transparent, tri.environment, filler)) return;
  if (tri.kind == 1 &&
      (tri.texture.pixels == nullptr || (tri.transparent != 0 && tri.texture.mask == nullptr)))
    return;
  if (tri.environment != 0 && tri.environment_map.pixels == nullptr) return;
  span_rows::WithFiller(filler, [&](auto f) {
    using F = decltype(f);
    auto draw = [&](auto walk) { DrawTriangle<F, decltype(walk)>(tri, target, rows); };
    // (Only the fillers that read a texture read it perspective-correctly.)
    if (tri.perspective)
      span_rows::WithPerspectiveWalk<F>(tri.texture, tri.environment_map, draw);
    else
      span_rows::WithWalk<F>(tri.texture, tri.environment_map, draw);
  });
}

}  // namespace kyr
