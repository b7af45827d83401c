/*
 * Turns a texture slot's stored blue-green-red image into red-green-blue, traces the three edges
 * of each textured face on that slot over it with Bresenham lines, and hands the result to
 * EncodeRgbPng and WriteFileAtomically. Unselected faces are drawn in a first pass and selected
 * ones in a second, so selected outlines cover the others where they cross. Each plotted point is
 * wrapped into the image, so texture coordinates outside it still land on a texel.
 */
#include "export/uv_layout.h"

#include <algorithm>
#include <cstdlib>

#include "export/png_image.h"
#include "io/file_io.h"
#include "io/message.h"

namespace kyr {
namespace {

// The % operator keeps the dividend's sign, so Wrap(-1, 256) first gives -1 and then 255; size
// must be positive, which DrawUvLayout checks before any drawing.
int Wrap(int64_t value, int size) {
  const int64_t r = value % size;
  return static_cast<int>(r < 0 ? r + size : r);
}

// layout.rgb must already hold width × height × 3 bytes; only the wrapping keeps the index inside
// it.
void Plot(UvLayout& layout, int64_t u, int64_t v, const Rgb8& c) {
  uint8_t* p = &layout.rgb[(static_cast<size_t>(Wrap(v, layout.height)) * layout.width + Wrap(u, layout.width)) * 3];
  p[0] = c.r, p[1] = c.g, p[2] = c.b;
}

// Bresenham's line from (u0, v0) to (u1, v1), both ends included.
void Line(UvLayout& layout, int64_t u0, int64_t v0, int64_t u1, int64_t v1, const Rgb8& c) {
  // du is kept positive and dv negative, so one error term steers both axes: for (0,0) to (3,1),
  // du = 3, dv = -1, err = 2, and the loop plots (0,0), (1,0), (2,1), (3,1).
  const int64_t du = std::llabs(u1 - u0), dv = -std::llabs(v1 - v0);
  const int su = u0 < u1 ? 1 : -1, sv = v0 < v1 ? 1 : -1;
  int64_t err = du + dv;
  for (;;) {
    Plot(layout, u0, v0, c);
    if (u0 == u1 && v0 == v1) return;
    const int64_t e2 = 2 * err;
    if (e2 >= dv) err += dv, u0 += su;
    if (e2 <= du) err += du, v0 += sv;
  }
}

}  // namespace

bool DrawUvLayout(const mapping_lib& maps, const object_lib& objects, int object, int slot, UvLayout& layout,
                  std::string& error) {
  // Object 0 of a project without objects has no faces: its layout is the image alone.
  if (object < 0 || object >= kMaxObjects || (object > 0 && object >= objects.object_count)) {
    error = Say("there is no object ", object, " (the project has ", objects.object_count, ")");
    return false;
  }
  if (slot < 0 || slot >= maps.texture_count || slot >= kMaxTextures) {
    error = Say("there is no texture slot ", slot, " (the project has ", maps.texture_count, ")");
    return false;
  }
  const int w = maps.texture_width[slot], h = maps.texture_height[slot];
  const std::vector<uint8_t>& pixels = maps.pixel_data[slot];
  // A pixel buffer longer than w × h × 3 is accepted and its extra bytes are ignored.
  if (w <= 0 || h <= 0 || pixels.size() < static_cast<size_t>(w) * h * 3) {
    error = Say("texture ", slot, " has no image: there is no layout to draw");
    return false;
  }
  layout.width = w;
  layout.height = h;
  layout.rgb.resize(static_cast<size_t>(w) * h * 3);
  // The slot keeps blue, green, red; the layout holds red, green, blue.
  for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
    layout.rgb[3 * i] = pixels[3 * i + 2];
    layout.rgb[3 * i + 1] = pixels[3 * i + 1];
    layout.rgb[3 * i + 2] = pixels[3 * i];
  }
  const FaceArray& faces = objects.face_array[object];
  // Clamping to the array's size keeps a face count larger than the array from reading past it.
  const int count = std::min(objects.face_count[object], static_cast<int>(faces.size()));
  for (const bool selected : {false, true}) {
    for (int i = 0; i < count; ++i) {
      const Face& f = faces[i];
      if (f[kShadingKind] != kShadeTextured || f[kTextureSlot] != slot) continue;
      // Flags exist only for the first kMaxFaces faces; faces past them count as unselected.
      if ((i < kMaxFaces && objects.SelectionFlags[i] == 1) != selected) continue;
      for (int k = 0; k < 3; ++k) {
        // n is the next corner, wrapping from corner 2 back to 0 to close the triangle.
        const int n = (k + 1) % 3;
        Line(layout, f[kU0 + 2 * k], f[kV0 + 2 * k], f[kU0 + 2 * n], f[kV0 + 2 * n],
             selected ? kLayoutSelectedEdge : kLayoutEdge);
      }
    }
  }
  return true;
}

bool WriteUvLayout(const std::string& path, const mapping_lib& maps, const object_lib& objects, int object,
                   int slot, std::string& error) {
  UvLayout layout;
  std::vector<uint8_t> png;
  // A failure in either drawing or encoding gets the path prefixed, and nothing is written to the
  // file.
  if (!DrawUvLayout(maps, objects, object, slot, layout, error) ||
      !EncodeRgbPng(layout.rgb, layout.width, layout.height, 3, png, error)) {
    error = Say(path, ": ", error);
    return false;
  }
  return WriteFileAtomically(path, png, error);
}

}  // namespace kyr
