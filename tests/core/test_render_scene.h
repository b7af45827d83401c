#pragma once
// Small scenes for the renderer tests: object 0 with one frame built vertex by vertex, faces with
// named words, textures filled by a function, and a window that records nothing.

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "display/display_surface.h"
#include "model/project_model.h"
#include "render/view_controls.h"

namespace kyr::testing {

struct NoWindow : PresentationTarget {
  int presents = 0;
  void SetClientSize(int, int) override {}
  SurfaceResult Present(const uint8_t*, int, int, int, SurfaceRect) override {
    ++presents;
    return kSurfaceOk;
  }
};

struct Scene {
  Project project = NewProject();
  mapping_lib& maps = *project.maps;
  object_lib& objects = *project.objects;
  std::vector<Vec16> positions, normals;
  FaceArray faces;

  Scene() {
    objects.object_count = 1;
    objects.frame_count[0] = 1;
  }

  int Vertex(int x, int y, int z, int nx = 0, int ny = 0, int nz = 127) {
    positions.push_back(
        Vec16{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(z)});
    normals.push_back(
        Vec16{static_cast<int16_t>(nx), static_cast<int16_t>(ny), static_cast<int16_t>(nz)});
    return static_cast<int>(positions.size()) - 1;
  }

  // A face of kind 0 in the colour (blue, green, red) at every corner.
  Face& AddFace(int a, int b, int c, uint8_t blue = 255, uint8_t green = 255, uint8_t red = 255) {
    Face f{};
    f[kCorner0] = static_cast<int16_t>(a);
    f[kCorner1] = static_cast<int16_t>(b);
    f[kCorner2] = static_cast<int16_t>(c);
    for (int k = 0; k < 3; ++k) {
      f[kColour0 + 3 * k] = blue;
      f[kColour0 + 3 * k + 1] = green;
      f[kColour0 + 3 * k + 2] = red;
    }
    faces.push_back(f);
    return faces.back();
  }

  // A triangle given by where its corners land on the screen when the view is parallel with
  // "Move Z:" at −1 (e = 1): model x = 200 − screen x, model y = 200 − screen y.
  Face& ScreenTriangle(int x0, int y0, int x1, int y1, int x2, int y2, int z = 0) {
    const int a = Vertex(200 - x0, 200 - y0, z);
    const int b = Vertex(200 - x1, 200 - y1, z);
    const int c = Vertex(200 - x2, 200 - y2, z);
    return AddFace(a, b, c);
  }

  // Writes the collected vertices and faces into frame 0 of object o and starts a new object.
  void Commit(int o = 0) {
    const int n = static_cast<int>(positions.size());
    VertexBlock block = MakeVertexBlock(n);
    std::copy(positions.begin(), positions.end(), block.begin());
    std::copy(normals.begin(), normals.end(), block.begin() + n);
    objects.object_count = std::max(objects.object_count, o + 1);
    objects.frame_count[o] = 1;
    objects.vertex_count[o] = n;
    objects.vertex_block[o][0] = std::move(block);
    objects.face_count[o] = static_cast<int>(faces.size());
    objects.face_array[o] = faces;
    positions.clear();
    normals.clear();
    faces.clear();
  }

  // Texture slot t of w × h texels, colour(u, v) → {blue, green, red}, kind 1 or 2 (mask(u, v)).
  void Texture(int t, int w, int h, const std::function<std::array<uint8_t, 3>(int, int)>& colour,
               const std::function<uint8_t(int, int)>& mask = nullptr) {
    maps.texture_count = std::max(maps.texture_count, t + 1);
    maps.texture_kind[t] = mask ? kTextureMasked : kTextureImage;
    maps.texture_width[t] = w;
    maps.texture_height[t] = h;
    maps.pixel_data[t].assign(static_cast<size_t>(w) * h * 3, 0);
    maps.mask_data[t].clear();
    if (mask) maps.mask_data[t].assign(static_cast<size_t>(w) * h, 0);
    for (int v = 0; v < h; ++v)
      for (int u = 0; u < w; ++u) {
        const auto c = colour(u, v);
        std::copy(c.begin(), c.end(), &maps.pixel_data[t][(static_cast<size_t>(v) * w + u) * 3]);
        if (mask) maps.mask_data[t][static_cast<size_t>(v) * w + u] = mask(u, v);
      }
  }

  const uint8_t* Pixel(int x, int y) const { return &objects.frame_buffer[(y * 400 + x) * 3]; }
  const uint8_t* PlanePixel(int x, int y) const {
    return &objects.object_view.plane[y * objects.object_view.pitch + 3 * x];
  }
};

// The view the ScreenTriangle helper assumes.
inline ViewControls ScreenView() {
  ViewControls v;
  v.perspective = false;
  v.move_z = -1;
  return v;
}

}  // namespace kyr::testing
