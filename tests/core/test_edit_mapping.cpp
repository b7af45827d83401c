// Texture mapping of the selected faces (planar, spherical, cylindrical), environment mapping, and
// the material view's corner handles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>

#include "edit/handles.h"
#include "edit/mapping.h"
#include "render/render_view.h"
#include "test_edit_scene.h"

using namespace kyr;
using kyr::testing::Drawn;
using kyr::testing::EditScene;

namespace {

using MappingEdit = std::function<FaceEditResult(const mapping_lib&, object_lib&)>;

struct NamedMapping {
  const char* name;
  MappingEdit apply;
};
const NamedMapping kMappings[] = {
    {"planar", ApplyPlanarMapping},
    {"spherical", ApplySphericalMapping},
    {"cylindrical", ApplyCylindricalMapping},
};

// Corner k's texture coordinates lie two words apart per corner, u at kU0 + 2k and v at kV0 + 2k;
// the message names the corner because each face has three.
void ExpectCorner(const Face& f, int k, int u, int v) {
  EXPECT_EQ(f[kU0 + 2 * k], u) << "u of corner " << k;
  EXPECT_EQ(f[kV0 + 2 * k], v) << "v of corner " << k;
}

}  // namespace

// Each corner is expected at u = x − (200 − W/2), v = y − (200 − H/2), using integer division, so
// the view centre 200 lands on the slot's middle texel. For the frame corner case, 72 − (200 −
// 128) = 0 and 136 − (200 − 64) = 0.
TEST(PlanarMapping, CornersTakeTheTexelUnderTheirScreenPosition) {
  struct Case {
    const char* name;
    int w, h;
    int x, y;  // screen position of corner 0
    int u, v;
  } cases[] = {
      {"view centre on a 256 by 128 slot", 256, 128, 200, 200, 128, 64},
      {"frame corner on a 256 by 128 slot", 256, 128, 72, 136, 0, 0},
      {"odd width 255: W/2 is 127", 255, 128, 200, 200, 127, 64},
      {"odd width 255: frame starts at column 73", 255, 128, 73, 136, 0, 0},
      {"outside the frame: stored as computed", 256, 128, 10, 300, -62, 164},
      {"16-bit wrap", 1, 1, -32768, 200, 32568, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditScene s;
    // The face is expected to take slot 3, the slot filled here, and the slot's width and height
    // set the offsets.
    s.Texture(3, c.w, c.h);
    s.AddFace({c.x, c.y}, {200, 200}, {201, 202});
    s.Commit();
    s.Select(0);
    const FaceEditResult r = ApplyPlanarMapping(s.maps, s.objects);
    EXPECT_FALSE(r.refused());
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.faces, 1);
    const Face& f = s.face(0);
    // In the wrap case W/2 is 0, so u = −32768 − 200 = −32968, which the 16-bit word holds as
    // −32968 + 65536 = 32568. Outside the frame, 10 − 72 = −62 is stored without clamping.
    ExpectCorner(f, 0, c.u, c.v);
    // Corners 1 and 2 sit at screen (200, 200) and (201, 202), so on the 256 by 128 slot they get
    // (128, 64) and (129, 66).
    ExpectCorner(f, 1, 200 - (200 - c.w / 2), 200 - (200 - c.h / 2));
    ExpectCorner(f, 2, 201 - (200 - c.w / 2), 202 - (200 - c.h / 2));
    EXPECT_EQ(f[kTextureSlot], 3);
    EXPECT_EQ(f[kShadingKind], kShadeTextured);
  }
}

// The expected v is 128 + asin(ny / 128) × 81.5, with the argument held within −1 … 1 and the
// product truncated toward zero. Up gives 128 + 117 = 245 and down gives 128 − 117 = 11. For ny
// 129, asin(1) × 81.5 ≈ 128.02, so v is 256.
TEST(SphericalMapping, CornersTakeTheirRotatedNormals) {
  struct Case {
    const char* name;
    int nx, ny, nz;
    int u, v;
  } cases[] = {
      {"facing the viewer", 0, 0, 127, 128, 128},
      {"pointing right", 127, 0, 0, 255, 128},
      {"pointing left", -127, 0, 0, 1, 128},
      {"up: asin(127/128) × 81.5 = 117.8", 0, 127, 0, 128, 245},
      {"down", 0, -127, 0, 128, 11},
      {"rotation lengthened ny to 129: clamped to asin(1)", 0, 129, 0, 128, 256},
      {"ny −130: clamped to asin(−1)", 0, -130, 0, 128, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditScene s;
    s.Texture(0, 64, 32);  // the coordinates do not depend on the slot's size
    // Only corner 0's normal varies. Corners 1 and 2 face the viewer with nz 127 and are expected
    // at the middle texel (128, 128) in every case.
    s.AddFace({100, 100, c.nx, c.ny, c.nz}, {0, 0, 0, 0, 127}, {0, 0, 0, 0, 127});
    s.Commit();
    s.Select(0);
    const FaceEditResult r = ApplySphericalMapping(s.maps, s.objects);
    EXPECT_TRUE(r.changed);
    ExpectCorner(s.face(0), 0, c.u, c.v);
    ExpectCorner(s.face(0), 1, 128, 128);
    EXPECT_EQ(s.face(0)[kShadingKind], kShadeTextured);
  }
}

// With a masked slot, every mapping sets the flag to 1. Without a mask, planar and cylindrical
// write 0, while spherical leaves the flag as it was.
TEST(TextureMapping, TransparencyFlagFollowsTheMask) {
  struct Case {
    const char* name;
    bool masked;
    int16_t flag_before;
    int planar, spherical, cylindrical;
  } cases[] = {
      {"slot without mask, face transparent", false, 1, 0, 1, 0},
      {"slot without mask, face opaque", false, 0, 0, 0, 0},
      {"slot with mask, face opaque", true, 0, 1, 1, 1},
  };
  for (const Case& c : cases) {
    // want is indexed like kMappings, so want[m] belongs to kMappings[m].
    const int want[3] = {c.planar, c.spherical, c.cylindrical};
    for (int m = 0; m < 3; ++m) {
      SCOPED_TRACE(std::string(c.name) + ", " + kMappings[m].name);
      EditScene s;
      s.Texture(1, 32, 32, c.masked);
      s.AddFace({}, {}, {});
      s.Commit();
      // The flag is written after Commit, straight into the committed face, so the mapping reads
      // this value rather than the one AddFace gave.
      s.face(0)[kTransparent] = c.flag_before;
      s.Select(0);
      kMappings[m].apply(s.maps, s.objects);
      EXPECT_EQ(s.face(0)[kTransparent], want[m]);
    }
  }
}

// Slot 2 lies inside texture_count and slot 300 lies past it. Both must be refused with a message
// naming the slot, with no face counted and face 0 left byte for byte as it was.
TEST(TextureMapping, EmptySlotIsRefusedAndChangesNoFace) {
  for (const NamedMapping& m : kMappings) {
    for (int slot : {2, 300}) {
      SCOPED_TRACE(std::string(m.name) + ", slot " + std::to_string(slot));
      EditScene s;
      s.Texture(0, 16, 16);
      s.maps.texture_count = 3;  // slot 2 exists but holds no image
      s.maps.current_texture = slot;
      s.AddFace({10, 10}, {20, 20}, {30, 10});
      s.Commit();
      s.Select(0);
      const FaceArray before = s.objects.face_array[0];
      const FaceEditResult r = m.apply(s.maps, s.objects);
      EXPECT_TRUE(r.refused());
      EXPECT_NE(r.message.find(std::to_string(slot)), std::string::npos) << r.message;
      EXPECT_FALSE(r.changed);
      EXPECT_EQ(r.faces, 0);
      EXPECT_EQ(std::memcmp(before.data(), s.objects.face_array[0].data(), sizeof(Face)), 0);
    }
  }
}

TEST(TextureMapping, OnlySelectedReadableFacesChange) {
  for (const NamedMapping& m : kMappings) {
    SCOPED_TRACE(m.name);
    EditScene s;
    s.Texture(0, 64, 64);
    s.AddFace({10, 10, 50, 0, -100}, {20, 20}, {30, 10});
    s.AddFace({40, 40}, {50, 50}, {60, 40});
    s.AddFace({70, 70}, {80, 80}, {90, 70});
    s.Commit();
    s.face(2)[kCorner2] = 9;  // names a vertex the object does not have
    // Faces 1 and 2 are selected, but face 2 cannot be read, so r.faces counts face 1 alone.
    s.Select(1);
    s.Select(2);

    FaceArray before = s.objects.face_array[0];
    FaceEditResult r = m.apply(s.maps, s.objects);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.faces, 1);
    EXPECT_EQ(std::memcmp(&before[0], &s.face(0), sizeof(Face)), 0) << "face 0 is not selected";
    EXPECT_EQ(s.face(1)[kShadingKind], kShadeTextured);
    EXPECT_EQ(std::memcmp(&before[2], &s.face(2), sizeof(Face)), 0) << "face 2 cannot be read";

    // The same mapping again writes the same words: nothing changed.
    r = m.apply(s.maps, s.objects);
    // faces still counts the one face mapped, while changed is false because no word took a new
    // value.
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(r.faces, 1);

    // No face selected: nothing changes, nothing is refused.
    s.objects.SelectionFlags.fill(0);
    before = s.objects.face_array[0];
    r = m.apply(s.maps, s.objects);
    EXPECT_FALSE(r.refused());
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(r.faces, 0);
    // One memcmp from data() covers all three faces of object 0.
    EXPECT_EQ(std::memcmp(before.data(), s.objects.face_array[0].data(), 3 * sizeof(Face)), 0);
  }
}

// The expected u is (θ + π) × W / (2π), with θ = atan2(nx, −nz). For example, the normal (127, 0,
// 0) gives θ = π/2 and u = 128 + 64 = 192. v spreads from the topmost to the bottommost mapped row
// over 0 … H − 1.
TEST(CylindricalMapping, AngleRoundTheVerticalAxisAndRowBetweenTopAndBottom) {
  EditScene s;
  // A height of 65 makes H − 1 = 64, the scale in the v formula: y 300 gives (300 − 100) × 64 /
  // 200 = 64, and y 150 gives 16.
  s.Texture(4, 256, 65);
  // Rows 100 … 300 are the top and bottom of the mapped corners: v = (y − 100) × 64 / 200.
  s.AddFace({0, 100, 0, 0, -127}, {0, 300, 127, 0, 0}, {0, 150, -127, 0, 0});
  // All of face 1's corners sit on row 200, between face 0's top and bottom rows, so each is
  // expected at v = 100 × 64 / 200 = 32.
  s.AddFace({0, 200, 0, 0, 127}, {0, 200, 90, 0, -90}, {0, 200, 0, 127, 0});
  s.Commit();
  s.SelectAll();
  const FaceEditResult r = ApplyCylindricalMapping(s.maps, s.objects);
  EXPECT_EQ(r.faces, 2);
  ExpectCorner(s.face(0), 0, 128, 0);    // facing the viewer: the middle column
  ExpectCorner(s.face(0), 1, 192, 64);   // θ = π/2
  ExpectCorner(s.face(0), 2, 64, 16);    // θ = −π/2
  // Face 1: straight behind (θ = π gives W, kept at W − 1), θ = π/4 (160), and a normal along the
  // axis (θ = 0, 128); 255 − 128 is not more than W/2, so no corner moves.
  ExpectCorner(s.face(1), 0, 255, 32);
  ExpectCorner(s.face(1), 1, 160, 32);
  ExpectCorner(s.face(1), 2, 128, 32);
  EXPECT_EQ(s.face(0)[kTextureSlot], 4);
  EXPECT_EQ(s.face(0)[kShadingKind], kShadeTextured);
}

// When a face's corners spread over more than W/2, the low corner is expected to be moved up by W.
// The face's u run then continues past the right edge instead of spanning the whole image.
TEST(CylindricalMapping, FaceAcrossTheSeamRunsPastTheRightEdge) {
  EditScene s;
  s.Texture(0, 256, 16);
  // Behind the object: nx −20 (u ≈ 6), nx +20 (u ≈ 249), and one at the seam (u = 255).
  s.AddFace({0, 0, -20, 0, 125}, {0, 0, 20, 0, 125}, {0, 0, 0, 0, 127});
  s.Commit();
  s.SelectAll();
  ApplyCylindricalMapping(s.maps, s.objects);
  // θ is for the corner with nx +20; the corner with nx −20 mirrors it at −θ, hence −theta in low.
  const double theta = std::atan2(20.0, -125.0);
  const int low = static_cast<int>((-theta + M_PI) * 256 / (2 * M_PI));
  const int high = static_cast<int>((theta + M_PI) * 256 / (2 * M_PI));
  // About 6 + 256 = 262: this corner moved past the right edge, while 249 and 255 stay where they
  // were, since 255 − 6 exceeds 128.
  EXPECT_EQ(s.face(0)[kU0], low + 256);
  EXPECT_EQ(s.face(0)[kU1], high);
  EXPECT_EQ(s.face(0)[kU2], 255);
  // All corners are on row 0, so top equals bottom and every v is expected to be 0.
  for (int w : {kV0, kV1, kV2}) EXPECT_EQ(s.face(0)[w], 0) << "all on one row";
}

TEST(CylindricalMapping, RenderedCylinderRunsOnceRoundWithoutSmearedFaces) {
  // An open tube of 16 segments round the Y axis, radius 80, from y = −60 to 60, its vertex
  // normals pointing at the axis (as the negated average of outward face normals does), its
  // view from a render.
  constexpr int kSegments = 16;
  kyr::testing::Scene scene;
  for (int j = 0; j < kSegments; ++j) {
    const double phi = 2 * M_PI * j / kSegments;
    const int x = static_cast<int>(std::lround(80 * std::sin(phi)));
    const int z = static_cast<int>(std::lround(80 * std::cos(phi)));
    // Normals point at the axis: at φ = 0 the vertex sits at z = 80 and its normal is (0, 0,
    // −127).
    const int nx = static_cast<int>(-127 * std::sin(phi));
    const int nz = static_cast<int>(-127 * std::cos(phi));
    scene.Vertex(x, 60, z, nx, 0, nz);   // 2j: top ring
    scene.Vertex(x, -60, z, nx, 0, nz);  // 2j + 1: bottom ring
  }
  for (int j = 0; j < kSegments; ++j) {
    const int t0 = 2 * j, b0 = 2 * j + 1;
    // Segment j joins j + 1 modulo 16, so the last pair of faces closes back onto vertices 0 and
    // 1, and some pair must cross the seam.
    const int t1 = 2 * ((j + 1) % kSegments), b1 = t1 + 1;
    scene.AddFace(t0, b0, b1);
    scene.AddFace(t0, b1, t1);
  }
  scene.Commit();
  object_lib& objects = scene.objects;
  scene.Texture(0, 256, 128, [](int, int) { return std::array<uint8_t, 3>{1, 2, 3}; });
  ViewControls view;
  view.ay = 10;  // turned a little, so the seam falls between two vertices
  // The draw list is built before mapping because the tube's view comes from a render.
  BuildViewDrawList(objects, view);

  for (int i = 0; i < objects.face_count[0]; ++i) objects.SelectionFlags[i] = 1;
  const FaceEditResult r = ApplyCylindricalMapping(scene.maps, objects);
  ASSERT_EQ(r.faces, 2 * kSegments);

  std::map<int, int> u_of_vertex;  // u of each vertex, into 0 … 255
  int v_min = 1000, v_max = -1000;
  int past_right_edge = 0;  // corners of the faces that cross the seam
  for (int i = 0; i < objects.face_count[0]; ++i) {
    const Face& f = objects.face_array[0][i];
    int lo = 1 << 20, hi = -(1 << 20);
    for (int k = 0; k < 3; ++k) {
      const int u = f[kU0 + 2 * k];
      lo = std::min(lo, u);
      hi = std::max(hi, u);
      EXPECT_GE(u, 0);
      // Corners can be shifted past the right edge by at most one width, so u must stay within 0 …
      // 511.
      EXPECT_LT(u, 512);
      if (u >= 256) ++past_right_edge;
      // Folding by 256 undoes the seam shift, so a vertex shared by several faces records one
      // value however often it is overwritten.
      u_of_vertex[f.corner(k)] = u % 256;
      v_min = std::min<int>(v_min, f[kV0 + 2 * k]);
      v_max = std::max<int>(v_max, f[kV0 + 2 * k]);
    }
    // A segment covers 256 / 16 = 16 columns, and 18 allows for truncation. A face spread across
    // the seam would instead show a difference near 256.
    EXPECT_LE(hi - lo, 256 / kSegments + 2) << "face " << i << " is smeared across the image";
  }
  EXPECT_GT(past_right_edge, 0) << "some face crosses the seam";
  EXPECT_EQ(v_min, 0);
  // Rows y = 60 and y = −60 are the top and bottom, so v spans 0 … H − 1 = 127.
  EXPECT_EQ(v_max, 127);
  // Walking round the ring, u goes one way in steps of about 256 / 16 and wraps exactly once.
  int total = 0, wraps = 0;
  for (int j = 0; j < kSegments; ++j) {
    const int here = u_of_vertex[2 * j], next = u_of_vertex[2 * ((j + 1) % kSegments)];
    int step = here - next;  // u falls as the angle φ rises
    // A negative step means the walk crossed the seam; adding 256 gives the true step, and the
    // crossing is counted.
    if (step < 0) {
      step += 256;
      ++wraps;
    }
    EXPECT_NEAR(step, 256 / kSegments, 2) << "between vertices " << 2 * j << " and next";
    total += step;
    EXPECT_EQ(u_of_vertex[2 * j + 1], u_of_vertex[2 * j]) << "top and bottom share their angle";
  }
  // Steps round a closed ring must add up to a multiple of 256. Exactly 256 with one wrap means u
  // runs round once.
  EXPECT_EQ(total, 256);
  EXPECT_EQ(wraps, 1);
}

// Applying sets kEnvSlot to the filled slot 5 and kEnvOn to 1. Removing needs no slot and clears
// both words. Neither touches the shading kind, and repeating either reports no change.
TEST(EnvironmentMapping, ApplySetsSlotAndFlagRemoveClearsThem) {
  EditScene s;
  s.Texture(5, 256, 256);
  s.AddFace({}, {}, {});
  s.AddFace({}, {}, {});
  s.Commit();
  s.face(0)[kShadingKind] = kShadeCorners;
  s.Select(0);

  FaceEditResult r = ApplyEnvironmentMapping(s.maps, s.objects);
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(r.faces, 1);
  EXPECT_EQ(s.face(0)[kEnvSlot], 5);
  EXPECT_EQ(s.face(0)[kEnvOn], 1);
  EXPECT_EQ(s.face(0)[kShadingKind], kShadeCorners);
  EXPECT_EQ(s.face(1)[kEnvOn], 0) << "not selected";
  EXPECT_FALSE(ApplyEnvironmentMapping(s.maps, s.objects).changed);

  r = RemoveEnvironmentMapping(s.objects);
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(s.face(0)[kEnvSlot], 0);
  EXPECT_EQ(s.face(0)[kEnvOn], 0);
  EXPECT_EQ(s.face(0)[kShadingKind], kShadeCorners);
  EXPECT_FALSE(RemoveEnvironmentMapping(s.objects).changed);

  s.objects.SelectionFlags.fill(0);
  r = ApplyEnvironmentMapping(s.maps, s.objects);
  EXPECT_FALSE(r.changed);
  EXPECT_EQ(r.faces, 0);
}

// The expected centre is x = (u − 1) mod w and y = (v − 1) mod h as non-negative remainders,
// doubled when zoomed. For example, −6 mod 64 = 58, −65 mod 64 = 63, and for the largest u, 32766
// mod 256 = 254.
TEST(Handles, CentreWrapsIntoTheImage) {
  struct Case {
    const char* name;
    int u, v, w, h;
    bool zoomed;
    int x, y;
  } cases[] = {
      {"u = 0 on a 64-wide image stands at x = 63", 0, 0, 64, 64, false, 63, 63},
      {"one texel left of and above (u, v)", 10, 20, 64, 64, false, 9, 19},
      {"past the right edge", 65, 70, 64, 64, false, 0, 5},
      {"negative coordinates", -5, -64, 64, 64, false, 58, 63},
      {"width 100: 149 mod 100, not 149 AND 99 (= 1)", 150, 7, 100, 60, false, 49, 6},
      {"height 60: −1 mod 60", 1, 0, 100, 60, false, 0, 59},
      {"zoomed: twice the texel position", 10, 20, 64, 64, true, 18, 38},
      {"zoomed and wrapped", 0, 0, 100, 60, true, 198, 118},
      {"largest u", 32767, -32768, 256, 256, false, 254, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HandleCentre(c.u, c.v, c.w, c.h, c.zoomed), (HandlePoint{c.x, c.y}));
  }
}

// top_left is expected at the centre minus 2 on each axis, held within 0 … size − 5, where size is
// the width or height (doubled when zoomed). On a 64 by 32 image, the centre (63, 4) gives (59,
// 2).
TEST(Handles, PlacedOnTheLastSelectedFace) {
  EditScene s;
  s.AddFace({}, {}, {});
  s.AddFace({}, {}, {});
  s.Commit();
  Face& f = s.face(1);
  // Corner 1 at u 0 and corner 2 at u 64 both wrap to 63; corner 2's v 64 gives 63 mod 32 = 31.
  f[kU0] = 11, f[kV0] = 21, f[kU1] = 0, f[kV1] = 5, f[kU2] = 64, f[kV2] = 64;
  s.objects.LastSelectedFace = 1;

  HandlePlacement p = PlaceHandles(s.objects, 64, 32, false);
  ASSERT_TRUE(p.shown);
  EXPECT_EQ(p.centre[0], (HandlePoint{10, 20}));
  EXPECT_EQ(p.centre[1], (HandlePoint{63, 4}));
  EXPECT_EQ(p.centre[2], (HandlePoint{63, 31}));
  EXPECT_EQ(p.top_left[0], (HandlePoint{8, 18}));
  // At the right and bottom edges the square leans inwards, drawn whole; its centre stays.
  EXPECT_EQ(p.top_left[1], (HandlePoint{59, 2}));
  EXPECT_EQ(p.top_left[2], (HandlePoint{59, 27}));

  // Zoomed, the image counts as 128 by 64: corner 2's centre (63, 31) doubles to (126, 62), and
  // its square is held at (128 − 5, 64 − 5) = (123, 59).
  p = PlaceHandles(s.objects, 64, 32, true);
  EXPECT_EQ(p.centre[0], (HandlePoint{20, 40}));
  EXPECT_EQ(p.top_left[0], (HandlePoint{18, 38}));
  EXPECT_EQ(p.centre[2], (HandlePoint{126, 62}));
  EXPECT_EQ(p.top_left[2], (HandlePoint{123, 59}));

  // At the left and top edges too, and on a picture smaller than a handle.
  f[kU0] = 1, f[kV0] = 1;
  p = PlaceHandles(s.objects, 64, 32, false);
  EXPECT_EQ(p.centre[0], (HandlePoint{0, 0}));
  EXPECT_EQ(p.top_left[0], (HandlePoint{0, 0}));
  // On a 3 by 2 picture, size − 5 is negative, and the lower bound 0 is expected to win.
  p = PlaceHandles(s.objects, 3, 2, false);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(p.top_left[k], (HandlePoint{0, 0})) << k;

  // Handles are not shown for a zero-sized image, for a LastSelectedFace past the face count, or
  // for −1.
  EXPECT_FALSE(PlaceHandles(s.objects, 0, 0, false).shown) << "empty slot";
  s.objects.LastSelectedFace = 2;
  EXPECT_FALSE(PlaceHandles(s.objects, 64, 32, false).shown) << "no face 2";
  s.objects.LastSelectedFace = -1;
  EXPECT_FALSE(PlaceHandles(s.objects, 64, 32, false).shown);
}

// The drag adds dx and dy to corner handle − 1. When zoomed, they are first halved with truncating
// division, so 7, −3 become 3, −1, and 1, −1 become 0, 0, which reports no change. Sums wrap in 16
// bits: 32767 + 1 gives −32768.
TEST(Handles, DragAddsTheDistanceToTheCorner) {
  struct Case {
    const char* name;
    int handle, dx, dy;
    bool zoomed;
    int u_before, v_before;
    int u, v;
    bool changed;
  } cases[] = {
      {"handle 1 three right, one up", 1, 3, -1, false, 40, 50, 43, 49, true},
      {"handle 3 moves corner 2", 3, -7, 12, false, 40, 50, 33, 62, true},
      {"zoomed: half the distance", 2, 7, -3, true, 40, 50, 43, 49, true},
      {"zoomed: one pixel is no texel", 1, 1, -1, true, 40, 50, 40, 50, false},
      {"no distance", 2, 0, 0, false, 40, 50, 40, 50, false},
      {"16-bit wrap", 1, 1, -1, false, 32767, -32768, -32768, 32767, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditScene s;
    s.AddFace({}, {}, {});
    s.AddFace({}, {}, {});
    s.Commit();
    s.objects.LastSelectedFace = 1;
    const int k = c.handle - 1;
    s.face(1)[kU0 + 2 * k] = static_cast<int16_t>(c.u_before);
    s.face(1)[kV0 + 2 * k] = static_cast<int16_t>(c.v_before);
    const Face before = s.face(1);
    const EditResult r = DragHandle(s.objects, c.handle, c.dx, c.dy, c.zoomed);
    EXPECT_FALSE(r.refused());
    EXPECT_EQ(r.changed, c.changed);
    EXPECT_EQ(s.face(1)[kU0 + 2 * k], c.u);
    EXPECT_EQ(s.face(1)[kV0 + 2 * k], c.v);
    // Every word except the dragged corner's u and v must keep its value.
    for (int w = 0; w < kFaceWords; ++w) {
      if (w != kU0 + 2 * k && w != kV0 + 2 * k) {
        EXPECT_EQ(s.face(1)[w], before[w]) << "word " << w;
      }
    }
  }
}

TEST(Handles, DraggedHandleStaysOnItsTexel) {
  // A 100 by 60 image (not powers of two), shown plain and zoomed: after the drag the handle
  // stands where the pointer let go, wrapped into the image.
  for (bool zoomed : {false, true}) {
    SCOPED_TRACE(zoomed ? "zoomed" : "plain");
    EditScene s;
    s.AddFace({}, {}, {});
    s.Commit();
    // From u 97, v 30, the handle stands at (96, 29). A drag of 5, −2 texels stores 102, 28
    // without wrapping, and the handle then stands at (101 mod 100, 27) = (1, 27), scaled when
    // zoomed.
    s.face(0)[kU0] = 97, s.face(0)[kV0] = 30;
    const int scale = zoomed ? 2 : 1;
    const HandlePoint was = PlaceHandles(s.objects, 100, 60, zoomed).centre[0];
    EXPECT_EQ(was, (HandlePoint{96 * scale, 29 * scale}));
    DragHandle(s.objects, 1, 5 * scale, -2 * scale, zoomed);
    EXPECT_EQ(s.face(0)[kU0], 102);
    EXPECT_EQ(s.face(0)[kV0], 28);
    EXPECT_EQ(PlaceHandles(s.objects, 100, 60, zoomed).centre[0], (HandlePoint{1 * scale, 27 * scale}));
  }
}

// Handles 0 and 4 lie outside 1 … 3, and LastSelectedFace 1 names no face of this one-face object.
// Each drag must be refused and leave face 0 unchanged.
TEST(Handles, DragIsRefusedWithoutAFaceOrHandle) {
  EditScene s;
  s.AddFace({}, {}, {});
  s.Commit();
  const Face before = s.face(0);
  for (int handle : {0, 4}) {
    const EditResult r = DragHandle(s.objects, handle, 3, -1, false);
    EXPECT_TRUE(r.refused());
    EXPECT_FALSE(r.changed);
  }
  s.objects.LastSelectedFace = 1;
  EXPECT_TRUE(DragHandle(s.objects, 1, 3, -1, false).refused());
  EXPECT_EQ(std::memcmp(&before, &s.face(0), sizeof(Face)), 0);
}
