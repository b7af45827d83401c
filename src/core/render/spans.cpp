#include "render/spans.h"

#include "render/span_rows.h"

namespace kyr {

using namespace span_rows;

void SpanFlat(const SpanRow& r, const SpanSources& s, const PixelTarget& t) { FlatRow(r, s, t); }
void SpanFlatBlend(const SpanRow& r, const SpanSources& s, const PixelTarget& t) {
  FlatBlendRow(r, s, t);
}
void SpanEnv(const SpanRow& r, const SpanSources& s, const PixelTarget& t) { EnvRow(r, s, t); }
void SpanEnvBlend(const SpanRow& r, const SpanSources& s, const PixelTarget& t) {
  EnvBlendRow(r, s, t);
}
void SpanTexture(const SpanRow& r, const SpanSources& s, const PixelTarget& t) {
  TextureRow(r, s, t);
}
void SpanTextureEnv(const SpanRow& r, const SpanSources& s, const PixelTarget& t) {
  TextureEnvRow(r, s, t);
}
void SpanTextureMask(const SpanRow& r, const SpanSources& s, const PixelTarget& t) {
  TextureMaskRow(r, s, t);
}
void SpanTextureEnvMask(const SpanRow& r, const SpanSources& s, const PixelTarget& t) {
  TextureEnvMaskRow(r, s, t);
}
void SpanGouraud(const SpanRow& r, const SpanSources& s, const PixelTarget& t) {
  GouraudRow(r, s, t);
}
void SpanGouraudBlend(const SpanRow& r, const SpanSources& s, const PixelTarget& t) {
  GouraudBlendRow(r, s, t);
}
void SpanGouraudEnv(const SpanRow& r, const SpanSources& s, const PixelTarget& t) {
  GouraudEnvOnlyRow(r, s, t);
}
void SpanGouraudEnvBlend(const SpanRow& r, const SpanSources& s, const PixelTarget& t) {
  GouraudEnvBlendRow(r, s, t);
}

bool ChooseSpanFiller(int kind, int transparent, int environment, SpanFiller& filler) {
  return SelectFiller(kind, transparent, environment, filler);
}

}  // namespace kyr
