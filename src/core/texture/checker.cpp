/*
 * Draws the checker texel by texel into a BmpPicture through Canvas, with one DrawSquare call per
 * square. FillChecker then loads the finished picture into the current slot as an image through
 * LoadPictureIntoSlot.
 */
#include "texture/checker.h"

#include <array>

namespace kyr {
namespace {

// Digits of 3 by 5 texels, one row of three bits each, the leftmost bit the highest.
constexpr std::array<std::array<uint8_t, 5>, 10> kDigits = {{
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
}};

constexpr int kDigitTop = 2;
constexpr int kDigitLeft[3] = {2, 6, 10};
// The arrows start at (3, 10) in the square: u to column 12, v to row 14, each with a head of two
// steps.
constexpr int kArrowX = 3, kArrowY = 10, kUTip = 12, kVTip = 14;

// Writes one texel at (x, y) into the picture's top-down blue-green-red buffer. The index is not
// range-checked, so callers keep x and y within 0 … kCheckerSize − 1.
class Canvas {
 public:
  explicit Canvas(BmpPicture& p) : p_(p) {}
  void Set(int x, int y, const Bgr& c) {
    uint8_t* px = &p_.pixels[(static_cast<size_t>(y) * kCheckerSize + x) * 3];
    px[0] = c.b, px[1] = c.g, px[2] = c.r;
  }

 private:
  BmpPicture& p_;
};

void DrawSquare(Canvas& canvas, int column, int row) {
  const int x0 = column * kCheckerSquare, y0 = row * kCheckerSquare;
  // The parity of column + row alternates the squares: column 0, row 0 is light and column 1, row
  // 0 is dark.
  const bool light = (column + row) % 2 == 0;
  const Bgr ground = light ? kCheckerLight : kCheckerDark;
  // The ink is chosen to contrast with the ground: black on light squares, white on dark ones.
  const Bgr ink = light ? Bgr{0, 0, 0} : Bgr{255, 255, 255};
  for (int y = 0; y < kCheckerSquare; ++y)
    for (int x = 0; x < kCheckerSquare; ++x) canvas.Set(x0 + x, y0 + y, ground);
  // The number is row × 16 + column: row 2, column 5 gives 37, which is drawn as the digits 0, 3,
  // 7.
  const int number = row * (kCheckerSize / kCheckerSquare) + column;
  const int digits[3] = {number / 100, number / 10 % 10, number % 10};
  // The mask 4 >> x picks bit 2 for a glyph's left column and bit 0 for its right column.
  for (int d = 0; d < 3; ++d)
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 3; ++x)
        if (kDigits[digits[d]][y] & (4 >> x)) canvas.Set(x0 + kDigitLeft[d] + x, y0 + kDigitTop + y, ink);
  for (int x = kArrowX; x <= kUTip; ++x) canvas.Set(x0 + x, y0 + kArrowY, kCheckerUArrow);
  for (int y = kArrowY; y <= kVTip; ++y) canvas.Set(x0 + kArrowX, y0 + y, kCheckerVArrow);
  // Each head adds two diagonal pairs stepping back from the tip. For u these are texels (11, 9),
  // (11, 11), (10, 8) and (10, 12) of the square.
  for (int s = 1; s <= 2; ++s) {
    canvas.Set(x0 + kUTip - s, y0 + kArrowY - s, kCheckerUArrow);
    canvas.Set(x0 + kUTip - s, y0 + kArrowY + s, kCheckerUArrow);
    canvas.Set(x0 + kArrowX - s, y0 + kVTip - s, kCheckerVArrow);
    canvas.Set(x0 + kArrowX + s, y0 + kVTip - s, kCheckerVArrow);
  }
}

}  // namespace

BmpPicture CheckerPicture() {
  BmpPicture p;
  p.width = p.height = kCheckerSize;
  p.bits_per_pixel = kImageBits;
  p.pixels.assign(static_cast<size_t>(kCheckerSize) * kCheckerSize * 3, 0);
  Canvas canvas(p);
  for (int row = 0; row < kCheckerSize / kCheckerSquare; ++row)
    for (int column = 0; column < kCheckerSize / kCheckerSquare; ++column) DrawSquare(canvas, column, row);
  return p;
}

BitmapLoadResult FillChecker(mapping_lib& maps) {
  return LoadPictureIntoSlot(maps, maps.current_texture, kPurposeImage, CheckerPicture());
}

}  // namespace kyr
