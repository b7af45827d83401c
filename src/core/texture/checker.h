#pragma once
// The checker texture: a picture the program draws itself, to show how a mapping stretches and
// turns the texture. 256 by 256 texels of 16 by 16 squares, light and dark alternating (the
// square at u 0 … 15, v 0 … 15 light); each square carries its number, row × 16 + column, as
// three digits (000 … 255) and two arrows from a common point, a red one pointing along u (to the
// right) and a green one along v (downwards). The outermost row and column of texels of every
// square keep the square's colour, so the squares' boundaries stay sharp.

#include <cstdint>

#include "texture/bmp_reader.h"
#include "texture/texture_slots.h"

namespace kyr {

constexpr int kCheckerSize = 256;
constexpr int kCheckerSquare = 16;

// Colours, blue, green, red as the slots keep them.
struct Bgr {
  uint8_t b, g, r;
  bool operator==(const Bgr& o) const { return b == o.b && g == o.g && r == o.r; }
};
constexpr Bgr kCheckerLight{232, 232, 232};
constexpr Bgr kCheckerDark{72, 72, 72};
constexpr Bgr kCheckerUArrow{40, 40, 230};
constexpr Bgr kCheckerVArrow{40, 170, 30};

// The checker as a 24-bit picture (rows top-down, blue, green, red).
BmpPicture CheckerPicture();

// "Checker": the current slot gets the checker as its image, as loading a 256 by 256 image does
// (kind 1; a mask of the slot stays stored but unused). Refused, changing nothing, when the
// current slot is not one of the project's.
BitmapLoadResult FillChecker(mapping_lib& maps);

}  // namespace kyr
