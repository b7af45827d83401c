#pragma once
// Projects of chosen sizes for the benchmarks: `objects` objects of the largest size (2250
// vertices, 4500 faces: 297 kB each in the file) and `textures` masked textures of 256 by 256
// (262 kB each), their words varied so that nothing compresses into a pattern; faces use vertices
// in range. 10 objects and 8 textures make 5.07 MB; 256 and 256 the largest project, 143 MB.

#include <memory>
#include <string>

#include "model/project_model.h"

namespace kyr::bench {

inline std::unique_ptr<Project> BuildProject(int objects, int textures) {
  auto p = std::make_unique<Project>(NewProject());
  object_lib& o = *p->objects;
  mapping_lib& m = *p->maps;
  uint32_t seed = 7;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  o.project_name = "bench";
  o.object_count = objects;
  for (int i = 0; i < objects; ++i) {
    o.frame_count[i] = 1;
    o.vertex_count[i] = kMaxVertices;
    o.face_count[i] = kMaxFaces;
    o.object_name[i] = "object " + std::to_string(i);
    o.vertex_block[i][0] = MakeVertexBlock(kMaxVertices);
    for (Vec16& v : o.vertex_block[i][0]) v = Vec16{int16_t(next()), int16_t(next()), int16_t(next())};
    o.face_array[i] = MakeFaceArray(kMaxFaces);
    for (Face& f : o.face_array[i]) {
      for (int k = 0; k < kFaceWords; ++k) f[k] = static_cast<int16_t>(next());
      for (int k = 0; k < 3; ++k) f[kCorner0 + k] = static_cast<int16_t>(next() % kMaxVertices);
    }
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

}  // namespace kyr::bench
