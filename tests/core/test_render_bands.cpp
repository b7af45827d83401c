// The render on several cores: triangles and outlines drawn in bands of rows, the band pool, a
// band's own copy of the draw list, and the whole render in bands compared with the
// single-threaded reference on random scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "display/display_surface.h"
#include "render/band_pool.h"
#include "render/draw_list.h"
#include "render/rasterizer.h"
#include "render/render_view.h"
#include "render/transform.h"
#include "test_render_scene.h"

using namespace kyr;
using kyr::testing::NoWindow;
using kyr::testing::Scene;

// Every allocation of this program is counted, so a test can show that a banded render makes
// none once the pool runs.
static std::atomic<long> g_allocations{0};
// Replacing the global operator new makes every allocation on every thread go through here,
// gtest's own included. A request of 0 bytes is made as 1 so that malloc yields a distinct
// pointer, and a failed malloc throws as the standard operator does.
__attribute__((noinline)) void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Frees with free because the counting operator new takes its memory from malloc; pairing it with
// the library's delete would mix allocators.
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
// The sized form is routed to free as well, ignoring the size, since a sized delete may be called
// for any block the counting new made.
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// A small deterministic generator, so that every random scene, triangle and line can be rebuilt
// from its seed when an assertion names it.
struct Random {
  uint32_t seed;
  int operator()(int lo, int hi) {
    // Unsigned arithmetic wraps, so the state advances modulo 2^32.
    seed = seed * 1664525u + 1013904223u;
    // Drops the low 8 bits, which cycle quickly in this kind of generator, then maps into lo … hi
    // inclusive; for next(0, 3) that is (seed >> 8) % 4. It needs hi >= lo.
    return lo + static_cast<int>((seed >> 8) % static_cast<uint32_t>(hi - lo + 1));
  }
};

// Records of the model's work areas compared byte for byte (they have no padding).
template <typename T>
bool SameRecords(const T* a, const T* b, size_t n) {
  // An empty range compares no bytes and counts as equal.
  return std::memcmp(a, b, n * sizeof(T)) == 0;
}

// Row boundaries 0 = b0 < b1 < … < bk = height, cut at random rows (some bands one row high).
std::vector<int> RandomBands(Random& next, int height) {
  // Starting with both ends keeps the first band at row 0 and the last ending at height; with k >
  // 0 the height must be at least 2 for next(1, height - 1).
  std::vector<int> cuts = {0, height};
  const int k = next(0, 6);
  for (int i = 0; i < k; ++i) cuts.push_back(next(1, height - 1));
  // One time in four adds a cut just below the last one pushed, making a band one row high: {0,
  // 90, 40} gains 39 and becomes bands 0–39, 39–40, 40–90; with k = 0 it is height − 1, a one-row
  // last band.
  if (next(0, 3) == 0) cuts.push_back(cuts.back() - 1);
  std::sort(cuts.begin(), cuts.end());
  // Removing repeated cuts keeps every band at least one row high; a cut of 1 that yields 0
  // disappears here.
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  return cuts;
}

// Scenes of every filler: kinds 0 … 2, transparency, environment, textures of several sizes
// (one masked, one 3 by 5, one slot empty), faces large and small, on and off the screen, some
// turned away, some selected; a view of random angles, moves and modes.
struct RandomScene {
  Scene s;
  ViewControls view;

  explicit RandomScene(uint32_t seed) {
    Random next{seed};
    // Texture 0 is 256 by 256, its colour taken from u, v and u ^ v, so a wrong texel address
    // shows as a wrong colour.
    s.Texture(0, 256, 256, [](int u, int v) {
      return std::array<uint8_t, 3>{static_cast<uint8_t>(u), static_cast<uint8_t>(v),
                                    static_cast<uint8_t>(u ^ v)};
    });
    // Texture 1 is 64 by 32 and also gets a mask, computed from u and v.
    s.Texture(
        1, 64, 32,
        [](int u, int v) {
          return std::array<uint8_t, 3>{static_cast<uint8_t>(4 * u), 90,
                                        static_cast<uint8_t>(8 * v)};
        },
        [](int u, int v) { return static_cast<uint8_t>((u * 37 + v * 11) & 255); });
    s.Texture(2, 3, 5, [](int u, int v) {
      return std::array<uint8_t, 3>{static_cast<uint8_t>(80 * u), static_cast<uint8_t>(50 * v),
                                    200};
    });
    // Slots 0, 1 and 2 are filled and 3 is counted but left empty.
    s.maps.texture_count = 4;  // slot 3 stays empty
    const int vertices = next(3, 400);
    // One scene in four spreads its vertices to ±2000, so many faces fall off the screen.
    const int spread = next(0, 3) == 0 ? 2000 : 260;
    for (int i = 0; i < vertices; ++i)
      s.Vertex(next(-spread, spread), next(-spread, spread), next(-200, 200), next(-127, 127),
               next(-127, 127), next(-127, 127));
    const int faces = next(1, 900);
    for (int i = 0; i < faces; ++i) {
      // Mostly small faces of nearby vertices, as meshes have, and some large ones.
      const int a = next(0, vertices - 1);
      // One face in five may join vertices anywhere in the list; the rest join vertices within 6
      // indices of a, as a mesh would.
      const int reach = next(0, 4) == 0 ? vertices - 1 : 6;
      // Clamping keeps the index in range; b or c may equal a, giving faces with repeated corners.
      const int b = std::clamp(a + next(-reach, reach), 0, vertices - 1);
      const int c = std::clamp(a + next(-reach, reach), 0, vertices - 1);
      Face& f = s.AddFace(a, b, c, static_cast<uint8_t>(next(0, 255)),
                          static_cast<uint8_t>(next(0, 255)), static_cast<uint8_t>(next(0, 255)));
      // Nine values from kColour0: three colour bytes for each of the three corners.
      for (int k = 0; k < 3; ++k)
        for (int b = 0; b < 3; ++b)
          f[kColour0 + 3 * k + b] = static_cast<int16_t>(next(0, 255));
      f[kShadingKind] = static_cast<int16_t>(next(0, 2));
      f[kTextureSlot] = static_cast<int16_t>(next(0, 4));
      f[kTransparent] = static_cast<int16_t>(next(0, 2) == 0);
      f[kEnvOn] = static_cast<int16_t>(next(0, 3) == 0);
      f[kEnvSlot] = static_cast<int16_t>(next(0, 3) == 0 ? 1 : 0);
      for (int k = 0; k < 6; ++k) f[kU0 + k] = static_cast<int16_t>(next(-300, 300));
      // About one face in ten is selected, which the selected-only views depend on.
      if (next(0, 9) == 0) s.objects.SelectionFlags[i] = 1;
    }
    s.Commit();
    // The angles cover a full turn of 512 steps, as view.ax = 64 is 45° in the grid tests.
    view.ax = next(0, 511);
    view.ay = next(0, 511);
    view.az = next(0, 511);
    view.move_x = next(-128, 128);
    view.move_y = next(-128, 128);
    view.move_z = next(-256, 200);
    view.perspective = next(0, 1) == 0;
    view.back_faced = next(0, 1) == 0;
    view.selected_only = next(0, 5) == 0;
    view.gradient_bar = next(0, 1) == 0;
    view.planar_frame = next(0, 1) == 0;
    // The colour ramp is filled after Commit, and each entry differs from its neighbours.
    for (int i = 0; i < 256; ++i)
      s.objects.colour_ramp[i] = RGB{static_cast<uint8_t>(i), 7, static_cast<uint8_t>(255 - i)};
  }
};

}  // namespace

// BandPool(3) reports 4 threads, three workers and the caller. Helper counts above the workers (9)
// and zero indices are both tried, and 20 rounds per pair must give each index below count exactly
// 20 calls and every other index none.
TEST(BandPool, RunsEveryIndexOnceWithAnyNumberOfHelpers) {
  BandPool pool(3);
  EXPECT_EQ(pool.threads(), 4);
  for (int helpers : {0, 1, 3, 9})
    for (int count : {0, 1, 2, 7, 64}) {
      SCOPED_TRACE(std::to_string(helpers) + " helpers, " + std::to_string(count) + " indices");
      std::vector<std::atomic<int>> calls(64);
      // The task is a capture-free lambda, so it converts to the pool's function pointer; its
      // state reaches it through the void* context.
      auto task = [](void* context, int i) {
        (*static_cast<std::vector<std::atomic<int>>*>(context))[i].fetch_add(1);
      };
      for (int round = 0; round < 20; ++round) pool.Run(count, helpers, task, &calls);
      for (int i = 0; i < 64; ++i) EXPECT_EQ(calls[i].load(), i < count ? 20 : 0) << i;
    }
}

// With no workers the caller runs all five indices even though 4 helpers are asked for: 0 + 1 + 2
// + 3 + 4 = 10.
TEST(BandPool, WithoutWorkersTheCallerRunsEverything) {
  BandPool pool(0);
  int sum = 0;
  pool.Run(
      5, 4, [](void* context, int i) { *static_cast<int*>(context) += i; }, &sum);
  EXPECT_EQ(sum, 10);
}

// Every triangle of every filler, drawn band by band over random cuts of the rows, is the triangle
// drawn whole.
TEST(RasterizeTriangle, BandsMakeTheWholeTriangle) {
  Random next{777};
  std::vector<uint8_t> pixels(256 * 256 * 3), mask(256 * 256);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 13 + (i >> 9));
  for (size_t i = 0; i < mask.size(); ++i) mask[i] = static_cast<uint8_t>(i * 37);
  const TexelSource texels{pixels.data(), mask.data(), 768, 256, 255, 255};
  // The target is smaller than the texture and the triangles overshoot it, so clipping at all four
  // edges is exercised.
  constexpr int kWidth = 120, kHeight = 90;
  for (int i = 0; i < 3000; ++i) {
    TriangleSetup tri;
    // One triangle in ten reaches to ±1000 beyond the target (spread / 3).
    const int spread = i % 10 == 0 ? 3000 : 150;
    for (int c = 0; c < 3; ++c) {
      tri.x[c] = static_cast<int16_t>(next(-spread / 3, kWidth + spread / 3));
      // One triangle in seven copies the first corner's y into the others, giving a triangle with
      // no height.
      tri.y[c] = static_cast<int16_t>(i % 7 == 0 && c > 0 ? tri.y[0]
                                                          : next(-spread / 3, kHeight + spread / 3));
      tri.u[c] = static_cast<int16_t>(next(-300, 300));
      tri.v[c] = static_cast<int16_t>(next(-300, 300));
      tri.eu[c] = static_cast<int16_t>(next(0, 255));
      tri.ev[c] = static_cast<int16_t>(next(0, 255));
      for (int b = 0; b < 3; ++b) tri.colour[c][b] = static_cast<uint8_t>(next(0, 255));
    }
    // kind repeats every 3, transparent flips every 3 and environment every 6, so all 12
    // combinations recur every 12 triangles.
    tri.kind = static_cast<uint8_t>(i % 3);
    tri.transparent = static_cast<uint8_t>(i / 3 % 2);
    tri.environment = static_cast<uint8_t>(i / 6 % 2);
    tri.texture = texels;
    tri.environment_map = texels;
    std::vector<uint8_t> whole(kWidth * kHeight * 3);
    // A patterned background rather than zeros, so a pixel a band wrongly writes or skips shows in
    // the comparison.
    for (size_t b = 0; b < whole.size(); ++b) whole[b] = static_cast<uint8_t>(b * 7);
    std::vector<uint8_t> banded = whole;
    RasterizeTriangle(tri, PixelTarget{whole.data(), kWidth, kHeight});
    const std::vector<int> cuts = RandomBands(next, kHeight);
    // Each band draws only its rows into the same buffer; together the bands cover rows 0 …
    // kHeight once.
    for (size_t k = 0; k + 1 < cuts.size(); ++k)
      RasterizeTriangle(tri, PixelTarget{banded.data(), kWidth, kHeight},
                        RowRange{cuts[k], cuts[k + 1]});
    ASSERT_EQ(banded, whole) << "triangle " << i << ": (" << tri.x[0] << ", " << tri.y[0]
                             << "), (" << tri.x[1] << ", " << tri.y[1] << "), (" << tri.x[2]
                             << ", " << tri.y[2] << ") kind " << int(tri.kind) << " in "
                             << cuts.size() - 1 << " bands";
  }
}

TEST(DrawLine, BandsMakeTheWholeLine) {
  Random next{99};
  for (int i = 0; i < 200; ++i) {
    // One line in five reaches to ±2000, far outside the view, so clipping is compared too.
    const int spread = i % 5 == 0 ? 2000 : 450;
    const int x0 = next(-spread, spread), y0 = next(-spread, spread);
    const int x1 = next(-spread, spread), y1 = next(-spread, spread);
    std::vector<uint8_t> whole(kFrameBufferBytes, 0), banded(kFrameBufferBytes, 0);
    DrawLine(whole.data(), x0, y0, x1, y1, 1, 2, 3);
    const std::vector<int> cuts = RandomBands(next, kObjectViewSize);
    for (size_t k = 0; k + 1 < cuts.size(); ++k)
      DrawLine(banded.data(), x0, y0, x1, y1, 1, 2, 3, cuts[k], cuts[k + 1]);
    ASSERT_EQ(banded, whole) << "line (" << x0 << ", " << y0 << ") to (" << x1 << ", " << y1
                             << ")";
  }
}

// The render's bands against its single-threaded reference: FrameBuffer and plane, byte for byte,
// in both drawing modes.
TEST(RenderObjectView, BandsGiveTheSinglethreadedPicture) {
  NoWindow window;
  int drawn = 0;
  for (uint32_t seed = 1; seed <= 32; ++seed) {
    RandomScene scene(seed);
    Scene& s = scene.s;
    ASSERT_EQ(CreateDisplaySurface(s.objects.object_view, &window, 400), kSurfaceOk);
    for (const bool flat : {true, false}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + (flat ? " FLAT" : " MAP"));
      scene.view.flat = flat;
      // One core gives the reference picture and the reference contents of every work area.
      RenderObjectView(s.maps, s.objects, scene.view, 1);
      const std::vector<uint8_t> frame = s.objects.frame_buffer;
      const std::vector<uint8_t> plane = s.objects.object_view.plane;
      const std::vector<Vec16> projection = s.objects.projection_buffer;
      const std::vector<Face> list(s.objects.draw_list.begin(),
                                   s.objects.draw_list.begin() + s.objects.draw_list_count);
      const std::vector<Face> culled(s.objects.cull_list.begin(),
                                     s.objects.cull_list.begin() + s.objects.draw_list_count);
      const auto buckets = s.objects.depth_buckets;
      // A picture counts as drawn when more than 3000 of its bytes are not zero.
      drawn += std::count(frame.begin(), frame.end(), 0) < kFrameBufferBytes - 3000;
      for (const int cores : {2, 3, 8}) {
        SCOPED_TRACE("cores " + std::to_string(cores));
        // Every output is filled with values the reference cannot match, so anything the banded
        // render leaves unwritten differs from the reference.
        std::fill(s.objects.frame_buffer.begin(), s.objects.frame_buffer.end(), 0x5A);
        std::fill(s.objects.projection_buffer.begin(), s.objects.projection_buffer.end(),
                  Vec16{9, 9, 9});
        std::fill(s.objects.draw_list.begin(), s.objects.draw_list.end(), Face{});
        std::fill(s.objects.cull_list.begin(), s.objects.cull_list.end(), Face{});
        s.objects.depth_buckets.fill(-1);
        RenderObjectView(s.maps, s.objects, scene.view, cores);
        ASSERT_TRUE(s.objects.frame_buffer == frame);
        ASSERT_TRUE(s.objects.object_view.plane == plane);
        // What selection and mapping read after a render is the reference's too.
        const size_t triples = 2 * static_cast<size_t>(s.objects.vertex_count[0]);
        ASSERT_TRUE(SameRecords(s.objects.projection_buffer.data(), projection.data(), triples));
        ASSERT_EQ(s.objects.draw_list_count, static_cast<int16_t>(list.size()));
        ASSERT_TRUE(SameRecords(s.objects.draw_list.data(), list.data(), list.size()));
        ASSERT_TRUE(SameRecords(s.objects.cull_list.data(), culled.data(), culled.size()));
        ASSERT_TRUE(s.objects.depth_buckets == buckets);
      }
    }
  }
  // 32 seeds in two modes make 64 pictures; more than 48 must show something, so the comparisons
  // are not all of empty frames.
  EXPECT_GT(drawn, 48) << "most pictures show something";
}

// The draw list built in parts (of any shares, culled in any order, each from its own copy of the
// projection) is BuildDrawList's: the model's lists, depth buckets and count written from the
// parts, and the draw order naming the faces of the draw list; the rows noted are those of each
// entry drawn, with the marks counting them on each row.
TEST(CulledParts, MakeTheDrawListOfOnePass) {
  for (uint32_t seed = 40; seed < 56; ++seed) {
    RandomScene scene(seed);
    object_lib& objects = scene.s.objects;
    SCOPED_TRACE("seed " + std::to_string(seed));
    TransformFrame(objects, scene.view);
    const int count = BuildDrawList(objects, scene.view);
    const std::vector<Face> culled_list(objects.cull_list.begin(),
                                        objects.cull_list.begin() + count);
    const std::vector<Face> draw_list(objects.draw_list.begin(), objects.draw_list.begin() + count);
    const auto buckets = objects.depth_buckets;
    // Each depth bucket ends as the place after the last entry of its key.
    std::array<int32_t, kDepthBuckets> ends{};
    // A count of entries per depth key and then a running sum give each bucket's end; counts {2,
    // 0, 3} become {2, 2, 5}.
    for (int j = 0; j < count; ++j) ++ends[objects.cull_list[j][kDepthKey] - kMinDepthKey];
    for (int k = 1; k < kDepthBuckets; ++k) ends[k] += ends[k - 1];
    ASSERT_TRUE(ends == buckets);

    for (int parts : {1, 3}) {
      SCOPED_TRACE(std::to_string(parts) + " parts");
      struct Work {
        std::vector<Vec16> projection = std::vector<Vec16>(kMaxFaces);
        std::vector<uint32_t> culled = std::vector<uint32_t>(kMaxFaces);
        std::vector<EntryRows> rows = std::vector<EntryRows>(kMaxFaces);
        std::array<int32_t, kDepthBuckets> buckets{};
        std::array<int32_t, kObjectViewSize + 1> marks{};
      };
      std::vector<Work> work(parts);
      std::vector<CulledPart> part(parts);
      // Only the first parts weights are read; with one part the single share covers every face.
      const double weights[3] = {1, 2.5, 0.5};  // uneven shares
      SplitFaces(objects, part.data(), parts, weights);
      EXPECT_EQ(part[0].first, 0);
      // The parts must tile the faces with no gap or overlap, from 0 to face_count.
      for (int i = 1; i < parts; ++i) EXPECT_EQ(part[i].first, part[i - 1].end);
      EXPECT_EQ(part[parts - 1].end, objects.face_count[0]);
      // Parts are culled last to first, each from its own projection, to show that neither the
      // order nor a shared projection is needed.
      for (int i = parts - 1; i >= 0; --i) {
        part[i].culled = work[i].culled.data();
        part[i].rows = work[i].rows.data();
        part[i].buckets = work[i].buckets.data();
        part[i].marks = work[i].marks.data();
        TransformFrameInto(objects, scene.view, work[i].projection.data());
        CullFaces(objects, scene.view, work[i].projection.data(), part[i]);
      }
      std::vector<int32_t> next(kDepthBuckets);
      std::vector<uint16_t> order(kMaxFaces);
      std::vector<EntryRows> rows(kMaxFaces);
      ASSERT_EQ(OrderParts(part.data(), parts, next.data(), order.data(), rows.data()), count);
      for (int j = 0; j < count; ++j)
        ASSERT_EQ(order[j], draw_list[j][kSourceFace]) << "entry " << j;

      // The model's lists, buckets and count are poisoned so that WriteCullList and WriteDrawList
      // must write every value compared below.
      std::fill(objects.cull_list.begin(), objects.cull_list.end(), Face{});
      std::fill(objects.draw_list.begin(), objects.draw_list.end(), Face{});
      objects.depth_buckets.fill(-1);
      objects.draw_list_count = -1;
      WriteCullList(objects, part.data(), parts, next.data());
      WriteDrawList(objects, order.data(), count);
      ASSERT_EQ(objects.draw_list_count, count);
      ASSERT_TRUE(SameRecords(objects.cull_list.data(), culled_list.data(), count));
      ASSERT_TRUE(SameRecords(objects.draw_list.data(), draw_list.data(), count));
      ASSERT_TRUE(objects.depth_buckets == buckets);

      // The reference projection from TransformFrame gives the rows each drawn entry should note.
      const Vec16* p = objects.projection_buffer.data();
      std::array<int32_t, kObjectViewSize + 1> marks{}, expected{};
      // Summing every part's marks should give the marks of a single pass.
      for (const Work& w : work)
        for (int y = 0; y <= kObjectViewSize; ++y) marks[y] += w.marks[y];
      for (int j = 0; j < count; ++j) {
        const Face& e = draw_list[j];
        if (scene.view.selected_only && objects.SelectionFlags[e[kSourceFace]] != 1) {
          // An entry left undrawn is noted with top past bottom, so it covers no row.
          EXPECT_GT(rows[j].top, rows[j].bottom) << "entry " << j << " is not drawn";
          continue;
        }
        const int ys[3] = {p[e[kCorner0]].y, p[e[kCorner1]].y, p[e[kCorner2]].y};
        const int top = *std::min_element(ys, ys + 3), bottom = *std::max_element(ys, ys + 3);
        EXPECT_EQ(rows[j].top, top) << "entry " << j;
        EXPECT_EQ(rows[j].bottom, bottom) << "entry " << j;
        // +1 at the top row and −1 at the bottom, clamped to the view: top −5, bottom 20 marks +1
        // at row 0 and −1 at row 20.
        ++expected[std::clamp(top, 0, kObjectViewSize)];
        --expected[std::clamp(bottom, 0, kObjectViewSize)];
      }
      EXPECT_TRUE(marks == expected);
    }
  }
}

// Renders asked for on two threads at once, each in bands: every picture is its scene's own.
TEST(RenderObjectView, RendersOnSeveralThreadsAtOnceKeepTheirPictures) {
  // Each scene gets its own window so that neither render's counts mix with the other's.
  NoWindow windows[2];  // one each: a window counts what it is shown
  RandomScene first(7), second(8);
  std::vector<uint8_t> want[2];
  RandomScene* scenes[2] = {&first, &second};
  for (int i = 0; i < 2; ++i) {
    Scene& s = scenes[i]->s;
    ASSERT_EQ(CreateDisplaySurface(s.objects.object_view, &windows[i], 400), kSurfaceOk);
    // One scene renders flat and the other not, so both modes run at the same time.
    scenes[i]->view.flat = i == 0;
    RenderObjectView(s.maps, s.objects, scenes[i]->view, 1);
    want[i] = s.objects.frame_buffer;
  }
  std::atomic<int> wrong{0};
  auto renders = [&](int i) {
    Scene& s = scenes[i]->s;
    for (int round = 0; round < 30; ++round) {
      // Alternating 2 and 3 cores changes the banding from round to round.
      RenderObjectView(s.maps, s.objects, scenes[i]->view, 2 + round % 2);
      // The counter is atomic because both threads may add to it.
      if (s.objects.frame_buffer != want[i]) ++wrong;
    }
  };
  // The second thread renders scene 1 while this thread renders scene 0.
  std::thread other(renders, 1);
  renders(0);
  other.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(RenderObjectView, BandedRenderAllocatesNothing) {
  RandomScene scene(5);
  Scene& s = scene.s;
  NoWindow window;
  ASSERT_EQ(CreateDisplaySurface(s.objects.object_view, &window, 400), kSurfaceOk);
  // This first banded render is left out of the count, since it may start the pool's threads.
  RenderObjectView(s.maps, s.objects, scene.view, 2);  // the pool may start here
  const long before = g_allocations.load();
  for (const bool flat : {true, false}) {
    scene.view.flat = flat;
    for (int i = 0; i < 10; ++i) RenderObjectView(s.maps, s.objects, scene.view, 2);
  }
  // Twenty banded renders, ten in each mode, must allocate nothing on any thread, since the count
  // covers the whole program.
  EXPECT_EQ(g_allocations.load() - before, 0);
}
