/*
 * Turns each of the twelve public span fillers into one instantiation of Fill, which takes the row
 * body kRow of the matching Filler<kF> from span_rows and runs it inside WithWalk. WithWalk
 * receives the texture and environment sources and calls the lambda with a walk object, and the
 * walk's type picks the kRow instantiation, so the choice happens once per call rather than per
 * pixel. ChooseSpanFiller passes its face flags straight to SelectFiller.
 */
#include "render/spans.h"

#include "render/span_rows.h"

namespace kyr {

using namespace span_rows;

namespace {

// Filler kF's row body for the walk its sources need.
template <SpanFiller kF>
void Fill(const SpanRow& r, const SpanSources& s, const PixelTarget& t) {
  using F = Filler<kF>;
  // Only the walk's type matters here: decltype(walk) instantiates kRow, and the row, sources and
  // target go through unchanged by reference.
  WithWalk<F>(s.texture, s.environment,
              [&](auto walk) { F::template kRow<decltype(walk)>(r, s, t); });
}

}  // namespace

void SpanFlat(const SpanRow& r, const SpanSources& s, const PixelTarget& t) {
  Fill<SpanFiller::kFlat>(r, s, t);
}
void SpanFlatBlend(const SpanRow& r, const SpanSources& s, const PixelTarget& t) {
  Fill<SpanFiller::kFlatBlend>(r, s, t);
}
void SpanEnv(const SpanRow& r, const SpanSources& s, const PixelTarget& t) {
  Fill<SpanFiller::kEnv>(r, s, t);
}
void SpanEnvBlend(const SpanRow& r, const SpanSources& s, const PixelTarget& t) {
  Fill<SpanFiller::kEnvBlend>(r, s, t);
}
void SpanTexture(const SpanRow& r, const SpanSources& s, const PixelTarget& t) {
  Fill<SpanFiller::kTexture>(r, s, t);
}
void SpanTextureEnv(const SpanRow& r, const SpanSources& s, const PixelTarget& t) {
  Fill<SpanFiller::kTextureEnv>(r, s, t);
}
void SpanTextureMask(const SpanRow& r, const SpanSources& s, const PixelTarget& t) {
  Fill<SpanFiller::kTextureMask>(r, s, t);
}
void SpanTextureEnvMask(const SpanRow& r, const SpanSources& s, const PixelTarget& t) {
  Fill<SpanFiller::kTextureEnvMask>(r, s, t);
}
void SpanGouraud(const SpanRow& r, const SpanSources& s, const PixelTarget& t) {
  Fill<SpanFiller::kGouraud>(r, s, t);
}
void SpanGouraudBlend(const SpanRow& r, const SpanSources& s, const PixelTarget& t) {
  Fill<SpanFiller::kGouraudBlend>(r, s, t);
}
void SpanGouraudEnv(const SpanRow& r, const SpanSources& s, const PixelTarget& t) {
  Fill<SpanFiller::kGouraudEnv>(r, s, t);
}
void SpanGouraudEnvBlend(const SpanRow& r, const SpanSources& s, const PixelTarget& t) {
  Fill<SpanFiller::kGouraudEnvBlend>(r, s, t);
}

// Both the boolean result and the value written into filler come from SelectFiller, unaltered.
bool ChooseSpanFiller(int kind, int transparent, int environment, SpanFiller& filler) {
  return SelectFiller(kind, transparent, environment, filler);
}

}  // namespace kyr
