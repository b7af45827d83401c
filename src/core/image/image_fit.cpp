#include "image/image_fit.h"

#include <algorithm>
#include <cmath>

#include "model/limits.h"

namespace kyr {
namespace {

// One target texel's share of the source texels along one axis.
struct Tap {
  int source;
  float weight;  // the fraction of the target texel this source texel covers
};
struct Taps {
  std::vector<int> first;  // taps of target i: first[i] … first[i + 1] - 1
  std::vector<Tap> taps;
};

// Box filter: target texel i covers source interval [i × s, (i + 1) × s) with s = from / to.
Taps BoxTaps(int from, int to) {
  Taps t;
  const double scale = double(from) / to;
  t.first.reserve(size_t(to) + 1);
  for (int i = 0; i < to; ++i) {
    t.first.push_back(int(t.taps.size()));
    const double lo = i * scale, hi = std::min(double(from), (i + 1) * scale);
    for (int j = int(std::floor(lo)); j < from && j < hi; ++j) {
      const double cover = std::min(hi, j + 1.0) - std::max(lo, double(j));
      if (cover > 0) t.taps.push_back({j, float(cover / (hi - lo))});
    }
  }
  t.first.push_back(int(t.taps.size()));
  return t;
}

uint8_t ToByte(float v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

FitSize FitWithin(int width, int height, int limit) {
  FitSize f{width, height, false};
  if (width <= limit && height <= limit) return f;
  f.scaled = true;
  if (width >= height) {
    f.width = limit;
    f.height = std::max(1, int(std::lround(double(height) * limit / width)));
  } else {
    f.height = limit;
    f.width = std::max(1, int(std::lround(double(width) * limit / height)));
  }
  return f;
}

RgbaImage ScaleImage(const RgbaImage& image, int width, int height) {
  RgbaImage out;
  out.width = width;
  out.height = height;
  out.has_alpha = image.has_alpha;
  out.format = image.format;
  out.stored_bits = image.stored_bits;
  const int sw = image.width, sh = image.height;
  const Taps across = BoxTaps(sw, width), down = BoxTaps(sh, height);
  // Rows first into premultiplied floats (red × alpha, green × alpha, blue × alpha, alpha), so
  // a transparent texel adds nothing to its neighbours' colour.
  std::vector<float> rows(size_t(width) * sh * 4);
  for (int y = 0; y < sh; ++y) {
    const uint8_t* src = &image.rgba[size_t(y) * sw * 4];
    float* dst = &rows[size_t(y) * width * 4];
    for (int x = 0; x < width; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (int k = across.first[x]; k < across.first[x + 1]; ++k) {
        const uint8_t* p = src + size_t(across.taps[k].source) * 4;
        const float wa = across.taps[k].weight * p[3];
        acc[0] += wa * p[0];
        acc[1] += wa * p[1];
        acc[2] += wa * p[2];
        acc[3] += wa;
      }
      std::copy(acc, acc + 4, dst + size_t(x) * 4);
    }
  }
  out.rgba.resize(size_t(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (int k = down.first[y]; k < down.first[y + 1]; ++k) {
        const float* p = &rows[(size_t(down.taps[k].source) * width + x) * 4];
        for (int c = 0; c < 4; ++c) acc[c] += down.taps[k].weight * p[c];
      }
      uint8_t* q = &out.rgba[(size_t(y) * width + x) * 4];
      const float alpha = acc[3];
      for (int c = 0; c < 3; ++c) q[c] = alpha > 0 ? ToByte(acc[c] / alpha) : 0;
      q[3] = ToByte(alpha);
    }
  }
  return out;
}

FitSize FitImageToSlot(RgbaImage& image) {
  const FitSize f = FitWithin(image.width, image.height, kMaxTextureSize);
  if (f.scaled) image = ScaleImage(image, f.width, f.height);
  return f;
}

}  // namespace kyr
