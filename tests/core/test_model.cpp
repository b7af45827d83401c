/*
 * Tests the 512-step sine and cosine tables, the state of a fresh project, FaceNormal,
 * NormalRebuild and CheckConsistency. Every test makes its own Project with NewProject, so nothing
 * carries over between tests. MakeObject writes one object straight into object_lib's arrays. The
 * normal and consistency tests build their geometry with it, then read the results back through
 * face words and Normals.
 */
#include <gtest/gtest.h>

#include "model/consistency.h"
#include "model/normals.h"
#include "model/project_model.h"

using namespace kyr;

// The tables run a full turn over 512 steps: index 64 is an eighth of a turn, 128 a quarter, 256 a
// half and 384 three quarters. At the eighth turn sine and cosine are equal at 362.
TEST(Tables, TellingEntries) {
  EXPECT_EQ(CosTable[0], 512);
  EXPECT_EQ(CosTable[1], 511);
  EXPECT_EQ(CosTable[128], 0);
  EXPECT_EQ(CosTable[256], -511);
  EXPECT_EQ(SinTable[128], 511);
  EXPECT_EQ(SinTable[256], 0);
  EXPECT_EQ(SinTable[384], -511);
  EXPECT_EQ(SinTable[64], 362);
  EXPECT_EQ(CosTable[64], 362);
  EXPECT_EQ(SinTable[460], -305);  // single precision would give -304
  int at512 = 0;
  // This counts the entries of both tables whose magnitude is 512. Only CosTable[0] reaches it,
  // while the quarter and three-quarter turns stop at 511. A rescaled table would change the
  // count.
  for (int i = 0; i < 512; ++i) at512 += (std::abs(CosTable[i]) == 512) + (std::abs(SinTable[i]) == 512);
  EXPECT_EQ(at512, 1);
}

// A fresh project has no objects or textures, but it does have fixed paint colours, a four-key
// gradient, preallocated work buffers, and it passes the consistency check.
TEST(Project, FreshProjectState) {
  Project p = NewProject();
  const mapping_lib& m = *p.maps;
  const object_lib& o = *p.objects;
  EXPECT_EQ(m.texture_count, 0);
  EXPECT_EQ(o.object_count, 0);
  EXPECT_EQ(o.paint_colours[0], (RGB{255, 0, 0}));
  EXPECT_EQ(o.paint_colours[1], (RGB{0, 255, 0}));
  EXPECT_EQ(o.paint_colours[2], (RGB{0, 0, 255}));
  // The keys sit at positions 0, 85, 170 and 255, three equal steps of 85 across the byte range,
  // going red, green, blue, then white.
  const int positions[4] = {0, 85, 170, 255};
  const RGB colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(o.gradient_keys[k].position, positions[k]);
    EXPECT_EQ((RGB{o.gradient_keys[k].r, o.gradient_keys[k].g, o.gradient_keys[k].b}), colours[k]);
  }
  EXPECT_EQ(o.frame_buffer.size(), 480000u);
  // The Vec16 and Face buffers are compared in bytes (count × sizeof), so a change to either
  // element's layout fails here even if the counts stay the same.
  EXPECT_EQ(o.projection_buffer.size() * sizeof(Vec16), 27000u);
  EXPECT_EQ(o.draw_list.size() * sizeof(Face), 270000u);
  EXPECT_EQ(o.cull_list.size() * sizeof(Face), 270000u);
  EXPECT_EQ(m.pattern_image.size(), 196608u);
  EXPECT_TRUE(CheckConsistency(m, o).empty());
}

// FaceNormal takes three corners as x, y, z triples and returns a normal of length 127. Swapping
// the second and third corners flips +z to −z. Three equal points give the zero normal.
TEST(FaceNormal, Examples) {
  EXPECT_EQ(FaceNormal(0, 0, 0, 10, 0, 0, 0, 10, 0), (Normal32{0, 0, 127}));
  EXPECT_EQ(FaceNormal(5, 5, 5, 5, 5, 5, 5, 5, 5), (Normal32{0, 0, 0}));
  EXPECT_EQ(FaceNormal(0, 0, 0, 0, 10, 0, 10, 0, 0), (Normal32{0, 0, -127}));
  // A 45-degree face: len = trunc(sqrt(2 × 200²)) = 282, so 200 × 127 / 282 = 90.07.
  EXPECT_EQ(FaceNormal(0, 0, 0, 10, 0, 0, 0, 10, 10), (Normal32{0, -90, 90}));
}

TEST(FaceNormal, LargeGeometryDoesNotOverflow) {
  // The 32-bit sums of these corners overflow; the 64-bit ones give the right direction.
  EXPECT_EQ(FaceNormal(-30000, -30000, 0, 30000, -30000, 0, -30000, 30000, 0), (Normal32{0, 0, 127}));
  // The corners lie at the int16 extremes, −32768 and 32767, in x and z, and span the x–z plane.
  EXPECT_EQ(FaceNormal(32767, 0, -32768, -32768, 0, -32768, 0, 0, 32767), (Normal32{0, 127, 0}));
  // This normal's exact components are not worked out by hand. The test only bounds its squared
  // length between 125² and 127², which leaves room for the truncated length and the integer
  // division.
  const Normal32 n = FaceNormal(-32768, -32768, -32768, 32767, -32768, 32767, -32768, 32767, 32767);
  EXPECT_LE(n.x * n.x + n.y * n.y + n.z * n.z, 127 * 127);
  EXPECT_GE(n.x * n.x + n.y * n.y + n.z * n.z, 125 * 125);
}

namespace {
// An object of one frame with the given positions and faces.
void MakeObject(object_lib& o, const std::vector<Vec16>& pos, const std::vector<std::array<int, 3>>& corners) {
  // MakeObject overwrites object slot 0 with a single frame: it sets the counts, allocates the
  // frame-0 vertex block and the face array, and copies the positions and the three corner
  // indices. Every other face word keeps whatever MakeFaceArray gave it.
  o.object_count = 1;
  o.frame_count[0] = 1;
  o.vertex_count[0] = static_cast<int>(pos.size());
  o.face_count[0] = static_cast<int>(corners.size());
  o.vertex_block[0][0] = MakeVertexBlock(static_cast<int>(pos.size()));
  for (size_t i = 0; i < pos.size(); ++i) o.vertex_block[0][0][i] = pos[i];
  o.face_array[0] = MakeFaceArray(static_cast<int>(corners.size()));
  for (size_t f = 0; f < corners.size(); ++f)
    for (int c = 0; c < 3; ++c) o.face_array[0][f][kCorner0 + c] = static_cast<int16_t>(corners[f][c]);
}
}  // namespace

TEST(NormalRebuild, VertexNormalsAreNegatedAverages) {
  Project p = NewProject();
  object_lib& o = *p.objects;
  // Face 0 lies in z = 0 (normal +z), face 1 in y = 0 (normal +y); both share vertex 0.
  MakeObject(o, {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 10}, {7, 7, 7}}, {{0, 1, 2}, {0, 3, 1}});
  // The rebuild writes each face's normal into its kNormal words, then sets each vertex's normal
  // in the block to the negated average of the normals of the faces that use it.
  NormalRebuild(o, 0, 0);
  const Face& f0 = o.face_array[0][0];
  const Face& f1 = o.face_array[0][1];
  EXPECT_EQ((Normal32{f0[kNormalX], f0[kNormalY], f0[kNormalZ]}), (Normal32{0, 0, 127}));
  EXPECT_EQ((Normal32{f1[kNormalX], f1[kNormalY], f1[kNormalZ]}), (Normal32{0, 127, 0}));
  const Vec16* nrm = Normals(o.vertex_block[0][0], 5);
  // Vertex 0 touches both faces, +z and +y, so each component is −127 / 2, truncated to −63.
  // Vertex 2 is only in face 0 and gets −127 in full.
  EXPECT_EQ((Normal32{nrm[0].x, nrm[0].y, nrm[0].z}), (Normal32{0, -63, -63}));
  EXPECT_EQ((Normal32{nrm[2].x, nrm[2].y, nrm[2].z}), (Normal32{0, 0, -127}));
  EXPECT_EQ((Normal32{nrm[4].x, nrm[4].y, nrm[4].z}), (Normal32{0, 0, 0}));  // unused vertex
  EXPECT_TRUE(CheckConsistency(*p.maps, o).empty());
}

TEST(NormalRebuild, RepeatedCornerCountsTwice) {
  Project p = NewProject();
  object_lib& o = *p.objects;
  // Face 1 is {0, 0, 1}: vertex 0 appears in two of its corners, so it has three corner uses
  // across the two faces.
  MakeObject(o, {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{0, 1, 2}, {0, 0, 1}});
  o.face_array[0][1][kNormalX] = 0;
  NormalRebuild(o, 0, 0);
  // Face 1 is degenerate (normal 0) but counts twice at vertex 0: (127 + 0 + 0) / 3 = 42.
  const Vec16* nrm = Normals(o.vertex_block[0][0], 3);
  EXPECT_EQ(nrm[0].z, -42);
  EXPECT_EQ(nrm[1].z, -63);  // (127 + 0) / 2
}

// The setup breaks five rules, one each. A corner points at vertex 3 of 3. A frame-1 block exists
// when the frame count is 1. Masked texture 0 has the full 48 = 4 × 4 × 3 pixel bytes but no mask.
// Texture slot 5 has a kind beyond the count. The current object is 3 of 1. Only the first message
// is checked word for word.
TEST(Consistency, ReportsEachBrokenRule) {
  Project p = NewProject();
  object_lib& o = *p.objects;
  mapping_lib& m = *p.maps;
  MakeObject(o, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  o.face_array[0][0][kCorner2] = 3;
  o.vertex_block[0][1] = MakeVertexBlock(2);  // a frame beyond the count
  m.texture_count = 1;
  m.texture_kind[0] = kTextureMasked;
  m.texture_width[0] = 4;
  m.texture_height[0] = 4;
  m.pixel_data[0].resize(48);
  m.texture_kind[5] = kTextureImage;  // beyond the count
  o.current_object = 3;
  const auto errors = CheckConsistency(m, o);
  ASSERT_EQ(errors.size(), 5u) << ::testing::PrintToString(errors);
  EXPECT_EQ(errors[0], "object 0 face 0 uses vertex 3, the object has 3");
}
