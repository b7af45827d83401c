#pragma once
// The Project: the texture library `mapping_lib` and the object library `object_lib`. The editor
// keeps one of each for its run; kyr-tool and the tests make their own. Besides the document
// (textures, objects, frames, faces, names) the records hold the editor's shared work state: the
// two display surfaces, the renderer's work buffers, the face selection and the colour tools.
//
// Layouts that the project file writes as they are: a vertex block is 2N triples (N positions,
// then N normals) of signed 16-bit words; a face array is F Face records of 30 words.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "display/display_surface.h"
#include "model/face.h"
#include "model/limits.h"

namespace kyr {

enum TextureKind : int32_t { kTextureEmpty = 0, kTextureImage = 1, kTextureMasked = 2 };

struct RGB {
  uint8_t r, g, b;
  bool operator==(const RGB& o) const { return r == o.r && g == o.g && b == o.b; }
};

struct GradientKey {
  uint8_t position;  // 0 … 255 on the colour ramp
  uint8_t r, g, b;
};

// An array of N values, each `value`.
template <typename T, size_t N>
constexpr std::array<T, N> Filled(T value) {
  std::array<T, N> a{};
  for (T& x : a) x = value;
  return a;
}

using VertexBlock = std::vector<Vec16>;  // 2 × N used triples; empty = frame not defined
using FaceArray = std::vector<Face>;     // F used records

struct mapping_lib {
  DisplaySurface material_view;
  std::array<int32_t, kMaxTextures> texture_kind{};
  std::array<int32_t, kMaxTextures> texture_width{};
  std::array<int32_t, kMaxTextures> texture_height{};
  // width × height × 3 bytes, rows top to bottom, each pixel blue, green, red.
  std::array<std::vector<uint8_t>, kMaxTextures> pixel_data;
  // width × height bytes, rows top to bottom, 255 = the image shows; kind 2 only.
  std::array<std::vector<uint8_t>, kMaxTextures> mask_data;
  std::vector<uint8_t> pattern_image;  // 256 × 256 × 3, pixel data layout
  int32_t bitmap_dialog_purpose = 0;   // 1 = image, 2 = mask
  int32_t texture_count = 0;
  int32_t current_texture = 0;
  std::array<std::string, kMaxTextures> texture_name;
};

struct object_lib {
  DisplaySurface object_view;
  std::string start_directory;  // at most 254 characters
  int32_t current_object = 0;
  int32_t object_count = 0;
  std::array<int32_t, kMaxObjects> current_frame{};
  std::array<int32_t, kMaxObjects> frame_count{};
  // Frames per second of each object's animation ("Animated"), kMinAnimationRate …
  // kMaxAnimationRate.
  std::array<int32_t, kMaxObjects> animation_rate = Filled<int32_t, kMaxObjects>(kDefaultAnimationRate);
  uint8_t selected_gradient_key = 0;
  uint8_t selected_paint_colour = 0;
  std::array<RGB, 256> colour_ramp{};
  std::array<GradientKey, 4> gradient_keys{};
  std::array<RGB, 3> paint_colours{};
  std::array<int32_t, kMaxObjects> face_count{};
  std::array<int32_t, kMaxObjects> vertex_count{};
  std::array<int32_t, kDepthBuckets> depth_buckets{};
  // vertex_block[o][f]: frame f of object o; empty until the frame is filled.
  std::array<std::array<VertexBlock, kMaxFrames>, kMaxObjects> vertex_block;
  std::array<uint8_t, kMaxFaces> SelectionFlags{};
  int16_t LastSelectedFace = 0;
  // The face a click (FacePick) selected last, −1 when none or when a click deselected it again:
  // the face whose mapping "Copy mapping" gives to the others.
  int16_t LastPickedFace = -1;
  std::array<FaceArray, kMaxObjects> face_array;
  std::vector<Face> cull_list;  // kMaxFaces records, allocated once
  std::vector<Face> draw_list;  // kMaxFaces records, allocated once
  int16_t draw_list_count = 0;
  int16_t SelectedFaceCount = 0;
  // Entries 0 … N − 1: projected positions (x, y, depth); N … 2N − 1: rotated normals.
  std::vector<Vec16> projection_buffer;  // 4500 triples, allocated once
  // The picture the screen positions of the projection buffer belong to (its last projection):
  // width, height and view zoom (render/view_scale.h).
  int32_t projection_width = kObjectViewSize;
  int32_t projection_height = kObjectViewSize;
  double projection_zoom = 1.0;
  // The object view's picture: frame_height rows of 3 × frame_width bytes, blue, green, red;
  // 400 by 400 from the start, resized with the view (ResizeViewBuffers), never by a render.
  std::vector<uint8_t> frame_buffer;
  int32_t frame_width = kObjectViewSize;
  int32_t frame_height = kObjectViewSize;
  std::array<std::string, kMaxObjects> object_name;
  std::string project_name;
};

// Sine and cosine of angle index i (0 … 511 for a full turn), scaled by 512.
extern const std::array<int32_t, 512>& SinTable;
extern const std::array<int32_t, 512>& CosTable;

// The whole document with its work state, as kyr-tool and the tests hold it. Both records are
// large (65 536 vertex block slots), so they live on the heap.
struct Project {
  std::unique_ptr<mapping_lib> maps = std::make_unique<mapping_lib>();
  std::unique_ptr<object_lib> objects = std::make_unique<object_lib>();
};

// Brings both records into the start-up state: counts 0, default paint colours and gradient
// keys, the work buffers allocated, a black PatternImage, the start directory given.
void InitialiseProject(mapping_lib& maps, object_lib& objects, const std::string& start_directory);

// A new Project in the start-up state (start directory empty).
Project NewProject();

// Empties an object slot: its frames, faces, counts and name; its animation rate becomes the
// default.
void ClearObjectSlot(object_lib& objects, int o);
// Empties a texture slot: kind 0, sizes 0, no blocks, no name.
void ClearTextureSlot(mapping_lib& maps, int t);

// Positions and normals of a vertex block with N vertices.
inline Vec16* Positions(VertexBlock& block) { return block.data(); }
inline Vec16* Normals(VertexBlock& block, int n) { return block.data() + n; }

// A zero-filled vertex block for N vertices: 2N triples.
VertexBlock MakeVertexBlock(int n);
// A zero-filled face array of F faces.
FaceArray MakeFaceArray(int f);

}  // namespace kyr
