#pragma once
// Small objects for the face-edit tests: object 0 with one frame whose faces each have three
// vertices of their own, and the last render's projection buffer written directly (screen
// position and rotated normal of every corner), as if the object had just been drawn that way.

#include <vector>

#include "model/project_model.h"
#include "test_render_scene.h"

namespace kyr::testing {

// Where a corner was drawn and its rotated normal.
struct Drawn {
  int x = 200, y = 200;
  int nx = 0, ny = 0, nz = -127;
};

struct EditScene {
  Scene scene;
  mapping_lib& maps = scene.maps;
  object_lib& objects = scene.objects;
  std::vector<Drawn> drawn;

  // A face of kind 0 whose corners are three new vertices drawn as given. Returns its number.
  int AddFace(const Drawn& a, const Drawn& b, const Drawn& c) {
    const int first = static_cast<int>(drawn.size());
    for (const Drawn& d : {a, b, c}) {
      drawn.push_back(d);
      scene.Vertex(0, 0, 0);
    }
    scene.AddFace(first, first + 1, first + 2);
    return static_cast<int>(scene.faces.size()) - 1;
  }

  // Object 0 gets the faces; the projection buffer gets the drawn corners.
  void Commit() {
    const int n = static_cast<int>(drawn.size());
    scene.Commit();
    for (int i = 0; i < n; ++i) {
      const Drawn& d = drawn[i];
      objects.projection_buffer[i] = Vec16{static_cast<int16_t>(d.x), static_cast<int16_t>(d.y), 0};
      objects.projection_buffer[n + i] =
          Vec16{static_cast<int16_t>(d.nx), static_cast<int16_t>(d.ny), static_cast<int16_t>(d.nz)};
    }
  }

  Face& face(int i) { return objects.face_array[0][i]; }
  void Select(int i) { objects.SelectionFlags[i] = 1; }
  void SelectAll() {
    for (int i = 0; i < objects.face_count[0]; ++i) Select(i);
  }
  // Texture slot t of w × h texels, grey; with a mask when masked.
  void Texture(int t, int w, int h, bool masked = false) {
    auto grey = [](int, int) { return std::array<uint8_t, 3>{128, 128, 128}; };
    if (masked)
      scene.Texture(t, w, h, grey, [](int, int) { return uint8_t{255}; });
    else
      scene.Texture(t, w, h, grey);
    maps.current_texture = t;
  }
};

}  // namespace kyr::testing
