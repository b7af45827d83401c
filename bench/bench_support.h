#pragma once
// What the benchmarks of files share: timing, a folder for the files, and the largest project the
// limits allow.

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "model/project_model.h"

namespace kyr {

using Clock = std::chrono::steady_clock;

inline double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

// A folder for the files, removed with them at exit.
struct Folder {
  std::string path;
  Folder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/kyr-bench-XXXXXX";
    path = ::mkdtemp(&tmpl[0]) ? tmpl : std::string();
  }
  ~Folder() {
    if (!path.empty()) std::system(("rm -rf '" + path + "'").c_str());
  }
};

inline Folder& Files() {
  static Folder folder;
  return folder;
}

inline uint64_t FileSize(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

// A project of `objects` objects of the largest size (2250 vertices, 4500 faces: 297 kB each in
// the file) and `textures` masked textures of 256 by 256 (262 kB each): every object a 45 by 50
// grid of vertices with two faces per cell and normals, contents varied so that nothing
// compresses into a pattern. 10 objects and 8 textures make 5.07 MB; all of both, the largest
// project, 143 MB.
inline Project BuildProject(int objects, int textures) {
  Project p = NewProject();
  object_lib& o = *p.objects;
  mapping_lib& m = *p.maps;
  o.project_name = "largest";
  o.object_count = objects;
  uint32_t seed = 1;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int i = 0; i < objects; ++i) {
    o.frame_count[i] = 1;
    o.vertex_count[i] = kMaxVertices;
    o.face_count[i] = kMaxFaces;
    o.object_name[i] = "object " + std::to_string(i);
    VertexBlock block = MakeVertexBlock(kMaxVertices);
    for (Vec16& v : block) v = Vec16{int16_t(next()), int16_t(next()), int16_t(next())};
    o.vertex_block[i][0] = std::move(block);
    FaceArray faces = MakeFaceArray(kMaxFaces);
    for (int f = 0; f < kMaxFaces; ++f) {
      // 45 columns by 50 rows: cell f / 2, two triangles each; the last 90 faces repeat cells.
      const int cell = (f / 2) % (44 * 49), r = cell / 44, c = cell % 44;
      const int a = r * 45 + c, b = a + 1, d = a + 45, e = d + 1;
      const int corners[2][3] = {{a, b, e}, {a, e, d}};
      for (int k = 0; k < 3; ++k) faces[f][kCorner0 + k] = static_cast<int16_t>(corners[f % 2][k]);
      for (int k = kCorner2 + 1; k < kFaceWords; ++k) faces[f][k] = static_cast<int16_t>(next());
    }
    o.face_array[i] = std::move(faces);
  }
  m.texture_count = textures;
  for (int t = 0; t < textures; ++t) {
    m.texture_kind[t] = kTextureMasked;
    m.texture_width[t] = m.texture_height[t] = kMaxTextureSize;
    m.texture_name[t] = "texture " + std::to_string(t);
    m.pixel_data[t].resize(3 * kMaxTextureSize * kMaxTextureSize);
    for (uint8_t& b : m.pixel_data[t]) b = static_cast<uint8_t>(next());
    m.mask_data[t].resize(kMaxTextureSize * kMaxTextureSize);
    for (uint8_t& b : m.mask_data[t]) b = static_cast<uint8_t>(next());
  }
  return p;
}

inline Project BuildLargest() { return BuildProject(kMaxObjects, kMaxTextures); }

}  // namespace kyr
