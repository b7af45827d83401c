// Face colouring ("Flat", "Gour." in RGB and gradient mode), "Invert" with the normals of every
// frame, and transparency.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "colour/ramp.h"
#include "edit/colouring.h"
#include "model/normals.h"
#include "render/render_view.h"
#include "test_edit_scene.h"

using namespace kyr;
using kyr::testing::Drawn;
using kyr::testing::EditScene;
using kyr::testing::Scene;

namespace {

// Corner k's colour as stored (blue, green, red), turned back into red, green, blue.
RGB CornerColour(const Face& f, int k) {
  // Colour words start at kColour0, three per corner, stored blue, green, red. Reading offsets 2,
  // 1, 0 yields RGB for comparison with paint colours and ramp entries.
  return RGB{static_cast<uint8_t>(f[kColour0 + 3 * k + 2]), static_cast<uint8_t>(f[kColour0 + 3 * k + 1]),
             static_cast<uint8_t>(f[kColour0 + 3 * k])};
}

// Sizes are compared first, so memcmp never reads past the shorter array.
bool SameFaces(const FaceArray& a, const FaceArray& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Face)) == 0;
}

// Compares vertex blocks the same way, whole Vec16 entries byte by byte.
bool SameBlock(const VertexBlock& a, const VertexBlock& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec16)) == 0;
}

// One face drawn with its corners on the given screen rows, the ramp built from the start keys.
EditScene FaceOnRows(int y0, int y1, int y2) {
  // The corners take x 10, 20 and 30 on the given rows. The face is committed and selected, and
  // the ramp is built so gradient mode has entries to read.
  EditScene s;
  s.AddFace({10, y0}, {20, y1}, {30, y2});
  s.Commit();
  s.Select(0);
  BuildColourRamp(s.objects);
  return s;
}

}  // namespace

// Rows up to 72 give 0, and each row after adds one: 100 gives 28, 300 gives 228. From 327 on, the
// index stays at 255.
TEST(Colouring, RampIndexIsTheGradientBarRow) {
  const struct {
    int y, t;
  } cases[] = {{-5, 0}, {71, 0}, {72, 0}, {73, 1}, {100, 28}, {300, 228}, {327, 255}, {328, 255}, {400, 255}};
  for (const auto& c : cases) EXPECT_EQ(RampIndex(c.y), c.t) << "row " << c.y;
}

// Corner 1 and 2 words are numbered with their own index, so any write to them would show. The
// shading starts textured to prove Flat sets it to flat. A second identical call must report no
// change.
TEST(Colouring, FlatInRgbModeSetsCornerZeroOnly) {
  EditScene s = FaceOnRows(50, 100, 300);
  Face& f = s.face(0);
  for (int w = kColour1; w <= kColour2 + 2; ++w) f[w] = static_cast<int16_t>(w);
  f[kShadingKind] = kShadeTextured;
  const FaceEditResult r = ApplyFlatColour(s.objects, ColourMode::kRgb);
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(r.faces, 1);
  EXPECT_EQ(f[kColour0], 0);  // paint colour 0, red, stored blue, green, red
  EXPECT_EQ(f[kColour0 + 1], 0);
  EXPECT_EQ(f[kColour0 + 2], 255);
  EXPECT_EQ(f[kShadingKind], kShadeFlat);
  for (int w = kColour1; w <= kColour2 + 2; ++w) EXPECT_EQ(f[w], w) << "word " << w << " stays";
  EXPECT_FALSE(ApplyFlatColour(s.objects, ColourMode::kRgb).changed) << "the same colour again";
}

// Paint colour 1 is altered so corner 1 is seen to take it. Corners 0 and 2 keep the start paint
// colours red and blue.
TEST(Colouring, GouraudInRgbModeGivesCornerKPaintColourK) {
  EditScene s = FaceOnRows(50, 100, 300);
  s.objects.paint_colours[1] = RGB{1, 2, 3};
  const FaceEditResult r = ApplyGouraud(s.objects, ColourMode::kRgb);
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(CornerColour(s.face(0), 0), (RGB{255, 0, 0}));
  EXPECT_EQ(CornerColour(s.face(0), 1), (RGB{1, 2, 3}));
  EXPECT_EQ(CornerColour(s.face(0), 2), (RGB{0, 0, 255}));
  EXPECT_EQ(s.face(0)[kShadingKind], kShadeCorners);
}

TEST(Colouring, GradientModeTakesTheRampEntryOfEachCornersRow) {
  // Rows 50, 100, 300: indices 0, 28, 228; their average (integer) is 85, key 1's green.
  EditScene flat = FaceOnRows(50, 100, 300);
  FaceEditResult r = ApplyFlatColour(flat.objects, ColourMode::kGradient);
  EXPECT_TRUE(r.changed);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(CornerColour(flat.face(0), k), (RGB{0, 255, 0})) << "corner " << k;
  // Flat in gradient mode writes one averaged entry to all three corners and marks the face as
  // per-corner shading, not flat.
  EXPECT_EQ(flat.face(0)[kShadingKind], kShadeCorners);

  // Rows 50, 100, 400: entries 0, 28 and 255 (below the bar's last row).
  EditScene gour = FaceOnRows(50, 100, 400);
  r = ApplyGouraud(gour.objects, ColourMode::kGradient);
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(CornerColour(gour.face(0), 0), (RGB{255, 0, 0}));
  // 28 steps of 3 per entry: 255 − 84 = 171 red and 84 green.
  EXPECT_EQ(CornerColour(gour.face(0), 1), (RGB{171, 84, 0}));  // 28 steps of −768 / +768 from red
  EXPECT_EQ(CornerColour(gour.face(0), 1), gour.objects.colour_ramp[28]);
  EXPECT_EQ(CornerColour(gour.face(0), 2), (RGB{255, 255, 255}));
  EXPECT_EQ(gour.face(0)[kShadingKind], kShadeCorners);
}

// Gradient colours come from the projected rows of the last BuildViewDrawList. The face uses
// vertices 0, 1, 2, so projection_buffer[k] is corner k's row. An azimuth of 256 turns the
// triangle upside down.
TEST(Colouring, GradientColoursFollowTheViewOfTheLastRender) {
  // A triangle standing upright before the viewer, drawn as it is and then turned upside down.
  Scene s;
  s.Vertex(0, 80, 0);
  s.Vertex(-60, -80, 0);
  s.Vertex(60, -80, 0);
  s.AddFace(0, 1, 2);
  s.Commit();
  s.objects.SelectionFlags[0] = 1;
  BuildColourRamp(s.objects);

  std::array<RGB, 3> seen[2];
  for (int turn = 0; turn < 2; ++turn) {
    SCOPED_TRACE(turn ? "upside down" : "upright");
    ViewControls view;
    view.az = turn ? 256 : 0;
    BuildViewDrawList(s.objects, view);
    ApplyGouraud(s.objects, ColourMode::kGradient);
    const Face& f = s.objects.face_array[0][0];
    for (int k = 0; k < 3; ++k) {
      seen[turn][k] = CornerColour(f, k);
      EXPECT_EQ(seen[turn][k], s.objects.colour_ramp[RampIndex(s.objects.projection_buffer[k].y)]);
    }
  }
  EXPECT_FALSE(seen[0][0] == seen[1][0]) << "the top corner went to the bottom";
}

// Corner 1 names vertex 3 of a three-vertex object. Gradient mode needs projected rows and skips
// the face; RGB mode uses paint colours only and still colours it.
TEST(Colouring, RgbModeColoursEveryFaceGradientModeOnlyReadableOnes) {
  EditScene s;
  s.AddFace({10, 100}, {20, 110}, {30, 120});
  s.Commit();
  s.face(0)[kCorner1] = 3;  // names a vertex the object does not have
  s.Select(0);
  BuildColourRamp(s.objects);
  for (auto apply : {ApplyFlatColour, ApplyGouraud}) {
    EXPECT_EQ(apply(s.objects, ColourMode::kGradient).faces, 0);
    EXPECT_EQ(apply(s.objects, ColourMode::kRgb).faces, 1);
  }
}

// kTransparent is set to 1 first, so RemoveTransparency would have something to change. With
// nothing selected, every edit must leave the face bytes as they were and refuse nothing.
TEST(Colouring, EmptySelectionChangesNoFace) {
  using Apply = std::function<FaceEditResult(object_lib&)>;
  const struct {
    const char* name;
    Apply apply;
  } edits[] = {
      {"Flat RGB", [](object_lib& o) { return ApplyFlatColour(o, ColourMode::kRgb); }},
      {"Flat gradient", [](object_lib& o) { return ApplyFlatColour(o, ColourMode::kGradient); }},
      {"Gour. RGB", [](object_lib& o) { return ApplyGouraud(o, ColourMode::kRgb); }},
      {"Gour. gradient", [](object_lib& o) { return ApplyGouraud(o, ColourMode::kGradient); }},
      {"transparency Apply", ApplyTransparency},
      {"transparency Remove", RemoveTransparency},
  };
  for (const auto& e : edits) {
    SCOPED_TRACE(e.name);
    EditScene s = FaceOnRows(50, 100, 300);
    s.objects.SelectionFlags.fill(0);
    s.face(0)[kTransparent] = 1;
    const FaceArray before = s.objects.face_array[0];
    const FaceEditResult r = e.apply(s.objects);
    EXPECT_FALSE(r.changed);
    EXPECT_FALSE(r.refused());
    EXPECT_EQ(r.faces, 0);
    EXPECT_TRUE(SameFaces(before, s.objects.face_array[0]));
  }
}

// Faces are flat, textured and per-corner. Apply and Remove touch only the flat and per-corner
// faces, so the count is 2. Repeating Apply reports no change because the flags are already set.
TEST(Transparency, SkipsTexturedFaces) {
  EditScene s;
  for (int i = 0; i < 3; ++i) s.AddFace({}, {}, {});
  s.Commit();
  s.face(0)[kShadingKind] = kShadeFlat;
  s.face(1)[kShadingKind] = kShadeTextured;
  s.face(2)[kShadingKind] = kShadeCorners;
  s.face(1)[kTransparent] = 0;
  s.SelectAll();

  FaceEditResult r = ApplyTransparency(s.objects);
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(r.faces, 2);
  EXPECT_EQ(s.face(0)[kTransparent], 1);
  EXPECT_EQ(s.face(1)[kTransparent], 0) << "textured: its flag follows its mask";
  EXPECT_EQ(s.face(2)[kTransparent], 1);
  EXPECT_FALSE(ApplyTransparency(s.objects).changed);

  s.face(1)[kTransparent] = 1;
  r = RemoveTransparency(s.objects);
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(s.face(0)[kTransparent], 0);
  EXPECT_EQ(s.face(1)[kTransparent], 1);
  EXPECT_EQ(s.face(2)[kTransparent], 0);

  // Only the textured face selected: nothing changes.
  s.objects.SelectionFlags.fill(0);
  // With only the textured face selected, no face qualifies, so the count is 0 and changed is
  // false.
  s.Select(1);
  s.face(1)[kTransparent] = 0;
  r = ApplyTransparency(s.objects);
  EXPECT_FALSE(r.changed);
  EXPECT_EQ(r.faces, 0);
  EXPECT_EQ(s.face(1)[kTransparent], 0);
}

namespace {

// Object 0: a corner of a box (faces 0 and 1 share vertices 0 and 2), a degenerate face on
// vertices 5, 6, 7 (on one line) and vertex 4 used by no face; texture coordinates 1 … 6 on
// face 0. Frame 0 as built; frame 2, when asked for, the same turned a quarter round the Y axis;
// frame 1 not defined. Normals rebuilt for every defined frame, frame 0's face normals last.
Scene BoxCorner(bool with_frame_2) {
  Scene s;
  s.Vertex(0, 0, 0);
  s.Vertex(40, 0, 0);
  s.Vertex(0, 40, 0);
  s.Vertex(0, 0, 40);
  s.Vertex(90, 90, 90);
  s.Vertex(1, 2, 3);
  s.Vertex(2, 4, 6);
  s.Vertex(3, 6, 9);
  Face& f = s.AddFace(0, 1, 2);
  // Texture words kU0..kV2 get 1 to 6, so swapping corners 1 and 2 shows as U1, V1 = 5, 6 and U2,
  // V2 = 3, 4.
  for (int w = kU0; w <= kV2; ++w) f[w] = static_cast<int16_t>(w - kU0 + 1);
  s.AddFace(0, 2, 3);
  s.AddFace(5, 6, 7);
  s.Commit();
  object_lib& o = s.objects;
  if (with_frame_2) {
    // The frame count is 3, but only frames 0 and 2 get vertex blocks; frame 1's stays empty.
    o.frame_count[0] = 3;
    const int n = o.vertex_count[0];
    VertexBlock turned = MakeVertexBlock(n);
    for (int i = 0; i < n; ++i) {
      const Vec16 p = o.vertex_block[0][0][i];
      // (x, y, z) becomes (z, y, −x), a quarter turn about the Y axis.
      turned[i] = Vec16{p.z, p.y, static_cast<int16_t>(-p.x)};
    }
    o.vertex_block[0][2] = turned;
    NormalRebuild(o, 0, 2);
  }
  NormalRebuild(o, 0, 0);
  return s;
}

// Vertex normals follow the positions in the same block: entries n to 2n − 1, one per vertex.
void ExpectNegated(const VertexBlock& was, const VertexBlock& now, int n) {
  for (int i = n; i < 2 * n; ++i) {
    EXPECT_EQ(now[i].x, -was[i].x) << "normal of vertex " << i - n;
    EXPECT_EQ(now[i].y, -was[i].y) << "normal of vertex " << i - n;
    EXPECT_EQ(now[i].z, -was[i].z) << "normal of vertex " << i - n;
  }
}

}  // namespace

// Inverting swaps corners 1 and 2 together with their texture pairs and recomputes the face
// normal. A second inversion must restore faces and block byte for byte. Only frame 0 exists, so
// one frame is rebuilt.
TEST(InvertFaces, TwiceRestoresTheFaces) {
  Scene s = BoxCorner(false);
  object_lib& o = s.objects;
  o.SelectionFlags[0] = 1;
  const FaceArray faces = o.face_array[0];
  const VertexBlock block = o.vertex_block[0][0];

  InvertResult r = InvertFaces(o);
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(r.faces, 1);
  EXPECT_EQ(r.frames, 1);
  const Face& f = o.face_array[0][0];
  EXPECT_EQ(f[kCorner0], 0);
  EXPECT_EQ(f[kCorner1], 2);
  EXPECT_EQ(f[kCorner2], 1);
  EXPECT_EQ(f[kU0], 1);
  EXPECT_EQ(f[kV0], 2);
  EXPECT_EQ(f[kU1], 5);
  EXPECT_EQ(f[kV1], 6);
  EXPECT_EQ(f[kU2], 3);
  EXPECT_EQ(f[kV2], 4);
  EXPECT_EQ(f[kNormalZ], -faces[0][kNormalZ]) << "face normal recomputed";
  // Face 0 lies in the z = 0 plane, so its normal has only a Z part, which reverses sign.
  EXPECT_EQ(f[kNormalZ], -127);
  EXPECT_TRUE(SameFaces(std::vector<Face>(o.face_array[0].begin() + 1, o.face_array[0].end()),
                        std::vector<Face>(faces.begin() + 1, faces.end())))
      << "faces 1 and 2 are not selected";

  r = InvertFaces(o);
  EXPECT_TRUE(r.changed);
  EXPECT_TRUE(SameFaces(faces, o.face_array[0]));
  EXPECT_TRUE(SameBlock(block, o.vertex_block[0][0]));
}

// Normals are overwritten with 9s. Even with no face selected, Invert rebuilds them and reports
// the change. Collinear vertices 5, 6 and 7 give a zero face normal. Vertex 4 (no face) and
// vertices 5 to 7 (only the degenerate face) get zero vertex normals.
TEST(InvertFaces, RebuildsNormalsOfTheWholeObject) {
  Scene s = BoxCorner(false);
  object_lib& o = s.objects;
  const int n = o.vertex_count[0];
  VertexBlock& block = o.vertex_block[0][0];
  const VertexBlock rebuilt = block;
  for (int i = n; i < 2 * n; ++i) block[i] = Vec16{9, 9, 9};
  for (Face& f : o.face_array[0]) f[kNormalX] = 9;

  // No face selected: only the normals change back.
  InvertResult r = InvertFaces(o);
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(r.faces, 0);
  EXPECT_EQ(r.frames, 1);
  EXPECT_TRUE(SameBlock(rebuilt, block));
  const Face& degenerate = o.face_array[0][2];
  EXPECT_EQ(degenerate[kNormalX], 0);
  EXPECT_EQ(degenerate[kNormalY], 0);
  EXPECT_EQ(degenerate[kNormalZ], 0);
  for (int v : {4, 5, 6, 7}) {
    EXPECT_EQ(block[n + v].x, 0) << "vertex " << v;
    EXPECT_EQ(block[n + v].y, 0) << "vertex " << v;
    EXPECT_EQ(block[n + v].z, 0) << "vertex " << v;
  }

  // Normals already right and nothing selected: nothing changes.
  r = InvertFaces(o);
  // The rebuild now matches what is stored and no face is selected, so changed is false.
  EXPECT_FALSE(r.changed);
}

// All three faces are selected. Frames 0 and 2 are both rebuilt, each from its own positions, and
// frame 1's empty block stays empty.
TEST(InvertFaces, EveryDefinedFrameFromItsOwnPositions) {
  Scene s = BoxCorner(true);
  object_lib& o = s.objects;
  const int n = o.vertex_count[0];
  const VertexBlock frame0 = o.vertex_block[0][0], frame2 = o.vertex_block[0][2];
  const FaceArray faces = o.face_array[0];
  ASSERT_FALSE(SameBlock(frame0, frame2));
  for (int i = 0; i < o.face_count[0]; ++i) o.SelectionFlags[i] = 1;

  const InvertResult r = InvertFaces(o);
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(r.faces, 3);
  EXPECT_EQ(r.frames, 2);
  // Reversing every face reverses every normal exactly (the truncations are symmetric).
  ExpectNegated(frame0, o.vertex_block[0][0], n);
  ExpectNegated(frame2, o.vertex_block[0][2], n);
  EXPECT_TRUE(o.vertex_block[0][1].empty()) << "frame 1 stays undefined";
  // The face normals are the current frame's (frame 0), though frame 2 was rebuilt too.
  for (int i = 0; i < o.face_count[0]; ++i) {
    const Face& f = o.face_array[0][i];
    // Expected face normals are recomputed from frame 0's positions with FaceNormal, since frame 0
    // is the current frame.
    const Vec16 &a = frame0[f.corner(0)], &b = frame0[f.corner(1)], &c = frame0[f.corner(2)];
    const Normal32 want = FaceNormal(a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z);
    EXPECT_EQ(f[kNormalX], want.x) << "face " << i;
    EXPECT_EQ(f[kNormalY], want.y) << "face " << i;
    EXPECT_EQ(f[kNormalZ], want.z) << "face " << i;
    EXPECT_EQ(f[kNormalX], -faces[i][kNormalX]) << "face " << i;
  }
}

// With current frame 1 undefined, corners are still swapped and the defined frames rebuilt. Every
// face's normal words keep their old values.
TEST(InvertFaces, UndefinedCurrentFrameKeepsTheFaceNormals) {
  Scene s = BoxCorner(true);
  object_lib& o = s.objects;
  o.current_frame[0] = 1;
  o.SelectionFlags[0] = 1;
  const FaceArray faces = o.face_array[0];
  const InvertResult r = InvertFaces(o);
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(r.frames, 2);
  EXPECT_EQ(o.face_array[0][0][kCorner1], faces[0][kCorner2]);
  for (int i = 0; i < o.face_count[0]; ++i)
    for (int w = kNormalX; w <= kNormalZ; ++w) EXPECT_EQ(o.face_array[0][i][w], faces[i][w]);
}
