/*
 * Works out the figures of the information window's Project page from the texture and object
 * tables, adds the frames block's size from FramesBlockBytes, and turns byte counts into text.
 * Each call computes the figures fresh from the tables.
 */
#include "project/project_info.h"

#include "project/project_file.h"

namespace kyr {

ProjectFigures ComputeProjectFigures(const mapping_lib& maps, const object_lib& objects) {
  ProjectFigures f;
  f.texture_number = maps.texture_count;
  f.object_number = objects.object_count;
  for (int i = 0; i < maps.texture_count; ++i) {
    const int64_t texels = int64_t(maps.texture_width[i]) * maps.texture_height[i];
    // A masked texture stores one mask byte per texel after its pixels: 256 × 256 masked gives 3 ·
    // 65536 + 65536 = 262144 bytes.
    f.texture_size += 3 * texels + (maps.texture_kind[i] == kTextureMasked ? texels : 0);
  }
  for (int o = 0; o < objects.object_count; ++o)
    f.object_size += 60 * int64_t(objects.face_count[o]) + 12 * int64_t(objects.vertex_count[o]);
  f.texture_description = 30 * f.texture_number;
  f.object_description = 30 * f.object_number;
  f.frames_block = static_cast<int64_t>(FramesBlockBytes(objects));
  f.file_bytes = f.texture_size + f.object_size + f.texture_description + f.object_description + f.frames_block;
  f.file_size = f.file_bytes / 1024;
  return f;
}

std::string ExactByteSizeText(int64_t bytes) {
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::string ByteSizeText(int64_t bytes) {
  constexpr int64_t kKiB = 1024, kMiB = 1024 * kKiB;
  if (bytes < 10 * kKiB) return ExactByteSizeText(bytes);
  const int64_t unit = bytes < 10 * kMiB ? kKiB : kMiB;
  // 12800 bytes: 128000 / 1024 = 125 tenths, so "12.5 KiB"; 262144 bytes give 2560 tenths and "256
  // KiB", with no decimal.
  const int64_t tenths = bytes * 10 / unit;  // rounded down: never more than there is
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
  return text + (unit == kKiB ? " KiB" : " MiB");
}

}  // namespace kyr
