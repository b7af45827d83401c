// The UV tools: box mapping, quarter turns and mirrors of the selected faces' coordinates, copying
// one face's mapping, the checker texture and the UV layout.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "edit/mapping.h"
#include "edit/uv_tools.h"
#include "export/uv_layout.h"
#include "io/file_io.h"
#include "model/normals.h"
#include "test_edit_scene.h"
#include "test_support.h"
#include "texture/checker.h"

using namespace kyr;
using kyr::testing::EditScene;
using kyr::testing::Scene;

namespace {

// Integer point ordered on x, then y, then z, so it can key the std::map that gathers each cube
// side's corners by position.
struct P3 {
  int x, y, z;
  bool operator<(const P3& o) const { return std::tie(x, y, z) < std::tie(o.x, o.y, o.z); }
};

// The orientation of a triangle in texture space, as IsBackFacing reads screen corners: above 0
// when the corners run clockwise with v downwards, as a front face's corners do on the screen.
int64_t UvTurning(const Face& f) {
  // Twice the signed area of the three (u, v) corners, in 64 bits because products of differences
  // of 16-bit words can exceed a 32-bit int. Example: (0, 0), (10, 0), (0, 4) give 10 × 4 − 0 ×
  // (−10) = 40; listed as (0, 0), (0, 4), (10, 0) they give −40.
  const int64_t u0 = f[kU0], v0 = f[kV0], u1 = f[kU1], v1 = f[kV1], u2 = f[kU2], v2 = f[kV2];
  return (u1 - u0) * (v2 - v1) - (v1 - v0) * (u2 - u1);
}

// An axis-aligned cube of side 2h about the origin, each side two triangles whose normals point
// outwards; all faces selected.
struct Cube {
  // Receives 24 vertices (four per side, none shared between sides) and 12 faces.
  Scene scene;
  // Indexed by the number scene.Vertex returns, as the lookups corners[t[k]] and
  // corners[f.corner(k)] assume.
  std::vector<P3> corners;  // the position of every vertex
  // Faces 2s and 2s + 1 lie on side s, in the order of the sides table.
  std::vector<int> side;    // the side (0 … 5) of every face

  explicit Cube(int h) {
    // Each side: its outward axis and sign, and two in-plane axes.
    struct Side {
      int axis, sign;
    } sides[] = {{2, 1}, {2, -1}, {0, 1}, {0, -1}, {1, 1}, {1, -1}};
    for (int s = 0; s < 6; ++s) {
      // b and c are the two axes after a in cyclic order, so the +z side (a = 2) spans x (b = 0)
      // and y (c = 1).
      const int a = sides[s].axis, b = (a + 1) % 3, c = (a + 2) % 3;
      int quad[4];
      // Signs that visit the square's corners in order around it, so quad[0] and quad[2] are
      // diagonally opposite and form the edge the side's two triangles share.
      const int st[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      for (int q = 0; q < 4; ++q) {
        int p[3];
        p[a] = sides[s].sign * h;
        p[b] = st[q][0] * h;
        p[c] = st[q][1] * h;
        quad[q] = scene.Vertex(p[0], p[1], p[2]);
        corners.push_back(P3{p[0], p[1], p[2]});
      }
      // Each triangle is checked on its own, because its own corner order decides which way its
      // normal points.
      for (const auto& t : {std::array<int, 3>{quad[0], quad[1], quad[2]}, std::array<int, 3>{quad[0], quad[2], quad[3]}}) {
        const P3 &p0 = corners[t[0]], &p1 = corners[t[1]], &p2 = corners[t[2]];
        // The normal's component along the side's axis, times the side's sign, is positive when
        // the listed order already faces outwards; otherwise corners 1 and 2 are swapped before
        // the face is added.
        const Normal32 n = FaceNormal(p0.x, p0.y, p0.z, p1.x, p1.y, p1.z, p2.x, p2.y, p2.z);
        const int outward = (a == 0 ? n.x : a == 1 ? n.y : n.z) * sides[s].sign;
        if (outward > 0)
          scene.AddFace(t[0], t[1], t[2]);
        else
          scene.AddFace(t[0], t[2], t[1]);
        side.push_back(s);
      }
    }
    // The selection flags of all 12 faces are set after Commit, so every tool applied to the cube
    // sees the whole cube selected.
    scene.Commit();
    for (int i = 0; i < 12; ++i) scene.objects.SelectionFlags[i] = 1;
  }
};

// Writes u0, v0, u1, v1, u2, v2 to the six consecutive words from kU0, truncated to int16_t;
// Corners reads them back widened to int so they compare with std::array<int, 6>.
void SetCorners(Face& f, std::array<int, 6> uv) {
  for (int i = 0; i < 6; ++i) f[kU0 + i] = static_cast<int16_t>(uv[i]);
}
std::array<int, 6> Corners(const Face& f) {
  std::array<int, 6> uv;
  for (int i = 0; i < 6; ++i) uv[i] = f[kU0 + i];
  return uv;
}

}  // namespace

// A cube of side 256 under a 256 by 256 texture: at the start view each side should cover the
// texture exactly once.
TEST(BoxMapping, EachSideOfACubeAsWideAsTheTextureGetsTheWholeTextureUnmirrored) {
  Cube cube(128);
  Scene& s = cube.scene;
  s.Texture(0, 256, 256, [](int, int) { return std::array<uint8_t, 3>{1, 2, 3}; });
  const FaceEditResult r = ApplyBoxMapping(s.maps, s.objects, ViewControls());  // the start view
  ASSERT_FALSE(r.refused()) << r.message;
  EXPECT_EQ(r.faces, 12);
  EXPECT_TRUE(r.changed);

  // Where the texture's top-left and top-right corners land on each side, seen from outside it
  // (+x is on the screen's left, +y up, +z towards the viewer).
  struct Expected {
    const char* side;
    P3 top_left, top_right;
  } expected[] = {
      {"front (+z)", {128, 128, 128}, {-128, 128, 128}},
      {"back (-z)", {-128, 128, -128}, {128, 128, -128}},
      {"left (+x)", {128, 128, -128}, {128, 128, 128}},
      {"right (-x)", {-128, 128, 128}, {-128, 128, -128}},
      {"top (+y)", {128, 128, -128}, {-128, 128, -128}},
      {"bottom (-y)", {128, -128, 128}, {-128, -128, 128}},
  };
  for (int side = 0; side < 6; ++side) {
    SCOPED_TRACE(expected[side].side);
    // Keyed by 3D position, so both triangles of a side write their shared diagonal corners to the
    // same entries; four entries means the side has exactly its four corners.
    std::map<P3, std::pair<int, int>> uv;  // each corner of the side's two faces
    for (int i = 0; i < 12; ++i) {
      if (cube.side[i] != side) continue;
      const Face& f = s.objects.face_array[0][i];
      EXPECT_EQ(f[kShadingKind], kShadeTextured);
      // A positive UvTurning means the texture keeps the screen's handedness on this face, so it
      // is not seen mirrored.
      EXPECT_GT(UvTurning(f), 0) << "face " << i << " is mirrored";
      for (int k = 0; k < 3; ++k) uv[cube.corners[f.corner(k)]] = {f[kU0 + 2 * k], f[kV0 + 2 * k]};
    }
    ASSERT_EQ(uv.size(), 4u);
    std::multiset<std::pair<int, int>> texture_corners;
    for (const auto& [p, t] : uv) texture_corners.insert(t);
    // Each texture corner exactly once: a side squeezed, stretched or repeated would give other
    // values or duplicates.
    EXPECT_EQ(texture_corners, (std::multiset<std::pair<int, int>>{{0, 0}, {256, 0}, {0, 256}, {256, 256}}));
    // Together with top_right this pins the orientation: u runs from the top-left to the top-right
    // corner as seen from outside.
    EXPECT_EQ(uv[expected[side].top_left], std::make_pair(0, 0));
    EXPECT_EQ(uv[expected[side].top_right], std::make_pair(256, 0));
  }
}

TEST(BoxMapping, FollowsTheViewsTurnAndScale) {
  struct Case {
    const char* name;
    ViewControls view;
    int u, v;  // of the front corner (x, y, z) = (128, 128, 128) of the front side
  } cases[] = {
      {"start view", ViewControls(), 0, 0},
      {"moved 10 right and 20 down", [] { ViewControls v; v.move_x = 10; v.move_y = 20; return v; }(), 10, 20},
      {"zoomed in: Move Z: 128 doubles", [] { ViewControls v; v.move_z = 128; return v; }(), -128, -128},
      {"parallel, Move Z: -1 is the start scale", [] { ViewControls v; v.perspective = false; v.move_z = -1; return v; }(), 0, 0},
  };
  // A fresh cube per case, so no mapping from an earlier case carries over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cube cube(128);
    Scene& s = cube.scene;
    s.Texture(0, 256, 256, [](int, int) { return std::array<uint8_t, 3>{1, 2, 3}; });
    ASSERT_FALSE(ApplyBoxMapping(s.maps, s.objects, c.view).refused());
    // Face 0 comes from sides[0], the +z side; found checks that this triangle has the (128, 128,
    // 128) corner at all.
    const Face& f = s.objects.face_array[0][0];  // a face of the front side
    bool found = false;
    for (int k = 0; k < 3; ++k) {
      const P3& p = cube.corners[f.corner(k)];
      if (p.x == 128 && p.y == 128 && p.z == 128) {
        // At the start view this corner sits 128 texels left of and above the side's centre (128,
        // 128); doubling that offset gives 128 − 256 = −128 for both u and v, while moves add
        // straight to u and v.
        EXPECT_EQ(f[kU0 + 2 * k], c.u);
        EXPECT_EQ(f[kV0 + 2 * k], c.v);
        found = true;
      }
    }
    EXPECT_TRUE(found);
  }
}

TEST(BoxMapping, AQuarterTurnMapsTheSideNowInFrontAsTheFrontAndAnEmptySlotIsRefused) {
  Cube cube(64);
  Scene& s = cube.scene;
  s.Texture(0, 128, 128, [](int, int) { return std::array<uint8_t, 3>{1, 2, 3}; });
  ViewControls turned;
  turned.ay = 128;  // the left side (+x) turns to face the viewer
  ASSERT_FALSE(ApplyBoxMapping(s.maps, s.objects, turned).refused());
  // After the quarter turn every face, whichever side now faces the viewer, still maps unmirrored.
  for (int i = 0; i < 12; ++i) EXPECT_GT(UvTurning(s.objects.face_array[0][i]), 0) << "face " << i;

  Cube other(64);
  // A count of 1 with no Texture call leaves slot 0 without an image.
  other.scene.maps.texture_count = 1;  // slot 0 without an image
  const FaceArray before = other.scene.objects.face_array[0];
  const FaceEditResult r = ApplyBoxMapping(other.scene.maps, other.scene.objects, ViewControls());
  EXPECT_TRUE(r.refused());
  EXPECT_EQ(r.message, "Texture 0 has no image: nothing was mapped.");
  // Byte-for-byte comparison of every face: a refused mapping leaves no face partly written.
  EXPECT_EQ(0, std::memcmp(before.data(), other.scene.objects.face_array[0].data(), before.size() * sizeof(Face)));
}

// Every sequence composes to no change, so the coordinates must come back exactly, including a box
// whose odd height (0 … 5) puts its centre between texels.
TEST(UvTurns, TurnsAndMirrorsGiveTheCoordinatesBack) {
  using Edit = std::function<FaceEditResult(object_lib&)>;
  const Edit cw = [](object_lib& o) { return RotateMapping(o, UvTurn::kClockwise); };
  const Edit ccw = [](object_lib& o) { return RotateMapping(o, UvTurn::kCounterClockwise); };
  const Edit mu = [](object_lib& o) { return MirrorMapping(o, UvAxis::kU); };
  const Edit mv = [](object_lib& o) { return MirrorMapping(o, UvAxis::kV); };
  struct Sequence {
    const char* name;
    std::vector<Edit> edits;
  } sequences[] = {
      {"four clockwise", {cw, cw, cw, cw}},
      {"four counter-clockwise", {ccw, ccw, ccw, ccw}},
      {"one each way", {cw, ccw}},
      {"mirror U twice", {mu, mu}},
      {"mirror V twice", {mv, mv}},
      {"both mirrors are a half turn", {mu, mv, cw, cw}},
  };
  // Boxes whose sides differ by an odd and an even number of texels, with negative coordinates.
  const std::array<int, 6> faces[][2] = {
      {{0, 0, 10, 0, 0, 5}, {10, 5, 3, 2, 7, 1}},
      {{-7, 3, 12, -4, 0, 0}, {5, 5, 6, 6, -1, 9}},
      {{100, 100, 101, 100, 100, 102}, {100, 100, 100, 100, 100, 100}},
  };
  for (const auto& uv : faces) {
    for (const Sequence& seq : sequences) {
      SCOPED_TRACE(seq.name);
      EditScene s;
      // Face 2 stays unselected and must keep {1, …, 6} through every edit.
      s.AddFace({}, {}, {});
      s.AddFace({}, {}, {});
      s.AddFace({}, {}, {});
      s.Commit();
      SetCorners(s.face(0), uv[0]);
      SetCorners(s.face(1), uv[1]);
      SetCorners(s.face(2), {1, 2, 3, 4, 5, 6});
      s.Select(0);
      s.Select(1);
      // Summed so that some step of each sequence must report a change, even though the end result
      // equals the start.
      int changed = 0;
      for (size_t i = 0; i < seq.edits.size(); ++i) {
        const FaceEditResult r = seq.edits[i](s.objects);
        // Only the two selected faces are counted.
        EXPECT_EQ(r.faces, 2);
        changed += r.changed;
      }
      EXPECT_GT(changed, 0);
      EXPECT_EQ(Corners(s.face(0)), uv[0]);
      EXPECT_EQ(Corners(s.face(1)), uv[1]);
      EXPECT_EQ(Corners(s.face(2)), (std::array<int, 6>{1, 2, 3, 4, 5, 6})) << "not selected";
    }
  }
}

TEST(UvTurns, OneStepOfEach) {
  struct Case {
    const char* name;
    std::function<FaceEditResult(object_lib&)> edit;
    std::array<int, 6> after;
  } cases[] = {
      // The box u 0 … 10, v 0 … 4 turns into u 3 … 7, v −3 … 7 about its centre (5, 2).
      {"clockwise: top left to top right, top right to bottom right",
       [](object_lib& o) { return RotateMapping(o, UvTurn::kClockwise); }, {7, -3, 7, 7, 3, -3}},
      {"counter-clockwise: top left to bottom left, top right to top left",
       [](object_lib& o) { return RotateMapping(o, UvTurn::kCounterClockwise); }, {3, 7, 3, -3, 7, 7}},
      {"mirror U", [](object_lib& o) { return MirrorMapping(o, UvAxis::kU); }, {10, 0, 0, 0, 10, 4}},
      {"mirror V", [](object_lib& o) { return MirrorMapping(o, UvAxis::kV); }, {0, 4, 10, 4, 0, 0}},
  };
  // Clockwise traced: (0, 0) lies (−5, −2) from the centre (5, 2); with v downwards a clockwise
  // quarter turn sends (du, dv) to (−dv, du) = (2, −5), giving (7, −3). The mirrors reflect within
  // the box: u becomes 0 + 10 − u, v becomes 0 + 4 − v.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditScene s;
    s.AddFace({}, {}, {});
    s.Commit();
    SetCorners(s.face(0), {0, 0, 10, 0, 0, 4});  // top left, top right, bottom left
    s.Select(0);
    c.edit(s.objects);
    EXPECT_EQ(Corners(s.face(0)), c.after);
  }
}

// Face 0 is LastSelectedFace and the source; faces 1 (flat) and 2 (corner colours) receive its
// coordinates, texture slot, shading kind and transparency, while face 3 is unselected.
TEST(CopyMapping, GivesTheLastSelectedFacesMappingCornerByCorner) {
  Scene s;
  for (int i = 0; i < 3; ++i) s.Vertex(i, 0, 0);
  Face& source = s.AddFace(0, 1, 2);
  SetCorners(source, {1, 2, 3, 4, 5, 6});
  source[kTextureSlot] = 7;
  source[kShadingKind] = kShadeTextured;
  source[kTransparent] = 1;
  s.AddFace(1, 2, 0);  // the same corners in another order, a flat face
  Face& gouraud = s.AddFace(2, 1, 0);
  gouraud[kShadingKind] = kShadeCorners;
  s.AddFace(0, 2, 1);  // not selected
  s.Commit();
  object_lib& o = s.objects;
  o.SelectionFlags[0] = o.SelectionFlags[1] = o.SelectionFlags[2] = 1;
  o.SelectedFaceCount = 3;
  o.LastSelectedFace = 0;
  const Face untouched = o.face_array[0][3];

  const FaceEditResult r = CopyMapping(o);
  EXPECT_FALSE(r.refused());
  // The source is counted with the two faces it was copied to.
  EXPECT_EQ(r.faces, 3);
  for (int i : {1, 2}) {
    SCOPED_TRACE(i);
    const Face& f = o.face_array[0][i];
    EXPECT_EQ(Corners(f), (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(f[kTextureSlot], 7);
    EXPECT_EQ(f[kShadingKind], kShadeTextured);
    EXPECT_EQ(f[kTransparent], 1);
  }
  // Only mapping words move: face 1 still lists vertex 1 first, so coordinates go corner by
  // corner, not vertex by vertex.
  EXPECT_EQ(o.face_array[0][1].corner(0), 1) << "the corners stay where they are";
  EXPECT_EQ(0, std::memcmp(&untouched, &o.face_array[0][3], sizeof(Face)));

  // A face picked last wins over the front-most one while it stays selected.
  SetCorners(o.face_array[0][2], {9, 8, 7, 6, 5, 4});
  // Face 2 is selected and LastPickedFace, so it is the source now and face 0 receives its
  // coordinates.
  o.LastPickedFace = 2;
  CopyMapping(o);
  EXPECT_EQ(Corners(o.face_array[0][0]), (std::array<int, 6>{9, 8, 7, 6, 5, 4}));
  // With face 2 deselected the source is face 0 again, which now holds what it took from face 2.
  o.SelectionFlags[2] = 0;
  SetCorners(o.face_array[0][1], {3, 3, 3, 3, 3, 3});
  CopyMapping(o);
  EXPECT_EQ(Corners(o.face_array[0][1]), (std::array<int, 6>{9, 8, 7, 6, 5, 4})) << "from face 0 again";

  // With no selected face the copy is refused and changed stays false.
  o.SelectedFaceCount = 0;
  const FaceEditResult none = CopyMapping(o);
  EXPECT_TRUE(none.refused());
  EXPECT_FALSE(none.changed);
}

// 16-texel squares alternating from a light one at square (0, 0), so a square is light when its
// column plus row is even: (15, 0) is dark, (15, 15) light.
TEST(Checker, SquaresNumbersAndArrows) {
  const BmpPicture p = CheckerPicture();
  ASSERT_EQ(p.width, 256);
  ASSERT_EQ(p.height, 256);
  // Packed rows of 256 pixels, three bytes each in blue, green, red order, with no row padding.
  auto at = [&p](int x, int y) {
    const uint8_t* px = &p.pixels[(static_cast<size_t>(y) * 256 + x) * 3];
    return Bgr{px[0], px[1], px[2]};
  };
  const Bgr black{0, 0, 0}, white{255, 255, 255};
  struct Case {
    const char* name;
    int x, y;
    Bgr colour;
  } cases[] = {
      {"first square's corner", 0, 0, kCheckerLight},
      {"last texel of the first square", 15, 0, kCheckerLight},
      {"first texel of the second square", 16, 0, kCheckerDark},
      {"bottom right of the first square", 15, 15, kCheckerLight},
      {"first texel of the square below", 0, 16, kCheckerDark},
      {"diagonal square", 16, 16, kCheckerLight},
      {"top right square (15, 0)", 255, 0, kCheckerDark},
      {"bottom right square (15, 15)", 255, 255, kCheckerLight},
      {"square 0: top of its first 0", 2, 2, black},
      {"square 0: inside its first 0", 3, 3, kCheckerLight},
      {"square 1: top of its 1 on dark", 16 + 11, 2, white},
      {"square 1: beside the top of its 1", 16 + 10, 2, kCheckerDark},
      {"U arrow start", 3 + 1, 10, kCheckerUArrow},
      {"U arrow tip", 12, 10, kCheckerUArrow},
      {"U arrow head", 10, 8, kCheckerUArrow},
      {"V arrow tip", 3, 14, kCheckerVArrow},
      {"V arrow head", 5, 12, kCheckerVArrow},
      {"common point is V's", 3, 10, kCheckerVArrow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(at(c.x, c.y), c.colour);
  }
}

// FillChecker replaces slot 1's 8 by 8 image with the 256 by 256 checker, the same bytes
// CheckerPicture returns.
TEST(Checker, FillsTheCurrentSlotOrIsRefused) {
  EditScene s;
  s.Texture(1, 8, 8, true);
  s.maps.texture_count = 2;
  const BitmapLoadResult r = FillChecker(s.maps);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(s.maps.texture_width[1], 256);
  EXPECT_EQ(s.maps.texture_height[1], 256);
  EXPECT_EQ(s.maps.texture_kind[1], kTextureImage);
  EXPECT_EQ(s.maps.pixel_data[1], CheckerPicture().pixels);

  // A project with no texture slot is refused with a message naming slot 0 and the count 0.
  EditScene empty;
  const BitmapLoadResult refused = FillChecker(empty.maps);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.error, "there is no texture slot 0 (the project has 0 textures)");
}

// Face 0's triangle (2, 2), (12, 2), (2, 12) on the 16 by 16 slot gives edges along row 2, column
// 2 and the diagonal through (7, 7); face 2 belongs to slot 1 and face 3 is flat, so neither
// appears.
TEST(UvLayout, OutlinesLieOnTheFacesEdgesOverTheImage) {
  EditScene s;
  s.AddFace({}, {}, {});
  s.AddFace({}, {}, {});
  s.AddFace({}, {}, {});
  s.AddFace({}, {}, {});
  s.Commit();
  auto textured = [&s](int i, int slot, std::array<int, 6> uv) {
    SetCorners(s.face(i), uv);
    s.face(i)[kTextureSlot] = static_cast<int16_t>(slot);
    s.face(i)[kShadingKind] = kShadeTextured;
  };
  textured(0, 0, {2, 2, 12, 2, 2, 12});
  textured(1, 0, {-1, 14, -1, 14, 3, 14});  // wraps: from column 15 round to column 3 on row 14
  textured(2, 1, {5, 5, 9, 9, 5, 9});        // another slot
  SetCorners(s.face(3), {0, 8, 15, 8, 0, 8});  // flat: not mapped
  // The selected face is outlined in kLayoutSelectedEdge rather than kLayoutEdge.
  s.Select(1);
  s.Texture(1, 16, 16);
  // Where no edge is drawn the layout shows slot 0's grey texels (128, 128, 128).
  s.Texture(0, 16, 16);  // grey, current

  UvLayout layout;
  std::string error;
  ASSERT_TRUE(DrawUvLayout(s.maps, s.objects, 0, 0, layout, error)) << error;
  ASSERT_EQ(layout.width, 16);
  const Rgb8 grey{128, 128, 128};
  struct Case {
    const char* name;
    int x, y;
    Rgb8 colour;
  } cases[] = {
      {"corner 0", 2, 2, kLayoutEdge},
      {"top edge", 7, 2, kLayoutEdge},
      {"corner 1", 12, 2, kLayoutEdge},
      {"left edge", 2, 9, kLayoutEdge},
      {"the diagonal's middle", 7, 7, kLayoutEdge},
      {"inside the face", 4, 4, grey},
      {"just outside the diagonal", 9, 9, grey},
      {"selected face, wrapped to the last column", 15, 14, kLayoutSelectedEdge},
      {"selected face, wrapped to the first columns", 0, 14, kLayoutSelectedEdge},
      {"selected face's end", 3, 14, kLayoutSelectedEdge},
      {"beyond the selected face's end", 4, 14, grey},
      {"another slot's face", 5, 7, grey},
      {"a flat face", 8, 8, grey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(layout.At(c.x, c.y), c.colour);
  }
}

// One PNG is written, then two failures must name the file and the cause and create nothing.
TEST(UvLayout, WritesAPngOrSaysWhy) {
  EditScene s;
  s.AddFace({}, {}, {});
  s.Commit();
  s.Texture(0, 32, 8);
  s.maps.texture_count = 2;  // slot 1 has no image
  kyr::testing::TempDir dir;
  std::string error;
  ASSERT_TRUE(WriteUvLayout(dir / "layout.png", s.maps, s.objects, 0, 0, error)) << error;
  std::vector<uint8_t> png;
  ASSERT_TRUE(ReadWholeFile(dir / "layout.png", png, error)) << error;
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(std::vector<uint8_t>(png.begin(), png.begin() + 8),
            (std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
  // The 8-byte signature is followed by IHDR's 4-byte length and 4-byte type, so width is bytes 16
  // to 19 and height 20 to 23, big-endian; 32 and 8 fit in the low bytes.
  EXPECT_EQ(png[19], 32);  // IHDR width, big-endian
  EXPECT_EQ(png[23], 8);   // height

  // Slot 1 exists (texture_count 2) but has no image; slot 5 is beyond the count.
  EXPECT_FALSE(WriteUvLayout(dir / "none.png", s.maps, s.objects, 0, 1, error));
  EXPECT_EQ(error, dir / "none.png" + ": texture 1 has no image: there is no layout to draw");
  EXPECT_FALSE(WriteUvLayout(dir / "none.png", s.maps, s.objects, 0, 5, error));
  EXPECT_EQ(error, dir / "none.png" + ": there is no texture slot 5 (the project has 2)");
  // Neither failed call left a file behind.
  EXPECT_EQ(kyr::testing::ListDir(dir.path()), std::vector<std::string>{"layout.png"});
}
