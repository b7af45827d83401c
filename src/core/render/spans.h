#pragma once
// The span fillers of the triangle rasterizer.
//
// Fixed-point formats, named where they are used:
//   24.8  edge x (EdgeX8): pixel column × 256; its whole part is an arithmetic shift right by 8;
//   18.14 interpolants (Fix14): value × 16384; whole part = arithmetic shift right by 14, which
//         rounds toward minus infinity (so u = −0.5 in texels is texel −1, which wraps to the
//         last column).
// Divisions truncate toward zero (C++ integer division). Right shifts of negative values are
// arithmetic on every compiler this program is built with.
//
// Every filler draws one row y of a pixel target between the row's left x and right x (the
// triangle's two sides at that row), clipped to the target's columns; the twelve fillers differ
// in what they write and in which columns they cover (see each one). None allocates, none tests a
// mode per pixel. The fillers that read texels have two bodies: one wraps coordinates with masks
// and serves sources whose sizes are all powers of two, the other wraps with remainders and
// serves any size; which one runs is chosen once per call (and by the rasterizer once per
// triangle), and both draw the same picture where both apply.

#include <array>
#include <cstdint>

namespace kyr {

using Fix14 = int32_t;  // 18.14 fixed point
constexpr int kFix14Bits = 14;
constexpr Fix14 ToFix14(int value) { return value * (1 << kFix14Bits); }
constexpr int WholeFix14(Fix14 f) { return f >> kFix14Bits; }  // floor

// Multipliers and shifts of TruncatingDivisor for the divisors below 1024 (entry 0: m = 0).
namespace reciprocal_table {
struct Entry {
  uint32_t m;
  uint32_t s;
};
constexpr uint32_t kDivisors = 1024;  // spans and edges are nearly always shorter
constexpr uint32_t CeilLog2(uint32_t d) {
  uint32_t bits = 0;
  while ((uint64_t{1} << bits) < d) ++bits;
  return bits;
}
constexpr Entry For(uint32_t d) {
  const uint32_t s = 31 + CeilLog2(d);
  return Entry{static_cast<uint32_t>(((uint64_t{1} << s) + d - 1) / d), s};
}
constexpr std::array<Entry, kDivisors> Make() {
  std::array<Entry, kDivisors> t{};
  for (uint32_t d = 1; d < kDivisors; ++d) t[d] = For(d);
  return t;
}
inline constexpr std::array<Entry, kDivisors> kEntries = Make();
}  // namespace reciprocal_table

// Division truncated toward zero, exactly as the C++ operator / gives it, of many numerators by
// one divisor d ≥ 1, done as a multiply and a shift: with s = 31 + ⌈log2 d⌉ and
// m = ⌈2^s / d⌉ (below 2^32), ⌊|a| m / 2^s⌋ = ⌊|a| / d⌋ for every |a| < 2^31, because the error
// |a| (m d − 2^s) / (d 2^s) stays below 1 / d (m d − 2^s < d ≤ 2^⌈log2 d⌉). The rasterizer's
// numerators (differences of 16-bit values in 24.8 or 18.14) are far inside that. Divisor 0
// gives 0 for every numerator, as an edge of no rows steps by 0.
class TruncatingDivisor {
 public:
  explicit TruncatingDivisor(uint32_t d) {
    const reciprocal_table::Entry e = d < reciprocal_table::kDivisors
                                          ? reciprocal_table::kEntries[d]
                                          : reciprocal_table::For(d);
    m_ = e.m;
    s_ = e.s;
  }
  int32_t Divide(int32_t a) const {
    const uint32_t magnitude = a < 0 ? 0u - static_cast<uint32_t>(a) : static_cast<uint32_t>(a);
    const uint32_t q = static_cast<uint32_t>((uint64_t{magnitude} * m_) >> s_);
    return a < 0 ? -static_cast<int32_t>(q) : static_cast<int32_t>(q);
  }

 private:
  uint32_t m_;
  uint32_t s_;
};

using EdgeX8 = int32_t;  // 24.8 fixed point edge column
constexpr EdgeX8 ToEdgeX8(int x) { return x * 256; }
constexpr int WholeEdgeX8(EdgeX8 f) { return f >> 8; }  // floor

// A pixel buffer of width × height 3-byte pixels (blue, green, red), rows width × 3 bytes apart.
struct PixelTarget {
  uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
};

// A texture as the fillers read it, (width_mask + 1) × (height_mask + 1) texels, each size
// 1 … 256. A texel coordinate is the interpolant's whole part wrapped by the non-negative
// remainder: texel (u, v) is column u mod width and row v mod height, read at pitch × row +
// 3 × column and its mask byte at mask_pitch × row + column. For sizes that are powers of two
// width − 1 and height − 1 are the masks that give the remainder as an AND (u & width_mask); the
// fillers read those sources so. The caller guarantees that the blocks hold width × height texels
// at these pitches (pitch ≥ 3 × width, mask_pitch ≥ width): a slot's own rows have pitch
// 3 × width and mask pitch width (768 and 256 for a 256-texel-wide texture).
struct TexelSource {
  const uint8_t* pixels = nullptr;  // blue, green, red per texel
  const uint8_t* mask = nullptr;    // 255 = the texel shows; null when there is none
  int pitch = 0;                    // bytes per texel row
  int mask_pitch = 0;               // bytes per mask row
  int width_mask = 0;               // width − 1
  int height_mask = 0;              // height − 1
};

// Perspective-correct texturing (rasterizer.h): over a triangle whose corners have the projection
// divisors w, the values 1 / w, u / w and v / w are affine in the screen position, each the plane
// value(x, y) = p[0] + p[1] × (x − x0) + p[2] × (y − y0).
struct PerspectivePlanes {
  double x0 = 0, y0 = 0;
  double q[3] = {0, 0, 0};  // 1 / w
  double a[3] = {0, 0, 0};  // u / w
  double b[3] = {0, 0, 0};  // v / w
};

// Where a span's first drawn pixel lies, for a walk that starts from it.
struct SpanStart {
  const PerspectivePlanes* planes = nullptr;
  int x = 0, y = 0;
};

// Everything a filler reads besides its row and the target.
struct SpanSources {
  TexelSource texture;            // the textured fillers
  TexelSource environment;        // the environment fillers
  uint8_t colour[3] = {0, 0, 0};  // the flat fillers: bytes in target order
  const PerspectivePlanes* planes = nullptr;  // the texture's, when read perspective-correctly
};

// One row as a filler sees it: index 0 of each pair is the left side, 1 the right side.
struct SpanRow {
  int y = 0;
  int xl = 0, xr = 0;
  Fix14 u[2] = {0, 0}, v[2] = {0, 0};
  Fix14 eu[2] = {0, 0}, ev[2] = {0, 0};
  Fix14 c[3][2] = {{0, 0}, {0, 0}, {0, 0}};
};

// The twelve fillers. In the formulas T is the texel byte, M the mask byte, E the environment
// texel byte, G the interpolated colour byte (c >> 14), B the byte already in the target; sums and
// products are 32-bit, results are stored as bytes. n = xr − xl (1 when they are equal) and each
// interpolant steps by (right − left) / n; s = max(xl, 0) is the first column drawn.
// "Advancing" fillers start their interpolants at left + (s − xl) × step (a span cut at the left
// edge continues where it was cut); the others start at the left value at column s, whatever xl
// was. Column ranges are inclusive of the first and exclusive of the end given here.
//
//   SpanFlat             colour                      s … min(xr, width − 1) inclusive
//   SpanFlatBlend        (colour + B) >> 1           s … min(xr, width − 1) exclusive
//   SpanTexture          T                advancing  s … min(xr, width) exclusive
//   SpanEnv              E                advancing  s … min(xr, width) exclusive
//   SpanEnvBlend         (E + B) >> 1                s … min(xr, width − 1) exclusive
//   SpanTextureEnv       (T + E) >> 1                s … min(xr, width − 1) exclusive
//   SpanTextureMask      (T M + (255 − M) B) >> 8    s … min(xr, width − 1) exclusive
//   SpanTextureEnvMask   (((T + E) >> 1) M + (255 − M) B) >> 8          (same columns)
//   SpanGouraud          G                advancing  s … min(xr, width) exclusive
//   SpanGouraudBlend     (G + B) >> 1                s … min(xr, width − 1) exclusive
//   SpanGouraudEnv       (G + E) >> 1                s … min(xr, width − 1) exclusive
//   SpanGouraudEnvBlend  (((G + E) >> 1) + B) >> 1   s … min(xr, width − 1) exclusive
// The row y must lie inside the target; the fillers clip columns only.
void SpanFlat(const SpanRow& row, const SpanSources& src, const PixelTarget& target);
void SpanFlatBlend(const SpanRow& row, const SpanSources& src, const PixelTarget& target);
void SpanEnv(const SpanRow& row, const SpanSources& src, const PixelTarget& target);
void SpanEnvBlend(const SpanRow& row, const SpanSources& src, const PixelTarget& target);
void SpanTexture(const SpanRow& row, const SpanSources& src, const PixelTarget& target);
void SpanTextureEnv(const SpanRow& row, const SpanSources& src, const PixelTarget& target);
void SpanTextureMask(const SpanRow& row, const SpanSources& src, const PixelTarget& target);
void SpanTextureEnvMask(const SpanRow& row, const SpanSources& src, const PixelTarget& target);
void SpanGouraud(const SpanRow& row, const SpanSources& src, const PixelTarget& target);
void SpanGouraudBlend(const SpanRow& row, const SpanSources& src, const PixelTarget& target);
void SpanGouraudEnv(const SpanRow& row, const SpanSources& src, const PixelTarget& target);
void SpanGouraudEnvBlend(const SpanRow& row, const SpanSources& src, const PixelTarget& target);

enum class SpanFiller : uint8_t {
  kFlat,
  kFlatBlend,
  kEnv,
  kEnvBlend,
  kTexture,
  kTextureEnv,
  kTextureMask,
  kTextureEnvMask,
  kGouraud,
  kGouraudBlend,
  kGouraudEnv,
  kGouraudEnvBlend,
};

// The filler of a face: shading kind 0 (flat), 1 (textured) or 2 (gouraud) with its transparency
// and environment flags (0 off, anything else on). False for any other kind.
bool ChooseSpanFiller(int kind, int transparent, int environment, SpanFiller& filler);

}  // namespace kyr
