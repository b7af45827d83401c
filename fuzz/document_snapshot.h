#pragma once
// A byte picture (blocks in memory order) of everything a reader may change in the document, to
// tell "unchanged" after a refusal: counts, current slots, full names, every frame of every object
// (not only frame 0, which is all a project file holds), face arrays and texture blocks.
//
// A Project is large (65 536 vertex block slots and the work buffers), so the targets make one
// for the whole run and set up the slots they use before each input.

#include <cstdint>
#include <string>
#include <vector>

#include "io/byte_cursor.h"
#include "model/project_model.h"

namespace kyr::fuzz {

inline std::vector<uint8_t> DocumentSnapshot(const mapping_lib& maps, const object_lib& objects) {
  std::vector<uint8_t> out;
  ByteWriter w(out);
  auto text = [&](const std::string& s) {
    w.I32(static_cast<int32_t>(s.size()));
    w.Bytes(s.data(), s.size());
  };
  w.I32(objects.object_count);
  w.I32(objects.current_object);
  text(objects.project_name);
  for (int o = 0; o < kMaxObjects; ++o) {
    w.I32(objects.frame_count[o]);
    w.I32(objects.current_frame[o]);
    w.I32(objects.vertex_count[o]);
    w.I32(objects.face_count[o]);
    text(objects.object_name[o]);
    for (int f = 0; f < kMaxFrames; ++f) {
      const VertexBlock& b = objects.vertex_block[o][f];
      if (b.empty()) continue;
      w.I32(f);
      w.I32(static_cast<int32_t>(b.size()));
      w.Bytes(b.data(), b.size() * sizeof(Vec16));
    }
    w.I32(-1);
    w.I32(static_cast<int32_t>(objects.face_array[o].size()));
    w.Bytes(objects.face_array[o].data(), objects.face_array[o].size() * sizeof(Face));
  }
  w.I32(maps.texture_count);
  w.I32(maps.current_texture);
  for (int t = 0; t < kMaxTextures; ++t) {
    w.I32(maps.texture_kind[t]);
    w.I32(maps.texture_width[t]);
    w.I32(maps.texture_height[t]);
    text(maps.texture_name[t]);
    w.I32(static_cast<int32_t>(maps.pixel_data[t].size()));
    w.Bytes(maps.pixel_data[t].data(), maps.pixel_data[t].size());
    w.I32(static_cast<int32_t>(maps.mask_data[t].size()));
    w.Bytes(maps.mask_data[t].data(), maps.mask_data[t].size());
  }
  return out;
}

}  // namespace kyr::fuzz
