// The render driver: rotation and projection, culling and depth order, the two drawing modes, the
// selection display, the gradient bar and the planar frame, and faces whose data is missing.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "render/draw_list.h"
#include "render/render_view.h"
#include "render/transform.h"
#include "test_render_scene.h"
#include "test_render_sizes.h"

using namespace kyr;
using kyr::testing::NoWindow;
using kyr::testing::Scene;
using kyr::testing::ScreenView;

// Every allocation of this program is counted, so a test can show that a render makes none. Kept
// out of line: inlined into the standard containers they confuse the compiler's bounds warnings.
static std::atomic<long> g_allocations{0};
// Replaces the global allocator so that each allocation made anywhere in the test program bumps
// g_allocations atomically. The allocation tests below read the counter before and after a run of
// renders and expect no change. A zero-size request asks malloc for one byte, so a distinct block
// comes back, and a failed malloc throws std::bad_alloc as operator new must.
__attribute__((noinline)) void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Memory from the replaced operator new comes from malloc, so it has to go back through free.
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
// The sized form is replaced as well, so the standard library's sized deletes also reach free and
// not the default allocator.
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Formats the three bytes at p as "p0,p1,p2" so a pixel can be compared as a string and printed
// whole on failure. p must point at three readable bytes.
std::string Bytes(const uint8_t* p) {
  return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

}  // namespace

// Each case rotates one vertex whose normal equals its position, so both come out the same only if
// normals take the same rotation. Under the zero-angle "identity" case the position must come back
// unchanged. The "low 9 bits" case checks that angle 640 acts like 128.
TEST(RotateFrame, Examples) {
  struct Case {
    const char* name;
    int ax, ay, az;
    Vec16 in, want;
  } cases[] = {
      {"all angles 0: identity", 0, 0, 0, {10, -20, 30}, {10, -20, 30}},
      {"quarter turn about Y: SinTable[128] is 511", 0, 128, 0, {100, 0, 0}, {0, 0, 99}},
      {"511 x − 6 z = −1 shifts to −1, not 0", 0, 1, 0, {-1, 0, -85}, {-1, 0, -85}},
      {"angles use their low 9 bits", 0, 128 + 512, 0, {100, 0, 0}, {0, 0, 99}},
      // −511 × 100 / 512 = −99.8 rounds toward minus infinity.
      {"quarter turn about Z", 0, 0, 128, {100, 0, 0}, {0, -100, 0}},
      {"quarter turn about X", 128, 0, 0, {0, 100, 0}, {0, 0, -100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    // With a single vertex, the projection buffer holds its position at index 0 and its normal at
    // index 1, as read below.
    s.Vertex(c.in.x, c.in.y, c.in.z, c.in.x, c.in.y, c.in.z);  // the normal rotates alike
    s.Commit();
    ViewControls v;
    v.ax = c.ax;
    v.ay = c.ay;
    v.az = c.az;
    RotateFrame(s.objects, v);
    const Vec16 got = s.objects.projection_buffer[0];
    const Vec16 normal = s.objects.projection_buffer[1];
    EXPECT_EQ(got.x, c.want.x);
    EXPECT_EQ(got.y, c.want.y);
    EXPECT_EQ(got.z, c.want.z);
    EXPECT_EQ(normal.x, got.x);
    EXPECT_EQ(normal.y, got.y);
    EXPECT_EQ(normal.z, got.z);
  }
}

// Traced through the formula used in the full-frame test below. For "moves", zz = 28 + 100 = 128
// and e = 1 − 128/256 = 0.5. Then x = 200 + 5 − 10/0.5 = 185 and y = 200 − 7 − 20/0.5 = 153. For
// "parallel, Z at 0", zd = 0 + 1 and e = 255/256. This gives x = 200 − 256 = −56 and y = 200 −
// ⌊128.5⌋ = 72.
TEST(Projection, Examples) {
  struct Case {
    const char* name;
    bool perspective;
    int mx, my, mz;
    Vec16 in;
    int x, y, depth;
  } cases[] = {
      {"zz 0 keeps the size, x and y change sign", true, 0, 0, 0, {10, 20, 0}, 190, 180, 0},
      {"zz 128 doubles", true, 0, 0, 0, {10, 20, 128}, 180, 160, 128},
      {"zz −256 halves", true, 0, 0, 0, {10, 20, -256}, 195, 190, -256},
      {"quotients truncate toward zero", true, 0, 0, 0, {7, -7, -256}, 197, 203, -256},
      {"zz 256 uses e = 1", true, 0, 0, 0, {10, 20, 256}, 190, 180, 256},
      {"zz 255 scales by 256", true, 0, 0, 0, {10, 20, 255}, 200 - 2560, 200 - 5120, 255},
      {"results wrap in 16 bits", true, 0, 0, 0, {200, 0, 255}, 14336 + 200, 200, 255},
      {"zz > 256 mirrors", true, 0, 0, 0, {10, 20, 512}, 210, 220, 512},
      {"moves", true, 5, -7, 100, {10, 20, 28}, 185, 153, 128},
      {"parallel, Z at 255: e = 1", false, 0, 0, 255, {10, 20, 0}, 190, 180, 255},
      {"parallel, Z at 256: mirrored, scaled by 256",
       false,
       0,
       0,
       256,
       {10, 20, 0},
       2760,
       5320,
       256},
      {"parallel, Z at −1: e = 1", false, 0, 0, -1, {10, 20, 5}, 190, 180, 4},
      {"parallel, Z at 0: e = 255/256", false, 0, 0, 0, {255, 128, 9}, -56, 72, 9},
      {"parallel, Z at −256", false, 3, 4, -256, {10, 20, 0}, 198, 194, -256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    s.Vertex(c.in.x, c.in.y, c.in.z);
    s.Commit();
    ViewControls v;
    v.perspective = c.perspective;
    v.move_x = c.mx;
    v.move_y = c.my;
    v.move_z = c.mz;
    // Only the position is projected here. The case depth is the vertex z plus move_z, for example
    // 5 + (−1) = 4 for "parallel, Z at −1".
    TransformFrame(s.objects, v);
    const Vec16 got = s.objects.projection_buffer[0];
    EXPECT_EQ(got.x, c.x);
    EXPECT_EQ(got.y, c.y);
    EXPECT_EQ(got.z, c.depth);
  }
}

// A full frame of vertices at and near the 16-bit limits, every angle and both projections: each
// triple is what the formulas give, worked out here one vertex at a time in 64-bit arithmetic.
// (The loops over many vertices run on the vector units where the processor has them; a frame of
// one vertex never reaches them.)
TEST(Projection, EveryVertexOfAFullFrameFollowsTheFormulas) {
  // Keeps only the low 16 bits as a signed value, mirroring the 16-bit wrap the expected results
  // include.
  auto low16 = [](int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF)); };
  // Divides by 512 rounding toward minus infinity, the same as an arithmetic shift right by 9,
  // without shifting a negative value. For example, −1 becomes −((1 + 511)/512) = −1.
  auto shr9 = [](int64_t v) { return v >= 0 ? v / 512 : -((-v + 511) / 512); };
  // A fixed seed for this linear congruential generator makes every run test the same frames. next
  // gives a value in [lo, hi] taken from the bits above the lowest eight.
  uint32_t seed = 12345;
  auto next = [&](int lo, int hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + static_cast<int>((seed >> 8) % static_cast<uint32_t>(hi - lo + 1));
  };
  for (int round = 0; round < 12; ++round) {
    Scene s;
    for (int i = 0; i < kMaxVertices; ++i) {
      // Every third vertex may use the whole 16-bit range, while the others stay within ±300.
      // Every seventh vertex takes each coordinate from the extremes −32768, 32767, 0 and −1.
      const int edge = i % 3 == 0 ? 32767 : 300;
      const int special[4] = {-32768, 32767, 0, -1};
      auto coordinate = [&] { return i % 7 == 0 ? special[next(0, 3)] : next(-edge, edge); };
      const int x = coordinate(), y = coordinate(), z = coordinate();
      s.Vertex(x, y, z, next(-32768, 32767), next(-32768, 32767), next(-32768, 32767));
    }
    s.Commit();
    ViewControls v;
    // Angles up to 1023 check that only the low 9 bits select the table entries, matching the &
    // 511 below.
    v.ax = next(0, 1023);
    v.ay = next(0, 1023);
    v.az = next(0, 1023);
    // Rounds alternate between perspective and parallel. Every third round sets move_z to 255, so
    // the parallel rounds among them (3 and 9) reach zd = 256 and the e = 0 case.
    v.perspective = round % 2 == 0;
    v.move_x = next(-300, 300);
    v.move_y = next(-300, 300);
    v.move_z = round % 3 == 0 ? 255 : next(-400, 400);
    SCOPED_TRACE("round " + std::to_string(round));
    TransformFrame(s.objects, v);

    const int64_t sx = SinTable[v.ax & 511], cx = CosTable[v.ax & 511];
    const int64_t sy = SinTable[v.ay & 511], cy = CosTable[v.ay & 511];
    const int64_t sz = SinTable[v.az & 511], cz = CosTable[v.az & 511];
    const Vec16* in = s.objects.vertex_block[0][0].data();
    // The frame's first kMaxVertices entries are positions and the next kMaxVertices are normals.
    // Both get rotated, about Y, then Z, then X, with each product shifted by 9 before the next
    // turn. Only positions are projected.
    for (int i = 0; i < 2 * kMaxVertices; ++i) {
      const int64_t x = in[i].x, y = in[i].y, z = in[i].z;
      const int64_t x1 = shr9(cy * x - sy * z), z1 = shr9(cy * z + sy * x);
      const int64_t x2 = shr9(cz * x1 + sz * y), y2 = shr9(cz * y - sz * x1);
      const int64_t y3 = shr9(cx * y2 + sx * z1), z3 = shr9(cx * z1 - sx * y2);
      int16_t want[3] = {low16(x2), low16(y3), low16(z3)};
      if (i < kMaxVertices) {
        // The perspective view divides by 1 − zz/256, while the parallel view uses the fixed
        // move_z + 1. The double result is rounded to float, and a zero divisor becomes 1. Each
        // quotient is truncated toward zero and negated, then 200 plus the move is added, wrapping
        // at 16 bits twice.
        const int64_t zz = want[2] + v.move_z;
        const int64_t zd = v.perspective ? zz : v.move_z + 1;
        float e = static_cast<float>(1.0 - static_cast<double>(zd) / 256);
        if (e == 0.0f) e = 1.0f;
        auto project = [&](int64_t c) {
          return static_cast<int64_t>(std::trunc(-static_cast<double>(c) / e));
        };
        want[0] = low16(low16(project(want[0])) + 200 + v.move_x);
        want[1] = low16(low16(project(want[1])) + 200 + v.move_y);
        want[2] = low16(zz);
      }
      // ASSERT stops at the first wrong triple, so a broken formula reports one vertex and not
      // thousands.
      const Vec16& got = s.objects.projection_buffer[i];
      ASSERT_EQ(got.x, want[0]) << "triple " << i;
      ASSERT_EQ(got.y, want[1]) << "triple " << i;
      ASSERT_EQ(got.z, want[2]) << "triple " << i;
    }
  }
}

// Every pair of low bytes, with any high bytes, in runs as long as a full frame's: the shade is
// 255 − ⌊√(nx² + ny²)⌋ of the signed low bytes.
TEST(VertexShades, EveryPairOfLowBytes) {
  // The low bytes of x and y run through all 65536 pairs. The high bytes and z vary through the
  // multiplications, so the shade must ignore them.
  std::vector<Vec16> normals;
  for (int x = 0; x < 256; ++x)
    for (int y = 0; y < 256; ++y)
      normals.push_back(Vec16{static_cast<int16_t>(x | (y * 37 & 0xFF) << 8),
                              static_cast<int16_t>(y | (x * 91 & 0xFF) << 8),
                              static_cast<int16_t>(x * y)});
  std::vector<uint8_t> shades(normals.size());
  // Normals are fed in chunks of at most kMaxVertices, the size a frame can hold, and the last
  // chunk may be shorter.
  for (size_t first = 0; first < normals.size(); first += kMaxVertices) {
    const int n = static_cast<int>(std::min<size_t>(kMaxVertices, normals.size() - first));
    VertexShades(normals.data() + first, n, shades.data() + first);
  }
  for (size_t i = 0; i < normals.size(); ++i) {
    const int nx = static_cast<int8_t>(normals[i].x & 0xFF);
    const int ny = static_cast<int8_t>(normals[i].y & 0xFF);
    // An integer square root by counting up. For (3, 4) the sum is 25, giving r = 5 and shade 250.
    // The largest case is (−128, −128): the sum is 32768, r = 181 and the shade is 74.
    int r = 0;
    while ((r + 1) * (r + 1) <= nx * nx + ny * ny) ++r;
    ASSERT_EQ(shades[i], 255 - r) << "nx " << nx << ", ny " << ny;
  }
}

TEST(IsBackFacing, Examples) {
  // Front faces are those whose corners run clockwise on screen. A zero result, from collinear or
  // coincident points, is kept as front.
  EXPECT_EQ(IsBackFacing(0, 0, 10, 0, 10, 10), 0);  // c = 100: clockwise on screen, kept
  EXPECT_EQ(IsBackFacing(0, 0, 10, 10, 10, 0), 1);  // c = −100: dropped
  EXPECT_EQ(IsBackFacing(0, 0, 5, 5, 10, 10), 0);   // collinear counts as front
  EXPECT_EQ(IsBackFacing(3, 3, 3, 3, 3, 3), 0);
}

// The key is the sum divided by 10, truncated toward zero and clamped to [−2000, 1999]. So −19
// gives −1, −20009 gives −2000 and 30000 clamps to 1999.
TEST(DepthKey, TruncatesTowardZeroAndClamps) {
  const std::pair<int, int> cases[] = {{-9, 0},         {9, 0},        {10, 1},
                                       {-10, -1},       {-19, -1},     {19999, 1999},
                                       {-20009, -2000}, {30000, 1999}, {-98304, -2000}};
  for (const auto& [sum, key] : cases) {
    SCOPED_TRACE(sum);
    EXPECT_EQ(DepthKey(sum, 0, 0), key);
  }
}

// Faces in face order with depths (z − 1, parallel view with "Move Z:" at −1) giving the keys
// 8, 2, 2, −1, 0, 0; a back face; a face naming a vertex the object does not have.
TEST(BuildDrawList, SortsFarToNearStablyAndCulls) {
  // The key comes from the sum of the three corner depths. For z = 30, each corner has depth 29,
  // the sum is 87 and the key is 8. For z = −3 the sum is −12 and the key is −1.
  Scene s;
  const int zs[] = {30, 10, 10, -3, 3, -1};
  for (int z : zs) s.ScreenTriangle(100, 100, 110, 100, 110, 110, z);
  // Corners run counter-clockwise, so this face is culled unless back faces are shown.
  s.ScreenTriangle(100, 100, 110, 110, 110, 100);  // counter-clockwise on screen
  // Vertex 99 does not exist, so this face is left out in every mode.
  s.AddFace(0, 1, 99);
  // Words 0–12 get marked in every face, along with one colour word beyond them, to show which
  // words the draw list copies.
  for (Face& f : s.faces) f[kU0] = 11, f[kShadingKind] = 1, f[kColour0] = 7;
  s.Commit();
  // A sentinel in the key word of the first draw-list entry shows that building the list leaves
  // that word alone.
  s.objects.draw_list[0][kDepthKey] = 1234;  // the draw list does not carry keys

  ViewControls v = ScreenView();
  BuildViewDrawList(s.objects, v);
  ASSERT_EQ(s.objects.draw_list_count, 6);
  // Smallest key first, and equal keys keep face order. Key −1 (face 3) comes first, then faces 4
  // and 5 with key 0, then 1 and 2 with key 2, then face 0 with key 8.
  const int order[] = {3, 4, 5, 1, 2, 0};
  const int cull_keys[] = {8, 2, 2, -1, 0, 0};
  for (int j = 0; j < 6; ++j) {
    SCOPED_TRACE(j);
    const Face& d = s.objects.draw_list[j];
    EXPECT_EQ(d[kSourceFace], order[j]);
    // Each ScreenTriangle adds three new vertices, so corner 0 of face k is vertex 3k.
    EXPECT_EQ(d[kCorner0], 3 * order[j]);
    EXPECT_EQ(d[kU0], 11);
    EXPECT_EQ(d[kShadingKind], 1);
    // The cull list stays in face order and holds the keys, while the draw list holds the sorted
    // copies.
    EXPECT_EQ(s.objects.cull_list[j][kSourceFace], j);
    EXPECT_EQ(s.objects.cull_list[j][kDepthKey], cull_keys[j]);
  }
  EXPECT_EQ(s.objects.draw_list[0][kDepthKey], 1234);
  EXPECT_EQ(s.objects.draw_list[0][kColour0], 0) << "words beyond 12 are not copied";

  v.back_faced = true;
  // The six front faces plus the counter-clockwise one.
  EXPECT_EQ(BuildViewDrawList(s.objects, v), 7) << "every face but the one naming vertex 99";
}

TEST(BuildDrawList, NothingWithoutAFrame) {
  Scene s;
  s.ScreenTriangle(100, 100, 110, 100, 110, 110);
  s.Commit();
  // Emptying the vertex block leaves an object with faces but no vertices. Filling the buffer with
  // 9 first proves that the render clears it to black.
  s.objects.vertex_block[0][0].clear();  // a frame that was added but never given vertices
  std::fill(s.objects.frame_buffer.begin(), s.objects.frame_buffer.end(), 9);
  RenderFrameBuffer(s.maps, s.objects, ScreenView());
  EXPECT_EQ(s.objects.draw_list_count, 0);
  EXPECT_EQ(std::count(s.objects.frame_buffer.begin(), s.objects.frame_buffer.end(), 0),
            kFrameBufferBytes);
  // No objects at all: the same black picture.
  Scene empty;
  // With no objects, default controls must still give zero draw entries.
  empty.objects.object_count = 0;
  RenderFrameBuffer(empty.maps, empty.objects, ViewControls{});
  EXPECT_EQ(empty.objects.draw_list_count, 0);
}

// FLAT shade = 255 − |(nx, ny)| of the corner-0 vertex normal, its x and y read as signed bytes.
TEST(DrawFlatView, ShadesFromTheFirstCornersNormal) {
  struct Case {
    int nx, ny;
    int shade;
  } cases[] = {{0, 0, 255},   {127, 0, 128}, {3, 4, 250},
               {0, -90, 165}, {200, 0, 199}, {-128, -128, 74}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.nx) + "," + std::to_string(c.ny));
    Scene s;
    const int a = s.Vertex(100, 100, 0, c.nx, c.ny, 5);
    const int b = s.Vertex(0, 100, 0, 0, 0, 127);
    const int d = s.Vertex(0, 0, 0, 0, 0, 127);
    s.AddFace(a, b, d, 1, 2, 3);  // the face's colour is ignored
    s.Commit();
    RenderFrameBuffer(s.maps, s.objects, ScreenView());
    ASSERT_EQ(s.objects.draw_list_count, 1);
    const std::string want = std::to_string(c.shade);
    EXPECT_EQ(Bytes(s.Pixel(150, 120)), want + "," + want + "," + want);
  }
}

// Each case starts from a triangle with the corner colour 1,2,3 and a 64×64 texture of 10,20,30,
// then removes or breaks one piece. Where the face's texture data is unusable, the pixel falls
// back to the face colour, and where it is usable the pixel shows the texel. "Flat transparent"
// halves 1,2,3 over black to 0,1,1, and an unknown shading kind leaves the pixel black.
TEST(DrawMappedView, FacesWithMissingDataDrawSafely) {
  const std::array<uint8_t, 3> texel{10, 20, 30};
  struct Case {
    const char* name;
    std::function<void(Scene&, Face&)> set;
    std::string want;  // the pixel inside the face
  } cases[] = {
      {"textured", [](Scene&, Face& f) { f[kShadingKind] = 1; }, "10,20,30"},
      {"empty slot", [](Scene&, Face& f) { f[kShadingKind] = 1, f[kTextureSlot] = 5; }, "1,2,3"},
      {"slot beyond the table", [](Scene&, Face& f) { f[kShadingKind] = 1, f[kTextureSlot] = 300; },
       "1,2,3"},
      {"negative slot", [](Scene&, Face& f) { f[kShadingKind] = 1, f[kTextureSlot] = -1; },
       "1,2,3"},
      {"slot without pixels after None",
       [](Scene& s, Face& f) {
         f[kShadingKind] = 1;
         s.maps.texture_width[0] = s.maps.texture_height[0] = 0;
         s.maps.pixel_data[0].clear();
       },
       "1,2,3"},
      {"pixels shorter than the sizes",
       [](Scene& s, Face& f) { f[kShadingKind] = 1, s.maps.pixel_data[0].resize(100); }, "1,2,3"},
      {"transparent without a mask is opaque",
       [](Scene&, Face& f) { f[kShadingKind] = 1, f[kTransparent] = 1; }, "10,20,30"},
      {"transparent with a mask",
       [](Scene& s, Face& f) {
         f[kShadingKind] = 1, f[kTransparent] = 1;
         s.maps.texture_kind[0] = kTextureMasked;
         // A mask value of 128 scales each texel channel: 10 × 128 >> 8 = 5, then 10 and 15.
         s.maps.mask_data[0].assign(64 * 64, 128);
       },
       // (T × 128 + 127 × 0) >> 8 over black
       "5,10,15"},
      {"masked slot without mask data is opaque",
       [](Scene& s, Face& f) {
         f[kShadingKind] = 1, f[kTransparent] = 1;
         s.maps.texture_kind[0] = kTextureMasked;
       },
       "10,20,30"},
      {"environment slot empty: no environment",
       [](Scene&, Face& f) { f[kEnvOn] = 1, f[kEnvSlot] = 9; }, "1,2,3"},
      {"environment on a flat face", [](Scene&, Face& f) { f[kEnvOn] = 1, f[kEnvSlot] = 0; },
       "10,20,30"},
      {"textured and environment", [](Scene&, Face& f) { f[kShadingKind] = 1, f[kEnvOn] = 1; },
       "10,20,30"},
      {"flat transparent", [](Scene&, Face& f) { f[kTransparent] = 1; }, "0,1,1"},
      {"gouraud", [](Scene&, Face& f) { f[kShadingKind] = 2; }, "1,2,3"},
      {"unknown kind draws nothing", [](Scene&, Face& f) { f[kShadingKind] = 7; }, "0,0,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    s.Texture(0, 64, 64, [&](int, int) { return texel; });
    Face& f = s.ScreenTriangle(100, 100, 200, 100, 100, 200);
    for (int k = 0; k < 3; ++k) {
      f[kColour0 + 3 * k] = 1;
      f[kColour0 + 3 * k + 1] = 2;
      f[kColour0 + 3 * k + 2] = 3;
    }
    // U1 = 63 and V2 = 63 stretch the whole texture over the triangle's two legs.
    f[kU1] = 63;
    f[kV2] = 63;
    c.set(s, f);
    s.Commit();
    ViewControls v = ScreenView();
    v.flat = false;
    RenderFrameBuffer(s.maps, s.objects, v);
    EXPECT_EQ(Bytes(s.Pixel(120, 120)), c.want);
  }
}

TEST(DrawMappedView, FacesNamingMissingVerticesAreLeftOut) {
  Scene s;
  s.ScreenTriangle(100, 100, 200, 100, 100, 200);
  s.AddFace(0, 1, 3);
  s.AddFace(-1, 1, 2);
  s.Commit();
  ViewControls v = ScreenView();
  v.flat = false;
  // Back faces are shown, so culling cannot be why the two faces with vertices 3 and −1 are
  // missing.
  v.back_faced = true;
  RenderFrameBuffer(s.maps, s.objects, v);
  EXPECT_EQ(s.objects.draw_list_count, 1);
  EXPECT_EQ(Bytes(s.Pixel(120, 120)), "255,255,255");
}

// Face 0 (far, selected) has a top edge from (50, 50) to (250, 50); face 1 (near) covers columns
// 150 and beyond. The outline is drawn right after face 0, so face 1 covers part of it.
TEST(SelectionDisplay, OutlinesAndSelectedOnly) {
  Scene s;
  // Face 0 is at depth 0 with its first colour word set to 40. Face 1 is at depth 100 and drawn
  // after it.
  s.ScreenTriangle(50, 50, 250, 50, 50, 250, 0).operator[](kColour0) = 40;
  s.ScreenTriangle(150, 20, 390, 20, 150, 300, 100);
  s.Commit();
  s.objects.SelectionFlags[0] = 1;
  ViewControls v = ScreenView();
  v.flat = false;
  RenderFrameBuffer(s.maps, s.objects, v);
  EXPECT_EQ(Bytes(s.Pixel(100, 50)), "200,0,2") << "outline where nothing covers it";
  EXPECT_EQ(Bytes(s.Pixel(49, 50)), "200,0,2") << "each point of the outline is three pixels wide";
  EXPECT_EQ(Bytes(s.Pixel(100, 49)), "0,0,0");
  EXPECT_EQ(Bytes(s.Pixel(200, 50)), "255,255,255") << "the nearer face covers the outline";
  EXPECT_EQ(Bytes(s.Pixel(100, 100)), "40,255,255");

  // Selected-only drops both the outline and the unselected face. Once the flag is cleared,
  // nothing is drawn at all.
  v.selected_only = true;
  RenderFrameBuffer(s.maps, s.objects, v);
  EXPECT_EQ(Bytes(s.Pixel(100, 50)), "40,255,255") << "no outline";
  EXPECT_EQ(Bytes(s.Pixel(200, 60)), "40,255,255") << "the unselected face is not drawn";
  s.objects.SelectionFlags[0] = 0;
  RenderFrameBuffer(s.maps, s.objects, v);
  EXPECT_EQ(std::count(s.objects.frame_buffer.begin(), s.objects.frame_buffer.end(), 0),
            kFrameBufferBytes);
}

// The bar lives in the FrameBuffer, the planar frame only on the plane: copying the FrameBuffer
// again (as the rubber band does) removes the frame and keeps the bar.
TEST(RenderObjectView, GradientBarAndPlanarFrame) {
  // A scene with no faces leaves only the aids. Texture 0 is 100 by 60, which gives the planar
  // frame half-sizes 50 and 30 about the centre (200, 200).
  Scene s;
  s.Commit();
  NoWindow window;
  ASSERT_EQ(CreateDisplaySurface(s.objects.object_view, &window, 400), kSurfaceOk);
  for (int i = 0; i < 256; ++i)
    s.objects.colour_ramp[i] = RGB{static_cast<uint8_t>(i), 7, static_cast<uint8_t>(255 - i)};
  s.Texture(0, 100, 60, [](int, int) { return std::array<uint8_t, 3>{0, 0, 0}; });
  ViewControls v;
  v.gradient_bar = v.planar_frame = true;
  RenderObjectView(s.maps, s.objects, v);
  EXPECT_EQ(window.presents, 1);

  // Ramp entry i lands in row 72 + i over columns 200–202. It is stored blue first, so (i, 7, 255
  // − i) reads back as 255 − i, 7, i.
  for (int i : {0, 1, 128, 255})
    for (int x = 200; x <= 202; ++x)
      EXPECT_EQ(Bytes(s.Pixel(x, 72 + i)), std::to_string(255 - i) + ",7," + std::to_string(i));
  for (const auto& [x, y] :
       std::vector<std::pair<int, int>>{{199, 100}, {203, 100}, {201, 71}, {201, 328}})
    EXPECT_EQ(Bytes(s.Pixel(x, y)), "0,0,0") << x << "," << y;

  // a = 50, b = 30: lines at rows 170 and 230 over columns 150 … 249, at columns 150 and 250 over
  // rows 170 … 229.
  struct Probe {
    int x, y;
    bool green;
  } probes[] = {{150, 170, true},  {249, 170, true},  {250, 170, true},  {249, 230, true},
                {250, 229, true},  {250, 230, false}, {149, 170, false}, {150, 169, false},
                {151, 171, false}, {150, 229, true},  {150, 230, true}};
  for (const Probe& p : probes) {
    EXPECT_EQ(Bytes(s.PlanePixel(p.x, p.y)), p.green ? "0,255,0" : "0,0,0") << p.x << "," << p.y;
    EXPECT_EQ(Bytes(s.Pixel(p.x, p.y)), "0,0,0") << "the frame is not in the FrameBuffer";
  }
  EXPECT_EQ(Bytes(s.PlanePixel(201, 100)), Bytes(s.Pixel(201, 100)));

  // Copying the FrameBuffer onto the plane overwrites the frame lines. Row 100 of the bar keeps
  // entry 28: 227, 7, 28.
  CopyFrameBufferToSurface(s.objects.object_view, s.objects.frame_buffer.data());
  EXPECT_EQ(Bytes(s.PlanePixel(150, 170)), "0,0,0");
  EXPECT_EQ(Bytes(s.PlanePixel(201, 100)), "227,7,28");
}

// The twelve faces step through the shading kinds, both slots (slot 1 masked), transparency and
// environment mapping. Face i sits at depth i.
TEST(RenderObjectView, WorksWithoutAWindowAndAllocatesNothing) {
  Scene s;
  s.Texture(0, 256, 256, [](int u, int v) {
    return std::array<uint8_t, 3>{static_cast<uint8_t>(u), static_cast<uint8_t>(v), 9};
  });
  s.Texture(
      1, 256, 256,
      [](int u, int) {
        return std::array<uint8_t, 3>{7, static_cast<uint8_t>(u), 7};
      },
      [](int u, int) { return static_cast<uint8_t>(u); });
  for (int i = 0; i < 12; ++i) {
    Face& f = s.ScreenTriangle(10 + 30 * i, 20, 60 + 30 * i, 30, 20 + 30 * i, 380, i);
    f[kShadingKind] = static_cast<int16_t>(i % 3);
    f[kTextureSlot] = static_cast<int16_t>(i % 2);
    f[kTransparent] = static_cast<int16_t>(i / 3 % 2);
    f[kEnvOn] = static_cast<int16_t>(i / 6);
    f[kU1] = 255;
    f[kV2] = 255;
  }
  s.Commit();
  s.objects.SelectionFlags[3] = 1;
  ViewControls v = ScreenView();
  v.flat = false;
  v.gradient_bar = v.planar_frame = true;

  // No surface exists yet, so nothing is presented. The buffer must still hold over 10000
  // non-black bytes.
  RenderObjectView(s.maps, s.objects, v);  // no surface: the FrameBuffer is still drawn
  EXPECT_GT(kFrameBufferBytes -
                std::count(s.objects.frame_buffer.begin(), s.objects.frame_buffer.end(), 0),
            10000);

  NoWindow window;
  ASSERT_EQ(CreateDisplaySurface(s.objects.object_view, &window, 400), kSurfaceOk);
  // The count covers two renders with a surface, one in each drawing mode. Those are also the only
  // presents.
  const long before = g_allocations.load();
  for (bool flat : {true, false}) {
    v.flat = flat;
    RenderObjectView(s.maps, s.objects, v);
  }
  EXPECT_EQ(g_allocations.load() - before, 0);
  EXPECT_EQ(window.presents, 2);
}

// Once the buffers have the picture's size and the bands their work areas, renders at that size
// allocate nothing, with every aid on.
TEST(ViewBuffers, RendersOfAnySizeAllocateNothing) {
  // The box scene with one face selected and every face textured, rendered at 1000 by 700, larger
  // than the 400-pixel surface.
  Scene s;
  kyr::testing::BuildBoxScene(s);
  s.objects.SelectionFlags[2] = 1;
  s.Texture(0, 48, 40,
            [](int u, int v) { return std::array<uint8_t, 3>{uint8_t(u), uint8_t(v), 9}; });
  for (Face& f : s.objects.face_array[0]) f[kShadingKind] = kShadeTextured;
  NoWindow window;
  ASSERT_EQ(CreateDisplaySurface(s.objects.object_view, &window, 400), kSurfaceOk);
  ViewControls view = kyr::testing::BoxView();
  view.width = 1000;
  view.height = 700;
  view.zoom = 1.3;
  view.grid = view.wireframe = view.perspective_correct = view.gradient_bar = true;
  view.planar_frame = true;
  ASSERT_TRUE(ResizeViewBuffers(s.objects, 1000, 700));
  // Warm-up renders on one and two cores let the bands get their work areas before counting
  // starts.
  for (const int cores : {1, 2}) RenderObjectView(s.maps, s.objects, view, cores);
  const long before = g_allocations.load();
  // Each measured render turns the view by 10, so new geometry is drawn each time, including with
  // kAutoCores.
  for (const int cores : {1, 2, kAutoCores}) {
    view.ay += 10;
    EXPECT_TRUE(RenderObjectView(s.maps, s.objects, view, cores));
  }
  EXPECT_EQ(g_allocations.load() - before, 0);
}
