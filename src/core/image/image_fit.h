#pragma once
// Scaling a decoded picture to fit a texture slot (at most 256 by 256 texels), keeping its aspect.

#include "image/image_decode.h"

namespace kyr {

struct FitSize {
  int width = 0;
  int height = 0;
  bool scaled = false;  // the picture was larger than the limit in some direction
};

// The size a `width` × `height` picture gets when it is shrunk to fit within `limit` × `limit`
// keeping its aspect: the longer side becomes `limit`, the other is rounded to the nearest texel
// (at least 1). A picture that fits already keeps its size, with `scaled` false.
FitSize FitWithin(int width, int height, int limit);

// `image` resampled to `width` × `height` by area averaging (each target texel is the mean of the
// source area it covers, weighted by coverage, colours weighted by alpha so transparent texels do
// not darken their neighbours). For shrinking; `has_alpha`, `format` and `stored_bits` carry over.
RgbaImage ScaleImage(const RgbaImage& image, int width, int height);

// Shrinks `image` in place to fit a texture slot when it is larger than 256 in some direction;
// returns the size it has afterwards.
FitSize FitImageToSlot(RgbaImage& image);

}  // namespace kyr
