#pragma once
// The span fillers' row bodies, shared by spans.cpp (the named fillers) and rasterizer.cpp (one
// triangle routine per filler). Everything here is inlined into its caller, so no call and no
// mode test remains per row or per pixel. Not part of the renderer's interface.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "render/spans.h"

#if defined(__GNUC__)
#define KYR_ALWAYS_INLINE inline __attribute__((always_inline))
#elif defined(_MSC_VER)
#define KYR_ALWAYS_INLINE __forceinline
#else
#define KYR_ALWAYS_INLINE inline
#endif

#if defined(__GNUC__)
#define KYR_NEVER_INLINE __attribute__((noinline))
#elif defined(_MSC_VER)
#define KYR_NEVER_INLINE __declspec(noinline)
#else
#define KYR_NEVER_INLINE
#endif

#if defined(__GNUC__)
#define KYR_LIKELY(condition) __builtin_expect(!!(condition), 1)
#else
#define KYR_LIKELY(condition) (condition)
#endif

namespace kyr {
namespace span_rows {

// n of a span: its width in columns, 1 when both sides meet, as the divisor of the span's steps.
// Steps and n come from the unclipped xl and xr, so a clipped span keeps the slope of the whole
// one. Only spans that draw something divide: their n is at least 1.
KYR_ALWAYS_INLINE TruncatingDivisor SpanWidth(const SpanRow& r) {
  return TruncatingDivisor(static_cast<uint32_t>(r.xr == r.xl ? 1 : r.xr - r.xl));
}

// One interpolant walking across a span in 18.14.
struct Lerp {
  Fix14 value;
  Fix14 step;
  // Starts at the left value at column s. Steps are divided with truncation toward zero.
  KYR_ALWAYS_INLINE static Lerp AtLeft(const Fix14 (&ends)[2], const TruncatingDivisor& n) {
    return {ends[0], n.Divide(ends[1] - ends[0])};
  }
  // Starts where column s lies on the whole span: left + (s − xl) × step. Only called when the
  // span draws something, so s − xl ≤ n and the product stays within |right − left|. A span
  // that is not cut (the common case) starts at its left value without waiting for the
  // division: a branch here, not a select, lets the first texel be read while it runs.
  KYR_ALWAYS_INLINE static Lerp Advanced(const Fix14 (&ends)[2], const TruncatingDivisor& n,
                                         int skipped) {
    const Fix14 step = n.Divide(ends[1] - ends[0]);
    if (KYR_LIKELY(skipped == 0)) return {ends[0], step};
    return {ends[0] + skipped * step, step};
  }
  KYR_ALWAYS_INLINE int Whole() const { return WholeFix14(value); }
  KYR_ALWAYS_INLINE void Next() { value += step; }
};

KYR_ALWAYS_INLINE uint8_t* PixelAt(const PixelTarget& t, int x, int y) {
  return t.pixels + (static_cast<ptrdiff_t>(y) * t.width + x) * 3;
}

// Texel addressing. The texel of a coordinate pair is its whole parts (floor) as non-negative
// remainders, column u mod width and row v mod height. A walk carries the pair of a span from
// pixel to pixel and gives that column and row; there are two affine ones and the perspective one
// on each of them, and a filler's body is compiled for each (the `Walk` parameter of the texel
// rows below). A walk starts from the span's interpolants at its first column, or (the
// perspective walk) from the pixel where it starts: Start(source, u, v, SpanStart). Walk::Affine is
// the affine walk the same filler reads the environment with.

// Sizes that are powers of two: the remainder is an AND of the whole part (two's complement) with
// size − 1, read per pixel from the source as the fillers always have. The masks are
// non-negative, so the results are too.
struct MaskWalk {
  static constexpr bool kPerspective = false;
  using Affine = MaskWalk;
  Lerp u, v;
  KYR_ALWAYS_INLINE static MaskWalk Start(const TexelSource&, const Lerp& u0, const Lerp& v0,
                                          const SpanStart&) {
    return {u0, v0};
  }
  KYR_ALWAYS_INLINE uint32_t Column(const TexelSource& s) const {
    return static_cast<uint32_t>(u.Whole() & s.width_mask);
  }
  KYR_ALWAYS_INLINE uint32_t Row(const TexelSource& s) const {
    return static_cast<uint32_t>(v.Whole() & s.height_mask);
  }
  KYR_ALWAYS_INLINE void Next() {
    u.Next();
    v.Next();
  }
};

// An interpolant kept as its remainder modulo period = size × 2^14, in 0 … period − 1. Its whole
// part is the interpolant's whole part mod size: with a = q × period + r, floor(a / 2^14) =
// q × size + floor(r / 2^14), and floor(r / 2^14) < size. The step is reduced the same way, so a
// step adds less than one period and one subtraction at most brings the value back; value + step
// stays below 2^23.
struct PeriodicLerp {
  Fix14 value;
  Fix14 step;
  Fix14 period;
  // Taken once per span, for the value and the step. (The division measured faster here than a
  // multiply by the reciprocal of the size, as TruncatingDivisor does it.)
  KYR_ALWAYS_INLINE static Fix14 Remainder(Fix14 a, Fix14 period) {
    const Fix14 r = a % period;  // truncated: r has the sign of a
    return r < 0 ? r + period : r;
  }
  KYR_ALWAYS_INLINE static PeriodicLerp Of(const Lerp& l, int size) {
    const Fix14 period = ToFix14(size);
    return {Remainder(l.value, period), Remainder(l.step, period), period};
  }
  KYR_ALWAYS_INLINE uint32_t Whole() const { return static_cast<uint32_t>(WholeFix14(value)); }
  KYR_ALWAYS_INLINE void Next() {
    value += step;
    if (value >= period) value -= period;
  }
};

// Any size: both interpolants walk as remainders.
struct RemainderWalk {
  static constexpr bool kPerspective = false;
  using Affine = RemainderWalk;
  PeriodicLerp u, v;
  KYR_ALWAYS_INLINE static RemainderWalk Start(const TexelSource& s, const Lerp& u0,
                                               const Lerp& v0, const SpanStart&) {
    return {PeriodicLerp::Of(u0, s.width_mask + 1), PeriodicLerp::Of(v0, s.height_mask + 1)};
  }
  KYR_ALWAYS_INLINE uint32_t Column(const TexelSource&) const { return u.Whole(); }
  KYR_ALWAYS_INLINE uint32_t Row(const TexelSource&) const { return v.Whole(); }
  KYR_ALWAYS_INLINE void Next() {
    u.Next();
    v.Next();
  }
};

// floor(v) for |v| below 2^30, saturated outside (and −2^30 for a value that is not a number).
KYR_ALWAYS_INLINE int32_t FloorSaturated(double v) {
  if (!(v > -1073741824.0)) return -1073741824;
  if (v > 1073741823.0) return 1073741823;
  const int32_t t = static_cast<int32_t>(v);  // toward zero
  return t - (static_cast<double>(t) > v);
}

// Perspective-correct coordinates: per pixel (x, y), u = (u / w)(x, y) / (1 / w)(x, y), likewise v,
// each of the three a plane over the triangle (PerspectivePlanes), stepped by its column step in
// double precision from the span's first pixel, where it is evaluated afresh. The whole parts are
// wrapped as Base wraps (masks for sizes that are powers of two, remainders otherwise).
template <typename Base>
struct PerspectiveWalk {
  static constexpr bool kPerspective = true;
  using Affine = Base;
  double q, a, b;     // 1/w, u/w, v/w at the current pixel
  double dq, da, db;  // their steps per column
  uint32_t column, row;
  KYR_ALWAYS_INLINE static PerspectiveWalk Start(const TexelSource& s, const Lerp&, const Lerp&,
                                                 const SpanStart& at) {
    const PerspectivePlanes& p = *at.planes;
    const double dx = at.x - p.x0, dy = at.y - p.y0;
    PerspectiveWalk w;
    w.q = p.q[0] + p.q[1] * dx + p.q[2] * dy;
    w.a = p.a[0] + p.a[1] * dx + p.a[2] * dy;
    w.b = p.b[0] + p.b[1] * dx + p.b[2] * dy;
    w.dq = p.q[1];
    w.da = p.a[1];
    w.db = p.b[1];
    w.Fix(s);
    return w;
  }
  KYR_ALWAYS_INLINE uint32_t Column(const TexelSource&) const { return column; }
  KYR_ALWAYS_INLINE uint32_t Row(const TexelSource&) const { return row; }
  // The texel of the current pixel.
  KYR_ALWAYS_INLINE void Fix(const TexelSource& s) {
    const double w = 1.0 / q;
    column = Wrap(FloorSaturated(a * w), s.width_mask);
    row = Wrap(FloorSaturated(b * w), s.height_mask);
  }
  KYR_ALWAYS_INLINE void Next(const TexelSource& s) {
    q += dq;
    a += da;
    b += db;
    Fix(s);
  }
  KYR_ALWAYS_INLINE static uint32_t Wrap(int32_t whole, int size_mask) {
    if constexpr (std::is_same_v<Base, MaskWalk>) {
      return static_cast<uint32_t>(whole & size_mask);
    } else {
      const int32_t size = size_mask + 1;
      const int32_t r = whole % size;
      return static_cast<uint32_t>(r < 0 ? r + size : r);
    }
  }
};

// Steps a walk to the next pixel (the perspective walk reads its source's size for the wrap).
template <typename Walk>
KYR_ALWAYS_INLINE void Step(Walk& w, const TexelSource& s) {
  if constexpr (Walk::kPerspective)
    w.Next(s);
  else
    w.Next();
}

// A texel's bytes and its mask byte. The offsets are formed unsigned (no sign extension per
// pixel).
template <typename Walk>
KYR_ALWAYS_INLINE const uint8_t* TexelAt(const TexelSource& s, const Walk& w) {
  return s.pixels + (static_cast<uint32_t>(s.pitch) * w.Row(s) + 3 * w.Column(s));
}
template <typename Walk>
KYR_ALWAYS_INLINE int MaskAt(const TexelSource& s, const Walk& w) {
  return s.mask[static_cast<uint32_t>(s.mask_pitch) * w.Row(s) + w.Column(s)];
}

// Whether a source's sizes are powers of two, so that MaskWalk reads it.
KYR_ALWAYS_INLINE bool PowerOfTwoSized(const TexelSource& s) {
  return (s.width_mask & (s.width_mask + 1)) == 0 && (s.height_mask & (s.height_mask + 1)) == 0;
}

// Column limits. Advancing fillers may reach the target's last column; the others stop one short
// of their end and one short of the target's last column.
KYR_ALWAYS_INLINE int FirstColumn(const SpanRow& r) { return std::max(r.xl, 0); }
KYR_ALWAYS_INLINE int EndAdvancing(const SpanRow& r, const PixelTarget& t) {
  return std::min(r.xr, t.width);
}
KYR_ALWAYS_INLINE int EndShort(const SpanRow& r, const PixelTarget& t) {
  return std::min(r.xr, t.width - 1);
}

KYR_ALWAYS_INLINE void FlatRow(const SpanRow& r, const SpanSources& s, const PixelTarget& t) {
  const int start = FirstColumn(r);
  const int last = std::min(r.xr, t.width - 1);  // inclusive: the right-edge column is drawn
  if (last < start) return;
  // Four bytes per pixel, the fourth overwritten by the next pixel: one store instead of three.
  // The last pixel gets exactly its three bytes.
  const uint8_t quad[4] = {s.colour[0], s.colour[1], s.colour[2], s.colour[0]};
  uint8_t* p = PixelAt(t, start, r.y);
  uint8_t* const end = p + 3 * (last - start);
  for (; p < end; p += 3) std::memcpy(p, quad, 4);
  std::memcpy(p, quad, 2);
  p[2] = quad[2];
}

KYR_ALWAYS_INLINE void FlatBlendRow(const SpanRow& r, const SpanSources& s, const PixelTarget& t) {
  const int start = FirstColumn(r);
  const int end = EndShort(r, t);
  if (end <= start) return;
  uint8_t* p = PixelAt(t, start, r.y);
  for (int x = start; x < end; ++x, p += 3)
    for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>((s.colour[k] + p[k]) >> 1);
}

// SpanTexture and SpanEnv: the same procedure on different sources and coordinates.
template <typename Walk>
KYR_ALWAYS_INLINE void TexelRow(const SpanRow& r, const TexelSource& src, const Fix14 (&u_ends)[2],
                                const Fix14 (&v_ends)[2], const SpanSources& s,
                                const PixelTarget& t) {
  const int start = FirstColumn(r);
  const int end = EndAdvancing(r, t);
  if (end <= start) return;
  const TruncatingDivisor n = SpanWidth(r);
  Walk uv = Walk::Start(src, Lerp::Advanced(u_ends, n, start - r.xl),
                        Lerp::Advanced(v_ends, n, start - r.xl), SpanStart{s.planes, start, r.y});
  uint8_t* p = PixelAt(t, start, r.y);
  for (int x = start; x < end; ++x, p += 3) {
    const uint8_t* texel = TexelAt(src, uv);
    std::memcpy(p, texel, 2);
    p[2] = texel[2];
    Step(uv, src);
  }
}

template <typename Walk>
KYR_ALWAYS_INLINE void TextureRow(const SpanRow& r, const SpanSources& s, const PixelTarget& t) {
  TexelRow<Walk>(r, s.texture, r.u, r.v, s, t);
}

template <typename Walk>
KYR_ALWAYS_INLINE void EnvRow(const SpanRow& r, const SpanSources& s, const PixelTarget& t) {
  TexelRow<typename Walk::Affine>(r, s.environment, r.eu, r.ev, s, t);
}

template <typename Walk>
KYR_ALWAYS_INLINE void EnvBlendRow(const SpanRow& r, const SpanSources& s, const PixelTarget& t) {
  const int start = FirstColumn(r);
  const int end = EndShort(r, t);
  if (end <= start) return;
  const TruncatingDivisor n = SpanWidth(r);
  using Env = typename Walk::Affine;
  Env env = Env::Start(s.environment, Lerp::AtLeft(r.eu, n), Lerp::AtLeft(r.ev, n), SpanStart{});
  uint8_t* p = PixelAt(t, start, r.y);
  for (int x = start; x < end; ++x, p += 3) {
    const uint8_t* e = TexelAt(s.environment, env);
    for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>((e[k] + p[k]) >> 1);
    env.Next();
  }
}

template <typename Walk>
KYR_ALWAYS_INLINE void TextureEnvRow(const SpanRow& r, const SpanSources& s, const PixelTarget& t) {
  const int start = FirstColumn(r);
  const int end = EndShort(r, t);
  if (end <= start) return;
  const TruncatingDivisor n = SpanWidth(r);
  using Env = typename Walk::Affine;
  Walk uv = Walk::Start(s.texture, Lerp::AtLeft(r.u, n), Lerp::AtLeft(r.v, n),
                        SpanStart{s.planes, start, r.y});
  Env env = Env::Start(s.environment, Lerp::AtLeft(r.eu, n), Lerp::AtLeft(r.ev, n), SpanStart{});
  uint8_t* p = PixelAt(t, start, r.y);
  for (int x = start; x < end; ++x, p += 3) {
    const uint8_t* tx = TexelAt(s.texture, uv);
    const uint8_t* e = TexelAt(s.environment, env);
    for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>((tx[k] + e[k]) >> 1);
    Step(uv, s.texture);
    env.Next();
  }
}

template <typename Walk>
KYR_ALWAYS_INLINE void TextureMaskRow(const SpanRow& r, const SpanSources& s,
                                      const PixelTarget& t) {
  const int start = FirstColumn(r);
  const int end = EndShort(r, t);
  if (end <= start) return;
  const TruncatingDivisor n = SpanWidth(r);
  Walk uv = Walk::Start(s.texture, Lerp::AtLeft(r.u, n), Lerp::AtLeft(r.v, n),
                        SpanStart{s.planes, start, r.y});
  uint8_t* p = PixelAt(t, start, r.y);
  for (int x = start; x < end; ++x, p += 3) {
    const uint8_t* tx = TexelAt(s.texture, uv);
    const int m = MaskAt(s.texture, uv);
    for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>((tx[k] * m + (255 - m) * p[k]) >> 8);
    Step(uv, s.texture);
  }
}

template <typename Walk>
KYR_ALWAYS_INLINE void TextureEnvMaskRow(const SpanRow& r, const SpanSources& s,
                                         const PixelTarget& t) {
  const int start = FirstColumn(r);
  const int end = EndShort(r, t);
  if (end <= start) return;
  const TruncatingDivisor n = SpanWidth(r);
  using Env = typename Walk::Affine;
  Walk uv = Walk::Start(s.texture, Lerp::AtLeft(r.u, n), Lerp::AtLeft(r.v, n),
                        SpanStart{s.planes, start, r.y});
  Env env = Env::Start(s.environment, Lerp::AtLeft(r.eu, n), Lerp::AtLeft(r.ev, n), SpanStart{});
  uint8_t* p = PixelAt(t, start, r.y);
  for (int x = start; x < end; ++x, p += 3) {
    const uint8_t* tx = TexelAt(s.texture, uv);
    const uint8_t* e = TexelAt(s.environment, env);
    const int m = MaskAt(s.texture, uv);
    for (int k = 0; k < 3; ++k)
      p[k] = static_cast<uint8_t>((((tx[k] + e[k]) >> 1) * m + (255 - m) * p[k]) >> 8);
    Step(uv, s.texture);
    env.Next();
  }
}

KYR_ALWAYS_INLINE void GouraudRow(const SpanRow& r, const SpanSources&, const PixelTarget& t) {
  const int start = FirstColumn(r);
  const int end = EndAdvancing(r, t);
  if (end <= start) return;
  const TruncatingDivisor n = SpanWidth(r);
  const int skipped = start - r.xl;
  Lerp c0 = Lerp::Advanced(r.c[0], n, skipped);
  Lerp c1 = Lerp::Advanced(r.c[1], n, skipped);
  Lerp c2 = Lerp::Advanced(r.c[2], n, skipped);
  uint8_t* p = PixelAt(t, start, r.y);
  for (int x = start; x < end; ++x, p += 3) {
    p[0] = static_cast<uint8_t>(c0.Whole());
    p[1] = static_cast<uint8_t>(c1.Whole());
    p[2] = static_cast<uint8_t>(c2.Whole());
    c0.Next();
    c1.Next();
    c2.Next();
  }
}

// The non-advancing gouraud fillers: `mix(g, k, p)` gives byte k from the colour g and pixel p.
template <typename Mix>
KYR_ALWAYS_INLINE void GouraudMixRow(const SpanRow& r, const PixelTarget& t, Mix mix) {
  const int start = FirstColumn(r);
  const int end = EndShort(r, t);
  if (end <= start) return;
  const TruncatingDivisor n = SpanWidth(r);
  Lerp c[3] = {Lerp::AtLeft(r.c[0], n), Lerp::AtLeft(r.c[1], n), Lerp::AtLeft(r.c[2], n)};
  uint8_t* p = PixelAt(t, start, r.y);
  for (int x = start; x < end; ++x, p += 3) {
    mix(c, p);
    for (Lerp& l : c) l.Next();
  }
}

KYR_ALWAYS_INLINE void GouraudBlendRow(const SpanRow& r, const SpanSources&, const PixelTarget& t) {
  GouraudMixRow(r, t, [](const Lerp(&c)[3], uint8_t* p) {
    for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>((c[k].Whole() + p[k]) >> 1);
  });
}

// The environment coordinates of the gouraud fillers walk beside the colours.
template <typename Walk, typename Mix>
KYR_ALWAYS_INLINE void GouraudEnvRow(const SpanRow& r, const SpanSources& s, const PixelTarget& t,
                                     Mix mix) {
  const int start = FirstColumn(r);
  const int end = EndShort(r, t);
  if (end <= start) return;
  const TruncatingDivisor n = SpanWidth(r);
  Lerp c[3] = {Lerp::AtLeft(r.c[0], n), Lerp::AtLeft(r.c[1], n), Lerp::AtLeft(r.c[2], n)};
  using Env = typename Walk::Affine;
  Env env = Env::Start(s.environment, Lerp::AtLeft(r.eu, n), Lerp::AtLeft(r.ev, n), SpanStart{});
  uint8_t* p = PixelAt(t, start, r.y);
  for (int x = start; x < end; ++x, p += 3) {
    const uint8_t* e = TexelAt(s.environment, env);
    for (int k = 0; k < 3; ++k) p[k] = mix((c[k].Whole() + e[k]) >> 1, p[k]);
    for (Lerp& l : c) l.Next();
    env.Next();
  }
}

template <typename Walk>
KYR_ALWAYS_INLINE void GouraudEnvOnlyRow(const SpanRow& r, const SpanSources& s,
                                         const PixelTarget& t) {
  GouraudEnvRow<Walk>(r, s, t, [](int ge, int) { return static_cast<uint8_t>(ge); });
}

template <typename Walk>
KYR_ALWAYS_INLINE void GouraudEnvBlendRow(const SpanRow& r, const SpanSources& s,
                                          const PixelTarget& t) {
  GouraudEnvRow<Walk>(r, s, t, [](int ge, int b) { return static_cast<uint8_t>((ge + b) >> 1); });
}

enum Needs : int { kNeedTexture = 1, kNeedEnvironment = 2, kNeedColours = 4 };
constexpr int kNeedTexels = kNeedTexture | kNeedEnvironment;

using RowFn = void (*)(const SpanRow&, const SpanSources&, const PixelTarget&);

// What each filler reads from the edges (beside x), and its row body for a walk (kRow<MaskWalk>,
// kRow<RemainderWalk>; the same body for both when the filler reads no texels).
template <SpanFiller F>
struct Filler;
#define KYR_FILLER(name, row, needs)     \
  template <>                            \
  struct Filler<SpanFiller::name> {      \
    static constexpr int kNeeds = needs; \
    template <typename Walk>             \
    static constexpr RowFn kRow = row;   \
  };
#define KYR_TEXEL_FILLER(name, row, needs)   \
  template <>                                \
  struct Filler<SpanFiller::name> {          \
    static constexpr int kNeeds = needs;     \
    template <typename Walk>                 \
    static constexpr RowFn kRow = row<Walk>; \
  };
KYR_FILLER(kFlat, FlatRow, 0)
KYR_FILLER(kFlatBlend, FlatBlendRow, 0)
KYR_TEXEL_FILLER(kEnv, EnvRow, kNeedEnvironment)
KYR_TEXEL_FILLER(kEnvBlend, EnvBlendRow, kNeedEnvironment)
KYR_TEXEL_FILLER(kTexture, TextureRow, kNeedTexture)
KYR_TEXEL_FILLER(kTextureEnv, TextureEnvRow, kNeedTexture | kNeedEnvironment)
KYR_TEXEL_FILLER(kTextureMask, TextureMaskRow, kNeedTexture)
KYR_TEXEL_FILLER(kTextureEnvMask, TextureEnvMaskRow, kNeedTexture | kNeedEnvironment)
KYR_FILLER(kGouraud, GouraudRow, kNeedColours)
KYR_FILLER(kGouraudBlend, GouraudBlendRow, kNeedColours)
KYR_TEXEL_FILLER(kGouraudEnv, GouraudEnvOnlyRow, kNeedColours | kNeedEnvironment)
KYR_TEXEL_FILLER(kGouraudEnvBlend, GouraudEnvBlendRow, kNeedColours | kNeedEnvironment)
#undef KYR_FILLER
#undef KYR_TEXEL_FILLER

// Calls fn(Walk{}) with the walk filler F reads `texture` and `environment` with: MaskWalk when
// the sources it reads all have sizes that are powers of two (and for a filler that reads none),
// RemainderWalk otherwise. Choose once per call or per triangle, not per pixel.
template <typename F, typename Fn>
KYR_ALWAYS_INLINE void WithWalk(const TexelSource& texture, const TexelSource& environment,
                                Fn&& fn) {
  if constexpr ((F::kNeeds & kNeedTexels) != 0) {
    const bool by_mask = ((F::kNeeds & kNeedTexture) == 0 || PowerOfTwoSized(texture)) &&
                         ((F::kNeeds & kNeedEnvironment) == 0 || PowerOfTwoSized(environment));
    if (!by_mask) return fn(RemainderWalk{});
  }
  return fn(MaskWalk{});
}

// The same with the texture read perspective-correctly (PerspectiveWalk on the walk WithWalk
// chooses) by the fillers that read a texture.
template <typename F, typename Fn>
KYR_ALWAYS_INLINE void WithPerspectiveWalk(const TexelSource& texture,
                                           const TexelSource& environment, Fn&& fn) {
  WithWalk<F>(texture, environment, [&](auto walk) {
    using W = decltype(walk);
    if constexpr ((F::kNeeds & kNeedTexture) != 0)
      fn(PerspectiveWalk<W>{});
    else
      fn(walk);
  });
}

// The filler of shading kind 0 … 2 with its transparency and environment flags.
KYR_ALWAYS_INLINE bool SelectFiller(int kind, int transparent, int environment,
                                    SpanFiller& filler) {
  static constexpr SpanFiller kTable[3][2][2] = {
      {{SpanFiller::kFlat, SpanFiller::kEnv}, {SpanFiller::kFlatBlend, SpanFiller::kEnvBlend}},
      {{SpanFiller::kTexture, SpanFiller::kTextureEnv},
       {SpanFiller::kTextureMask, SpanFiller::kTextureEnvMask}},
      {{SpanFiller::kGouraud, SpanFiller::kGouraudEnv},
       {SpanFiller::kGouraudBlend, SpanFiller::kGouraudEnvBlend}},
  };
  if (kind < 0 || kind > 2) return false;
  filler = kTable[kind][transparent != 0][environment != 0];
  return true;
}

// Calls fn(Filler<F>{}) for the filler F, so that fn can be compiled once per filler.
template <typename Fn>
KYR_ALWAYS_INLINE void WithFiller(SpanFiller filler, Fn&& fn) {
  switch (filler) {
    case SpanFiller::kFlat: return fn(Filler<SpanFiller::kFlat>{});
    case SpanFiller::kFlatBlend: return fn(Filler<SpanFiller::kFlatBlend>{});
    case SpanFiller::kEnv: return fn(Filler<SpanFiller::kEnv>{});
    case SpanFiller::kEnvBlend: return fn(Filler<SpanFiller::kEnvBlend>{});
    case SpanFiller::kTexture: return fn(Filler<SpanFiller::kTexture>{});
    case SpanFiller::kTextureEnv: return fn(Filler<SpanFiller::kTextureEnv>{});
    case SpanFiller::kTextureMask: return fn(Filler<SpanFiller::kTextureMask>{});
    case SpanFiller::kTextureEnvMask: return fn(Filler<SpanFiller::kTextureEnvMask>{});
    case SpanFiller::kGouraud: return fn(Filler<SpanFiller::kGouraud>{});
    case SpanFiller::kGouraudBlend: return fn(Filler<SpanFiller::kGouraudBlend>{});
    case SpanFiller::kGouraudEnv: return fn(Filler<SpanFiller::kGouraudEnv>{});
    case SpanFiller::kGouraudEnvBlend: return fn(Filler<SpanFiller::kGouraudEnvBlend>{});
  }
}

}  // namespace span_rows
}  // namespace kyr
