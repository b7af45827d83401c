#pragma once
// The UV layout: a texture slot's image with the outlines of the faces mapped onto it drawn over
// it, for painting the texture in an image editor, written as a PNG.

#include <cstdint>
#include <string>
#include <vector>

#include "model/project_model.h"

namespace kyr {

// Outline colours, red, green, blue: the faces, and the selected faces drawn over them.
struct Rgb8 {
  uint8_t r, g, b;
  bool operator==(const Rgb8& o) const { return r == o.r && g == o.g && b == o.b; }
};
constexpr Rgb8 kLayoutEdge{255, 0, 255};
constexpr Rgb8 kLayoutSelectedEdge{0, 255, 255};

struct UvLayout {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // rows top to bottom, red, green, blue

  Rgb8 At(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return Rgb8{p[0], p[1], p[2]};
  }
};

// Slot `slot`'s image with the three edges of every textured face of object `object` whose slot
// word names `slot` drawn one texel wide from corner texel to corner texel, each texel wrapped
// into the image as the renderer wraps texture coordinates ((u mod W, v mod H)), so an outline
// stands where the face takes its texels. The faces whose selection flag is 1 are drawn after the
// others in kLayoutSelectedEdge. False with `error` saying why when the object or the slot does
// not exist or the slot holds no image.
bool DrawUvLayout(const mapping_lib& maps, const object_lib& objects, int object, int slot, UvLayout& layout,
                  std::string& error);

// DrawUvLayout written to `path` as a PNG, all or nothing; false with `error` naming the file or
// the slot and the reason.
bool WriteUvLayout(const std::string& path, const mapping_lib& maps, const object_lib& objects, int object,
                   int slot, std::string& error);

}  // namespace kyr
