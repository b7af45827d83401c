/*
 * Sets up and clears the Project's records and builds the shared sine and cosine tables.
 * InitialiseProject clears every slot through ClearTextureSlot and ClearObjectSlot and resets the
 * counts, selection and colour tools. It then allocates the renderer's work buffers at their fixed
 * sizes, keeping a frame buffer that already matches its recorded size. The tables are built once,
 * on first use, inside a function-local static.
 */
#include "model/project_model.h"

#include <algorithm>
#include <cmath>

namespace kyr {
namespace {

struct Tables {
  std::array<int32_t, 512> sin{}, cos{};
  Tables() {
    for (int i = 0; i < 512; ++i) {
      // The angle uses the constant 3.14159, not full pi; the tables depend on it.
      const double a = i * 3.14159 * 0.00390625;
      cos[i] = static_cast<int32_t>(std::cos(a) * 512);  // truncation toward zero
      sin[i] = static_cast<int32_t>(std::sin(a) * 512);
    }
  }
};

// The tables are built on the first call only; InitialiseProject also calls this, so the tables
// exist once any project is set up.
const Tables& TheTables() {
  static const Tables tables;
  return tables;
}

}  // namespace

const std::array<int32_t, 512>& SinTable = TheTables().sin;
const std::array<int32_t, 512>& CosTable = TheTables().cos;

void ClearObjectSlot(object_lib& objects, int o) {
  // Swapping with an empty vector releases the memory, which clear() alone would keep.
  for (VertexBlock& block : objects.vertex_block[o]) VertexBlock().swap(block);
  FaceArray().swap(objects.face_array[o]);
  objects.frame_count[o] = 0;
  objects.current_frame[o] = 0;
  objects.animation_rate[o] = kDefaultAnimationRate;
  objects.vertex_count[o] = 0;
  objects.face_count[o] = 0;
  objects.object_name[o].clear();
}

void ClearTextureSlot(mapping_lib& maps, int t) {
  maps.texture_kind[t] = kTextureEmpty;
  maps.texture_width[t] = 0;
  maps.texture_height[t] = 0;
  std::vector<uint8_t>().swap(maps.pixel_data[t]);
  std::vector<uint8_t>().swap(maps.mask_data[t]);
  maps.texture_name[t].clear();
}

void InitialiseProject(mapping_lib& maps, object_lib& objects, const std::string& start_directory) {
  maps.texture_count = 0;
  maps.current_texture = 0;
  maps.bitmap_dialog_purpose = 0;
  for (int t = 0; t < kMaxTextures; ++t) ClearTextureSlot(maps, t);

  objects.object_count = 0;
  objects.current_object = 0;
  for (int o = 0; o < kMaxObjects; ++o) ClearObjectSlot(objects, o);
  objects.SelectedFaceCount = 0;
  objects.LastSelectedFace = 0;
  objects.SelectionFlags.fill(0);
  objects.draw_list_count = 0;
  objects.depth_buckets.fill(0);

  objects.paint_colours = {RGB{255, 0, 0}, RGB{0, 255, 0}, RGB{0, 0, 255}};
  objects.selected_paint_colour = 0;
  objects.gradient_keys = {GradientKey{0, 255, 0, 0}, GradientKey{85, 0, 255, 0},
                           GradientKey{170, 0, 0, 255}, GradientKey{255, 255, 255, 255}};
  objects.selected_gradient_key = 0;
  objects.colour_ramp.fill(RGB{0, 0, 0});

  TheTables();
  // At most the first 254 bytes are kept; a shorter path is kept whole.
  objects.start_directory = start_directory.substr(0, 254);

  // The FrameBuffer belongs to the object view: one the view has sized keeps its size.
  const int w = objects.frame_width, h = objects.frame_height;
  // The buffer counts as sized only when both sides lie in 1 … 8192 and it holds exactly 3 × width
  // × height bytes; otherwise it returns to 400 by 400, which is 480 000 bytes.
  const bool sized = w >= kMinViewSize && w <= kMaxViewSize && h >= kMinViewSize &&
                     h <= kMaxViewSize && objects.frame_buffer.size() == size_t(3) * w * h;
  if (sized) {
    std::fill(objects.frame_buffer.begin(), objects.frame_buffer.end(), 0);
  } else {
    objects.frame_width = objects.frame_height = kObjectViewSize;
    objects.frame_buffer.assign(kFrameBufferBytes, 0);
  }
  objects.projection_width = objects.projection_height = kObjectViewSize;
  objects.projection_zoom = 1.0;
  // kMaxFaces (4500) equals 2 × kMaxVertices triples, which is room for the positions and normals
  // of the largest object.
  objects.projection_buffer.assign(kMaxFaces, Vec16{0, 0, 0});
  objects.draw_list.assign(kMaxFaces, Face{});
  objects.cull_list.assign(kMaxFaces, Face{});
  maps.pattern_image.assign(kPatternBytes, 0);
  objects.project_name.clear();
}

Project NewProject() {
  Project p;
  InitialiseProject(*p.maps, *p.objects, std::string());
  return p;
}

// For example, MakeVertexBlock(3) gives six zero triples: three positions, then three normals.
VertexBlock MakeVertexBlock(int n) { return VertexBlock(2 * static_cast<size_t>(n), Vec16{0, 0, 0}); }

FaceArray MakeFaceArray(int f) { return FaceArray(static_cast<size_t>(f), Face{}); }

}  // namespace kyr
