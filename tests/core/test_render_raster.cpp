// The triangle rasterizer and its span fillers: coverage per row, clipping, the fixed-point
// stepping and every filler's formula and column range.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "render/rasterizer.h"

using namespace kyr;

namespace {

constexpr uint8_t kBackground = 7;

// A target filled with a background byte, with coverage read back per row.
struct Canvas {
  int width, height;
  std::vector<uint8_t> bytes;
  Canvas(int w, int h) : width(w), height(h), bytes(static_cast<size_t>(w) * h * 3, kBackground) {}
  PixelTarget target() { return PixelTarget{bytes.data(), width, height}; }
  const uint8_t* at(int x, int y) const { return &bytes[(static_cast<size_t>(y) * width + x) * 3]; }
  bool drawn(int x, int y) const {
    const uint8_t* p = at(x, y);
    return p[0] != kBackground || p[1] != kBackground || p[2] != kBackground;
  }
  // The drawn columns of a row as "first-last", "" when none; the drawn columns must be one run.
  std::string Row(int y) const {
    int first = -1, last = -1;
    for (int x = 0; x < width; ++x)
      if (drawn(x, y)) {
        if (first < 0) first = x;
        EXPECT_TRUE(last < 0 || last == x - 1) << "row " << y << " has a gap before " << x;
        last = x;
      }
    return first < 0 ? "" : std::to_string(first) + "-" + std::to_string(last);
  }
  int RowsDrawn() const {
    int n = 0;
    for (int y = 0; y < height; ++y) n += !Row(y).empty();
    return n;
  }
};

// A table indexed by row, filled with something loud where nothing was written.
std::vector<int16_t> Columns() { return std::vector<int16_t>(64, -300); }

TriangleSetup Flat(int x0, int y0, int x1, int y1, int x2, int y2) {
  TriangleSetup t;
  const int xs[3] = {x0, x1, x2}, ys[3] = {y0, y1, y2};
  for (int k = 0; k < 3; ++k) {
    t.x[k] = static_cast<int16_t>(xs[k]);
    t.y[k] = static_cast<int16_t>(ys[k]);
    t.colour[k][0] = t.colour[k][1] = t.colour[k][2] = 255;
  }
  return t;
}

// A w × h texture whose texel (u, v) is (u, v, 77 + (u + v) % 100); mask byte 255.
struct Texture {
  int w, h;
  std::vector<uint8_t> pixels, mask;
  Texture(int w_, int h_)
      : w(w_),
        h(h_),
        pixels(static_cast<size_t>(w_) * h_ * 3),
        mask(static_cast<size_t>(w_) * h_, 255) {
    for (int v = 0; v < h; ++v)
      for (int u = 0; u < w; ++u) {
        uint8_t* p = &pixels[(static_cast<size_t>(v) * w + u) * 3];
        p[0] = static_cast<uint8_t>(u);
        p[1] = static_cast<uint8_t>(v);
        p[2] = static_cast<uint8_t>(77 + (u + v) % 100);
      }
  }
  TexelSource source() const {
    return TexelSource{pixels.data(), mask.data(), 3 * w, w, w - 1, h - 1};
  }
};

using SpanFn = void (*)(const SpanRow&, const SpanSources&, const PixelTarget&);

}  // namespace

// The rasterizer divides by multiplying: every divisor of a 16-bit span or edge, with numerators at
// and near the limits and spread between them, against the operator.
TEST(TruncatingDivisor, DividesAsTheOperatorDoes) {
  uint32_t seed = 2024;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return seed;
  };
  for (int32_t d = 0; d <= 70000; ++d) {
    const TruncatingDivisor divisor(static_cast<uint32_t>(d));
    const int32_t fixed[] = {0,          1,          -1,          d - 1,      d,          d + 1,
                             -d,         -d + 1,     -d - 1,      2147483647, -2147483647, 1 << 30,
                             -(1 << 30), 2147483647 - d, 1073741823, -1073741823};
    for (const int32_t a : fixed) {
      const int32_t want = d == 0 ? 0 : a / d;
      ASSERT_EQ(divisor.Divide(a), want) << a << " / " << d;
    }
    for (int i = 0; i < 24; ++i) {
      const int32_t a = static_cast<int32_t>(next() >> (i % 8)) * (i % 2 ? 1 : -1);
      if (a == INT32_MIN) continue;
      ASSERT_EQ(divisor.Divide(a), d == 0 ? 0 : a / d) << a << " / " << d;
    }
  }
}

TEST(StepEdgeX, FloorsTheRunningXAndSkipsRowsOutsideTheTarget) {
  // Step (−256) / 3 = −85 (truncated); x = 0, −85, −170 in 24.8 floors to 0, −1, −1.
  std::vector<int16_t> xs = Columns();
  EdgeRun run = StepEdgeX(0, 5, -1, 8, xs.data(), 64);
  EXPECT_EQ(run.first_row, 5);
  EXPECT_EQ(run.length, 3);
  EXPECT_EQ(xs[5], 0);
  EXPECT_EQ(xs[6], -1);
  EXPECT_EQ(xs[7], -1);
  EXPECT_EQ(xs[8], -300) << "the end row belongs to the next edge";

  // The right side 1 → 2 of the flat-top example below: columns 20, 19, … 11 on rows 10 … 19.
  xs = Columns();
  StepEdgeX(20, 10, 10, 20, xs.data(), 64);
  for (int y = 10; y < 20; ++y) EXPECT_EQ(xs[y], 30 - y);

  // An edge from row −2 to row 3 in a target of 2 rows writes rows 0 and 1 only, with the x the
  // rows would have had: step 256 × 10 / 5 = 512, x at row 0 = 4 (two steps in).
  xs = Columns();
  StepEdgeX(0, -2, 10, 3, xs.data() + 8, 2);
  EXPECT_EQ(xs[8], 4);
  EXPECT_EQ(xs[9], 6);
  EXPECT_EQ(xs[10], -300);

  // Interpolants: 18.14 with a truncated step that never passes the end value.
  std::vector<Fix14> a(16, -1), b(16, -1);
  StepEdge2(EdgeRun{1, 3}, 0, 10, 1, 0, a.data(), b.data(), 16);
  EXPECT_EQ(a[1], 0);
  EXPECT_EQ(a[2], 16384 / 3);
  EXPECT_EQ(a[3], 2 * (16384 / 3));
  EXPECT_EQ(b[1], 10 * 16384);
  EXPECT_EQ(b[3], 10 * 16384 + 2 * (-10 * 16384 / 3));
  EXPECT_EQ(a[4], -1);
  std::vector<Fix14> c(16, -1);
  StepEdge3(EdgeRun{0, 2}, 0, 255, 7, 255, 0, 7, a.data(), b.data(), c.data(), 16);
  EXPECT_EQ(a[1], 255 * 16384 / 2);
  EXPECT_EQ(b[1], 255 * 16384 - 255 * 16384 / 2);
  EXPECT_EQ(c[1], 7 * 16384);
}

// Corners (10, 10), (20, 10), (10, 20): a flat top, left side 0 → 2 at column 10, right side
// 1 → 2 at columns 20, 19, … 11. SpanFlat includes the right column, SpanTexture stops before it.
TEST(RasterizeTriangle, FlatTopExample) {
  Texture tex(256, 256);
  for (const bool textured : {false, true}) {
    SCOPED_TRACE(textured ? "SpanTexture" : "SpanFlat");
    Canvas c(400, 400);
    TriangleSetup tri = Flat(10, 10, 20, 10, 10, 20);
    if (textured) {
      tri.kind = 1;
      tri.texture = tex.source();
      // Texel coordinates equal to the pixel offsets from (10, 10).
      const int16_t u[3] = {0, 10, 0}, v[3] = {0, 0, 10};
      std::copy(u, u + 3, tri.u);
      std::copy(v, v + 3, tri.v);
    }
    RasterizeTriangle(tri, c.target());
    for (int y = 10; y < 20; ++y) {
      const int last = textured ? 29 - y : 30 - y;
      EXPECT_EQ(c.Row(y), last >= 10 ? "10-" + std::to_string(last) : "") << "row " << y;
    }
    EXPECT_EQ(c.Row(9), "");
    EXPECT_EQ(c.Row(20), "") << "the bottom row of a triangle is never drawn";
    EXPECT_EQ(c.RowsDrawn(), 10);
    if (textured) {
      // Every pixel shows texel (x − 10, y − 10): u steps by exactly one texel per column.
      for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 30 - y; ++x) {
          EXPECT_EQ(c.at(x, y)[0], x - 10);
          EXPECT_EQ(c.at(x, y)[1], y - 10);
        }
    }
  }
}

// Corners (0, 0), (5, 1), (300, 2): slope 38400, xm = 150 > 5, the middle corner is on the left.
TEST(RasterizeTriangle, GeneralCaseExample) {
  Canvas c(400, 400);
  RasterizeTriangle(Flat(0, 0, 5, 1, 300, 2), c.target());
  EXPECT_EQ(c.Row(0), "0-0");
  EXPECT_EQ(c.Row(1), "5-150");
  EXPECT_EQ(c.Row(2), "");
}

TEST(RasterizeTriangle, CornerOrderDoesNotMatter) {
  const int pts[3][2] = {{37, 12}, {5, 61}, {90, 40}};
  const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  Canvas first(100, 100);
  for (const auto& o : orders) {
    Canvas c(100, 100);
    RasterizeTriangle(
        Flat(pts[o[0]][0], pts[o[0]][1], pts[o[1]][0], pts[o[1]][1], pts[o[2]][0], pts[o[2]][1]),
        c.target());
    if (&o == &orders[0]) first = c;
    EXPECT_EQ(c.bytes, first.bytes) << "order " << o[0] << o[1] << o[2];
  }
  EXPECT_EQ(first.RowsDrawn(), 61 - 12);
}

TEST(RasterizeTriangle, ClipsAtEverySide) {
  struct Case {
    const char* name;
    int x0, y0, x1, y1, x2, y2;
    std::vector<std::pair<int, std::string>> rows;  // row → expected "first-last"
    int rows_drawn;
  } cases[] = {
      // Right side steps −640 per row from column 450: row 100 + k ends at floor(450 − 2.5 k).
      {"left and right",
       -50,
       100,
       450,
       100,
       -50,
       300,
       {{99, ""}, {100, "0-399"}, {140, "0-350"}, {280, "0-0"}, {281, ""}, {299, ""}},
       181},
      // Rows −50 … 49 are set up, rows 0 … 49 drawn; the right side is at 200 − (y + 50).
      {"top", 100, -50, 200, -50, 100, 50, {{0, "100-150"}, {49, "100-101"}, {50, ""}}, 50},
      // The target's last row is never drawn: rows 350 … 398.
      {"bottom", 100, 350, 200, 350, 100, 450, {{350, "100-200"}, {398, "100-152"}, {399, ""}}, 49},
      {"above the target", 10, -30, 50, -30, 10, -1, {}, 0},
      {"below the target", 10, 399, 50, 399, 10, 420, {}, 0},
      {"left of the target", -90, 10, -20, 10, -90, 50, {}, 0},
      {"right of the target", 400, 10, 450, 10, 400, 50, {}, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Canvas c(400, 400);
    RasterizeTriangle(Flat(k.x0, k.y0, k.x1, k.y1, k.x2, k.y2), c.target());
    for (const auto& [y, want] : k.rows) EXPECT_EQ(c.Row(y), want) << "row " << y;
    EXPECT_EQ(c.RowsDrawn(), k.rows_drawn);
  }
}

TEST(RasterizeTriangle, DrawsNothingForDegenerateTrianglesAndUnknownKinds) {
  struct Case {
    const char* name;
    TriangleSetup tri;
  } cases[] = {
      {"all corners on one row", Flat(10, 10, 50, 10, 30, 10)},
      {"coinciding corners on a flat top", Flat(10, 10, 10, 10, 40, 30)},
      {"coinciding corners on a flat bottom", Flat(10, 10, 40, 30, 40, 30)},
      {"three equal corners", Flat(20, 20, 20, 20, 20, 20)},
      {"kind 3",
       [] {
         TriangleSetup t = Flat(10, 10, 50, 10, 10, 50);
         t.kind = 3;
         return t;
       }()},
      {"kind 1 without texture",
       [] {
         TriangleSetup t = Flat(10, 10, 50, 10, 10, 50);
         t.kind = 1;
         return t;
       }()},
  };
  for (Case& k : cases) {
    SCOPED_TRACE(k.name);
    Canvas c(100, 100);
    RasterizeTriangle(k.tri, c.target());
    EXPECT_EQ(c.RowsDrawn(), 0);
  }
}

TEST(SpanFillers, LastColumnAndFirstColumn) {
  struct Case {
    const char* name;
    SpanFn fn;
    bool reaches_right_edge;  // includes xr (SpanFlat only)
    bool may_reach_last_column;
  } cases[] = {
      {"SpanFlat", SpanFlat, true, true},
      {"SpanFlatBlend", SpanFlatBlend, false, false},
      {"SpanTexture", SpanTexture, false, true},
      {"SpanEnv", SpanEnv, false, true},
      {"SpanEnvBlend", SpanEnvBlend, false, false},
      {"SpanTextureEnv", SpanTextureEnv, false, false},
      {"SpanTextureMask", SpanTextureMask, false, false},
      {"SpanTextureEnvMask", SpanTextureEnvMask, false, false},
      {"SpanGouraud", SpanGouraud, false, true},
      {"SpanGouraudBlend", SpanGouraudBlend, false, false},
      {"SpanGouraudEnv", SpanGouraudEnv, false, false},
      {"SpanGouraudEnvBlend", SpanGouraudEnvBlend, false, false},
  };
  Texture tex(4, 4);
  std::fill(tex.pixels.begin(), tex.pixels.end(), 200);
  SpanSources src;
  src.texture = tex.source();
  src.environment = tex.source();
  src.colour[0] = src.colour[1] = src.colour[2] = 100;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::pair<int, int> spans[] = {{5, 10}, {-20, 3}, {390, 420}, {7, 7}};
    std::string want[4];
    want[0] = k.reaches_right_edge ? "5-10" : "5-9";
    want[1] = k.reaches_right_edge ? "0-3" : "0-2";
    want[2] = k.may_reach_last_column ? "390-399" : "390-398";
    want[3] = k.reaches_right_edge ? "7-7" : "";
    for (int i = 0; i < 4; ++i) {
      Canvas c(400, 1);
      SpanRow row;
      row.xl = spans[i].first;
      row.xr = spans[i].second;
      for (int ch = 0; ch < 3; ++ch) row.c[ch][0] = row.c[ch][1] = ToFix14(50);
      k.fn(row, src, c.target());
      EXPECT_EQ(c.Row(0), want[i]) << "span " << spans[i].first << " … " << spans[i].second;
    }
  }
}

// Every filler's formula on one pixel: texel T, mask M, environment E, colour or G, background B.
TEST(SpanFillers, Formulas) {
  struct Case {
    const char* name;
    SpanFn fn;
    int t, m, e, g, b;
    int want;
  } cases[] = {
      {"SpanFlat", SpanFlat, 0, 0, 0, 90, 11, 90},
      {"SpanFlatBlend", SpanFlatBlend, 0, 0, 0, 91, 10, 50},
      {"SpanTexture", SpanTexture, 33, 0, 0, 0, 11, 33},
      {"SpanEnv", SpanEnv, 0, 0, 44, 0, 11, 44},
      {"SpanEnvBlend E 200 B 100", SpanEnvBlend, 0, 0, 200, 0, 100, 150},
      {"SpanTextureEnv", SpanTextureEnv, 100, 0, 51, 0, 11, 75},
      {"SpanTextureMask M 255 T 255", SpanTextureMask, 255, 255, 0, 0, 0, 254},
      {"SpanTextureMask M 0 B 200", SpanTextureMask, 90, 0, 0, 0, 200, 199},
      {"SpanTextureMask M 128", SpanTextureMask, 200, 128, 0, 0, 100, (200 * 128 + 127 * 100) >> 8},
      {"SpanTextureEnvMask", SpanTextureEnvMask, 201, 100, 50, 0, 30,
       ((125 * 100) + 155 * 30) >> 8},
      {"SpanGouraud", SpanGouraud, 0, 0, 0, 123, 11, 123},
      {"SpanGouraudBlend", SpanGouraudBlend, 0, 0, 0, 123, 10, 66},
      {"SpanGouraudEnv", SpanGouraudEnv, 0, 0, 20, 123, 11, 71},
      {"SpanGouraudEnvBlend", SpanGouraudEnvBlend, 0, 0, 20, 123, 10, 40},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::vector<uint8_t> texel(3, static_cast<uint8_t>(k.t)),
        env(3, static_cast<uint8_t>(k.e));
    const std::vector<uint8_t> mask(1, static_cast<uint8_t>(k.m));
    SpanSources src;
    src.texture = TexelSource{texel.data(), mask.data(), 3, 1, 0, 0};
    src.environment = TexelSource{env.data(), nullptr, 3, 1, 0, 0};
    src.colour[0] = src.colour[1] = src.colour[2] = static_cast<uint8_t>(k.g);
    Canvas c(4, 1);
    std::fill(c.bytes.begin(), c.bytes.end(), static_cast<uint8_t>(k.b));
    SpanRow row;
    row.xl = 0;
    row.xr = 2;
    for (int ch = 0; ch < 3; ++ch) row.c[ch][0] = row.c[ch][1] = ToFix14(k.g);
    k.fn(row, src, c.target());
    for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(c.at(0, 0)[ch], k.want) << "byte " << ch;
  }
}

// Coordinates wrap by the non-negative remainder for every size (for powers of two the masks):
// u = −1 reads the last column, v = −1 the last row; half a texel left of 0 is still texel −1
// (the whole part is a floor); a whole number of periods away is the same texel.
TEST(SpanFillers, NegativeCoordinatesWrap) {
  struct Case {
    Fix14 u, v;
    int want_u, want_v;  // for a texture of w by h, with −1 meaning w − 1 or h − 1
  } cases[] = {
      {ToFix14(-1), ToFix14(-1), -1, -1},
      {-8192, 0, -1, 0},
      {ToFix14(0), ToFix14(0), 0, 0},
      {ToFix14(5), ToFix14(3), 5, 3},
  };
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{64, 32}, {87, 91}, {100, 33}}) {
    Texture tex(w, h);
    SpanSources src;
    src.texture = tex.source();
    for (const Case& k : cases)
      for (const int periods : {0, -3, 2}) {
        SCOPED_TRACE(std::to_string(w) + " by " + std::to_string(h) + ", texel " +
                     std::to_string(k.want_u) + "," + std::to_string(k.want_v) + " " +
                     std::to_string(periods) + " periods away");
        Canvas c(4, 1);
        SpanRow row;
        row.xl = 0;
        row.xr = 2;
        row.u[0] = row.u[1] = k.u + periods * ToFix14(w);
        row.v[0] = row.v[1] = k.v + periods * ToFix14(h);
        SpanTexture(row, src, c.target());
        EXPECT_EQ(c.at(0, 0)[0], k.want_u < 0 ? w + k.want_u : k.want_u);
        EXPECT_EQ(c.at(0, 0)[1], k.want_v < 0 ? h + k.want_v : k.want_v);
      }
  }
}

// A gouraud span from column −20 to 20 with colour 0 at the left and 200 at the right: the
// advancing filler shows at column 0 the colour of column 0 (100), the blend starts at the left
// colour (0) there, as if the span began at column 0.
TEST(SpanFillers, AdvancingAndNonAdvancingStarts) {
  SpanRow row;
  row.xl = -20;
  row.xr = 20;
  for (int ch = 0; ch < 3; ++ch) {
    row.c[ch][0] = ToFix14(0);
    row.c[ch][1] = ToFix14(200);
  }
  SpanSources src;
  Canvas c(40, 1);
  std::fill(c.bytes.begin(), c.bytes.end(), 0);
  SpanGouraud(row, src, c.target());
  EXPECT_EQ(c.at(0, 0)[0], 100);
  EXPECT_EQ(c.at(19, 0)[0], 195);
  EXPECT_EQ(c.at(20, 0)[0], 0) << "stops before the right edge";
  std::fill(c.bytes.begin(), c.bytes.end(), 60);
  SpanGouraudBlend(row, src, c.target());
  EXPECT_EQ(c.at(0, 0)[0], 30);               // (0 + 60) >> 1
  EXPECT_EQ(c.at(10, 0)[0], (50 + 60) >> 1);  // ten steps of 5 from the left colour
}

// A texture narrower than 256 texels and not a power of two is read with its own rows and never
// outside its data, whatever the coordinates.
TEST(RasterizeTriangle, NarrowTexturesStayInsideTheirData) {
  for (const auto& [w, h] :
       std::vector<std::pair<int, int>>{{64, 64}, {100, 60}, {1, 1}, {255, 3}}) {
    SCOPED_TRACE(std::to_string(w) + " by " + std::to_string(h));
    Texture tex(w, h);
    // Exactly the texture's bytes, so a sanitizer run catches any read past them.
    std::vector<uint8_t> pixels(tex.pixels), mask(tex.mask);
    pixels.shrink_to_fit();
    mask.shrink_to_fit();
    Canvas c(400, 400);
    TriangleSetup tri = Flat(-30, -20, 430, 15, 120, 420);
    tri.kind = 1;
    tri.transparent = 1;
    tri.texture = TexelSource{pixels.data(), mask.data(), 3 * w, w, w - 1, h - 1};
    const int16_t u[3] = {-3000, 32000, 17}, v[3] = {-32768, 500, 32767};
    std::copy(u, u + 3, tri.u);
    std::copy(v, v + 3, tri.v);
    RasterizeTriangle(tri, c.target());
    EXPECT_GT(c.RowsDrawn(), 300);
  }
  // Power-of-two textures narrower than 256 wrap by their own size: 64 texels to the right of
  // texel 5 is texel 5 again.
  Texture tex(64, 64);
  SpanSources src;
  src.texture = tex.source();
  Canvas c(2, 1);
  SpanRow row;
  row.xl = 0;
  row.xr = 1;
  row.u[0] = row.u[1] = ToFix14(69);
  SpanTexture(row, src, c.target());
  EXPECT_EQ(c.at(0, 0)[0], 5);
}

namespace {

// The rasterizer written out step by step with the table steppers: sort, set up the sides into
// per-row tables, then one filler call per row. RasterizeTriangle must draw exactly the same.
void ReferenceRasterize(const TriangleSetup& tri, const PixelTarget& target) {
  SpanFiller filler;
  if (!ChooseSpanFiller(tri.kind, tri.transparent, tri.environment, filler)) return;
  static const SpanFn kFns[] = {SpanFlat,         SpanFlatBlend,      SpanEnv,
                                SpanEnvBlend,     SpanTexture,        SpanTextureEnv,
                                SpanTextureMask,  SpanTextureEnvMask, SpanGouraud,
                                SpanGouraudBlend, SpanGouraudEnv,     SpanGouraudEnvBlend};
  struct Corner {
    int x, y, u, v, eu, ev, c[3];
  } k[3];
  for (int i = 0; i < 3; ++i)
    k[i] = {tri.x[i],
            tri.y[i],
            tri.u[i],
            tri.v[i],
            tri.eu[i],
            tri.ev[i],
            {tri.colour[i][0], tri.colour[i][1], tri.colour[i][2]}};
  if (k[1].y < k[0].y) std::swap(k[0], k[1]);
  if (k[2].y < k[0].y) std::swap(k[0], k[2]);
  if (k[1].y > k[2].y) std::swap(k[1], k[2]);

  const int h = target.height;
  struct Side {
    std::vector<int16_t> x;
    std::vector<Fix14> u, v, eu, ev, c0, c1, c2;
    explicit Side(int h) : x(h), u(h), v(h), eu(h), ev(h), c0(h), c1(h), c2(h) {}
  } left(h), right(h);
  bool set_up = false;
  auto edge = [&](const Corner& a, const Corner& b, Side& s) {
    set_up = true;
    const EdgeRun run = StepEdgeX(a.x, a.y, b.x, b.y, s.x.data(), h);
    if (tri.kind == 1) StepEdge2(run, a.u, a.v, b.u, b.v, s.u.data(), s.v.data(), h);
    if (tri.kind == 2)
      StepEdge3(run, a.c[0], a.c[1], a.c[2], b.c[0], b.c[1], b.c[2], s.c0.data(), s.c1.data(),
                s.c2.data(), h);
    if (tri.environment) StepEdge2(run, a.eu, a.ev, b.eu, b.ev, s.eu.data(), s.ev.data(), h);
  };
  if (k[0].y == k[1].y && k[0].x > k[1].x) edge(k[1], k[2], left), edge(k[0], k[2], right);
  if (k[0].y == k[1].y && k[0].x < k[1].x) edge(k[0], k[2], left), edge(k[1], k[2], right);
  if (k[1].y == k[2].y && k[1].x > k[2].x) edge(k[0], k[2], left), edge(k[0], k[1], right);
  if (k[1].y == k[2].y && k[1].x < k[2].x) edge(k[0], k[1], left), edge(k[0], k[2], right);
  if (k[0].y < k[1].y && k[1].y < k[2].y) {
    const int q = ((k[2].x - k[0].x) * 256) / (k[2].y - k[0].y);
    const int xm = k[0].x + ((k[1].y - k[0].y) * q) / 256;
    Side& bent = xm > k[1].x ? left : right;
    edge(k[0], k[1], bent);
    edge(k[1], k[2], bent);
    edge(k[0], k[2], xm > k[1].x ? right : left);
  }
  if (!set_up) return;
  SpanSources src;
  src.texture = tri.texture;
  src.environment = tri.environment_map;
  for (int c = 0; c < 3; ++c) src.colour[c] = tri.colour[0][c];
  for (int y = std::max(k[0].y, 0); y < std::min(k[2].y, h - 1); ++y) {
    SpanRow row;
    row.y = y;
    row.xl = left.x[y], row.xr = right.x[y];
    row.u[0] = left.u[y], row.u[1] = right.u[y], row.v[0] = left.v[y], row.v[1] = right.v[y];
    row.eu[0] = left.eu[y], row.eu[1] = right.eu[y], row.ev[0] = left.ev[y],
    row.ev[1] = right.ev[y];
    row.c[0][0] = left.c0[y], row.c[0][1] = right.c0[y];
    row.c[1][0] = left.c1[y], row.c[1][1] = right.c1[y];
    row.c[2][0] = left.c2[y], row.c[2][1] = right.c2[y];
    kFns[static_cast<int>(filler)](row, src, target);
  }
}

}  // namespace

TEST(RasterizeTriangle, MatchesTheRowByRowProcedure) {
  Texture tex(64, 32), env(256, 256);
  for (size_t i = 0; i < tex.mask.size(); ++i) tex.mask[i] = static_cast<uint8_t>(i * 37);
  uint32_t seed = 12345;
  auto next = [&](int lo, int hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + static_cast<int>((seed >> 8) % static_cast<uint32_t>(hi - lo + 1));
  };
  int drawn = 0;
  for (int i = 0; i < 3000; ++i) {
    TriangleSetup tri;
    // Mostly small triangles near the target, some far outside it, some degenerate.
    const int spread = i % 10 == 0 ? 3000 : 150;
    for (int c = 0; c < 3; ++c) {
      tri.x[c] = static_cast<int16_t>(next(-spread / 3, 120 + spread / 3));
      tri.y[c] =
          static_cast<int16_t>(i % 7 == 0 && c > 0 ? tri.y[0] : next(-spread / 3, 90 + spread / 3));
      tri.u[c] = static_cast<int16_t>(next(-300, 300));
      tri.v[c] = static_cast<int16_t>(next(-300, 300));
      tri.eu[c] = static_cast<int16_t>(next(0, 255));
      tri.ev[c] = static_cast<int16_t>(next(0, 255));
      for (int b = 0; b < 3; ++b) tri.colour[c][b] = static_cast<uint8_t>(next(0, 255));
    }
    tri.kind = static_cast<uint8_t>(i % 3);
    tri.transparent = static_cast<uint8_t>(i / 3 % 2);
    tri.environment = static_cast<uint8_t>(i / 6 % 2);
    tri.texture = tex.source();
    tri.environment_map = env.source();
    Canvas got(120, 90);
    for (size_t b = 0; b < got.bytes.size(); ++b) got.bytes[b] = static_cast<uint8_t>(b * 7);
    Canvas want = got;
    const std::vector<uint8_t> before = got.bytes;
    RasterizeTriangle(tri, got.target());
    ReferenceRasterize(tri, want.target());
    ASSERT_EQ(got.bytes, want.bytes)
        << "triangle " << i << ": (" << tri.x[0] << ", " << tri.y[0] << "), (" << tri.x[1] << ", "
        << tri.y[1] << "), (" << tri.x[2] << ", " << tri.y[2] << ") kind " << int(tri.kind);
    drawn += got.bytes != before;
  }
  EXPECT_GT(drawn, 1000) << drawn;
}
