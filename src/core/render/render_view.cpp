#include "render/render_view.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "display/display_surface.h"
#include "render/band_pool.h"
#include "render/draw_list.h"
#include "render/transform.h"
#include "render/vector_clones.h"
#include "render/view_aids.h"
#include "render/view_scale.h"

namespace kyr {
namespace {

inline uint8_t LowByte(int16_t word) { return static_cast<uint8_t>(word & 0xFF); }
inline int16_t Low16(int v) { return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF)); }

// The FrameBuffer holds the picture of the size objects.frame_width × frame_height says.
bool WorkBuffersReady(const object_lib& objects) {
  return ValidViewSize(objects.frame_width, objects.frame_height) &&
         objects.frame_buffer.size() ==
             3 * static_cast<size_t>(objects.frame_width) * objects.frame_height;
}

// Asks for the cache line of `p` ahead of its use; nothing where the compiler cannot.
inline void Prefetch(const void* p) {
#if defined(__GNUC__)
  __builtin_prefetch(p);
#else
  (void)p;
#endif
}
constexpr int kFaceLookAhead = 8;

// A projection and a draw list built from it: the model's, or a band's draw order.
struct ListView {
  const Vec16* projection;
  const Face* list;          // the model's records, or null with …
  const uint16_t* order;     // … the face numbers of the entries in draw order
  int count;
  const EntryRows* rows = nullptr;  // the rows of each entry, when noted (CulledPart)
};

ListView ModelList(const object_lib& objects) {
  return ListView{objects.projection_buffer.data(), objects.draw_list.data(), nullptr,
                  std::clamp<int>(objects.draw_list_count, 0,
                                  static_cast<int>(objects.draw_list.size()))};
}

// The entries of a draw list as DrawBand reads them: the model's records, or the faces named by a
// draw order (an entry carries its face's words).
struct ListEntries {
  const Face* list;
  unsigned SourceFace(int j) const { return static_cast<uint16_t>(list[j][kSourceFace]); }
  const Face& Words(int j, const FaceArray&) const { return list[j]; }
};
struct OrderEntries {
  const uint16_t* order;
  unsigned SourceFace(int j) const { return order[j]; }
  const Face& Words(int j, const FaceArray& faces) const { return faces[order[j]]; }
};

// Walks the draw list back to front and calls visit(entry, face number, corners, selected) for
// each entry that the selection display lets through and that reaches rows `rows`. The corners
// come from the projection `p`. With `entry_rows` the entries that miss the rows are passed over
// without reading them. kPrefetch asks for the looks of faces some entries ahead.
template <bool kPrefetch, typename Entries, typename Visit>
inline void WalkEntries(const object_lib& objects, const ViewControls& view,
                        RowRange rows, const Vec16* p, Entries entries, int count,
                        const EntryRows* entry_rows, Visit visit) {
  const int o = objects.current_object;
  const FaceArray& faces = objects.face_array[o];
  const unsigned n = static_cast<unsigned>(objects.vertex_count[o]);
  for (int j = 0; j < count; ++j) {
    if (entry_rows != nullptr &&
        (entry_rows[j].bottom < rows.first || entry_rows[j].top >= rows.end))
      continue;
    // The list is in depth order, so its source faces are read all over the face array: ask for
    // the looks of a face some entries ahead while this one is drawn.
    if (kPrefetch && j + kFaceLookAhead < count) {
      const unsigned ahead = entries.SourceFace(j + kFaceLookAhead);
      if (ahead < faces.size()) {
        Prefetch(&faces[ahead][kColour0]);
        Prefetch(&faces[ahead][kTransparent]);
      }
    }
    // A list built for another object or frame must not lead outside the current one.
    const unsigned f = entries.SourceFace(j);
    if (f >= faces.size() || f >= kMaxFaces) continue;
    const Face& entry = entries.Words(j, faces);
    const unsigned a = static_cast<uint16_t>(entry[kCorner0]);
    const unsigned b = static_cast<uint16_t>(entry[kCorner1]);
    const unsigned c = static_cast<uint16_t>(entry[kCorner2]);
    if (a >= n || b >= n || c >= n) continue;
    // The face fills rows top … bottom − 1 and its outline has points on rows top … bottom.
    const int top = std::min({p[a].y, p[b].y, p[c].y});
    const int bottom = std::max({p[a].y, p[b].y, p[c].y});
    if (bottom < rows.first || top >= rows.end) continue;
    const bool selected = objects.SelectionFlags[f] == 1;
    if (view.selected_only && !selected) continue;
    const unsigned corner[3] = {a, b, c};
    visit(entry, f, corner, selected);
  }
}

// Draws rows `rows` of the FrameBuffer: clears them, draws the ground grid when the view asks for
// it, then each entry of the draw list back to front (WalkEntries), cut to these rows, with the
// outline of a selected face right after it; then the wireframe and the axis gizmo when asked
// for. `looks(entry, face, projection, vertex count, corner vertex numbers, tri)` fills in a
// triangle's looks. Drawn over bands that cover the picture's rows, the picture is the one a
// single band of all rows gives: every pixel sees the same faces in the same order.
template <typename Looks, typename Entries>
void DrawBand(object_lib& objects, const ViewControls& view, Looks& looks, RowRange rows,
              const Vec16* p, Entries entries, int count, const EntryRows* entry_rows) {
  uint8_t* fb = objects.frame_buffer.data();
  const PixelTarget target = FrameBufferTarget(objects);
  const size_t pitch = 3 * static_cast<size_t>(target.width);
  std::memset(fb + static_cast<size_t>(rows.first) * pitch, 0,
              static_cast<size_t>(rows.end - rows.first) * pitch);
  if (view.grid) DrawGroundGrid(view, target, rows);
  if (CurrentVertexBlock(objects) != nullptr) {
    const int o = objects.current_object;
    const FaceArray& faces = objects.face_array[o];
    const unsigned n = static_cast<unsigned>(objects.vertex_count[o]);
    // One set-up for the whole list: `looks` writes every field the face's filler reads, so
    // nothing needs clearing per face.
    TriangleSetup tri;
    WalkEntries<Looks::kReadsFaces>(
        objects, view, rows, p, entries, count, entry_rows,
        [&](const Face& entry, unsigned f, const unsigned* corner, bool selected) {
          for (int k = 0; k < 3; ++k) {
            tri.x[k] = p[corner[k]].x;
            tri.y[k] = p[corner[k]].y;
          }
          looks(entry, faces[f], p, n, corner, tri);
          RasterizeTriangle(tri, target, rows);
          if (selected && !view.selected_only) {
            const uint8_t* oc = kOutlineColour;
            for (int k = 0; k < 3; ++k) {
              const int e = (k + 1) % 3;
              DrawPictureLine(fb, target.width, target.height, tri.x[k], tri.y[k], tri.x[e],
                              tri.y[e], oc[0], oc[1], oc[2], rows.first, rows.end);
            }
          }
        });
    if (view.wireframe)
      WalkEntries<false>(objects, view, rows, p, entries, count, entry_rows,
                         [&](const Face&, unsigned, const unsigned* corner, bool) {
                           for (int k = 0; k < 3; ++k) {
                             const Vec16& a = p[corner[k]];
                             const Vec16& b = p[corner[(k + 1) % 3]];
                             DrawThinLine(target, a.x, a.y, b.x, b.y, kWireframeColour, rows);
                           }
                         });
  }
  if (view.grid) DrawAxisGizmo(view, target, rows);
}

// Flat mode: every face grey in the shade of its corner-0 vertex.
struct FlatLooks {
  static constexpr bool kReadsFaces = false;
  const uint8_t* shades;
  void operator()(const Face&, const Face&, const Vec16*, unsigned, const unsigned* corner,
                  TriangleSetup& tri) const {
    const uint8_t shade = shades[corner[0]];
    tri.kind = kShadeFlat;
    tri.transparent = 0;
    tri.environment = 0;
    tri.colour[0][0] = tri.colour[0][1] = tri.colour[0][2] = shade;
  }
};

// Mapped mode: each face with its own shading kind, colours, texture, transparency and
// environment, its texture perspective-correct when kPerspectiveCorrect (the perspective view with
// view.perspective_correct; otherwise `tri.perspective` keeps the false it starts with). Faces of
// one slot tend to follow each other: the slot's texels are looked up once per run. Each band has
// its own copy, caches included.
template <bool kPerspectiveCorrect>
struct MappedLooks {
  static constexpr bool kReadsFaces = true;
  struct SlotCache {
    int slot = -1;
    TexelSource texels;
    const TexelSource& Get(const mapping_lib& maps, int t) {
      if (t != slot) {
        slot = t;
        texels = TextureTexels(maps, t);
      }
      return texels;
    }
  };
  const mapping_lib* maps;
  SlotCache textures, environments;

  void operator()(const Face& entry, const Face& face, const Vec16* p, unsigned n,
                  const unsigned* corner, TriangleSetup& tri) {
    const Vec16* normals = p + n;
    tri.kind = LowByte(entry[kShadingKind]);
    tri.transparent = LowByte(face[kTransparent]);
    tri.environment = LowByte(face[kEnvOn]);
    for (int k = 0; k < 3; ++k)
      for (int c = 0; c < 3; ++c) tri.colour[k][c] = LowByte(face[kColour0 + 3 * k + c]);
    if (tri.kind == kShadeTextured) {
      tri.texture = textures.Get(*maps, entry[kTextureSlot]);
      if (tri.texture.pixels == nullptr)
        tri.kind = kShadeFlat;  // nothing to read: the face shows its corner-0 colour
      else if (tri.transparent != 0 && tri.texture.mask == nullptr)
        tri.transparent = 0;  // no mask says what to let through: opaque
      for (int k = 0; k < 3; ++k) {
        tri.u[k] = entry[kU0 + 2 * k];
        tri.v[k] = entry[kV0 + 2 * k];
      }
    }
    if constexpr (kPerspectiveCorrect) {
      tri.perspective = tri.kind == kShadeTextured;
      if (tri.perspective) {
        // Each corner's divisor e, from its depth as the projection formed it; a corner at or
        // behind the eye (e ≤ 0) leaves the face affine.
        for (int k = 0; k < 3; ++k) {
          tri.w[k] = ProjectionDivisor(p[corner[k]].z);
          if (!(tri.w[k] > 0)) tri.perspective = false;
        }
      }
    }
    if (tri.environment != 0) {
      tri.environment_map = environments.Get(*maps, face[kEnvSlot]);
      if (tri.environment_map.pixels == nullptr) tri.environment = 0;
      for (int k = 0; k < 3; ++k) {
        const Vec16& nv = normals[corner[k]];
        tri.eu[k] = Low16(nv.x + 128);
        tri.ev[k] = Low16(nv.y + 128);
      }
    }
  }
};

constexpr int kMaxBands = 8;

// How many bands a render's work of `size` (faces or draw-list entries) in the picture of the
// FrameBuffer is cut into: one per thread of the pool, or as many as the caller asks for (on at
// most as many threads). One band per thread measured best: each band walks the whole draw list, so
// every further band costs a walk and the set-up of the faces it shares with its neighbours.
int Bands(int cores, int size, const object_lib& objects) {
  if (cores == 1) return 1;
  if (cores == kAutoCores) {
    const int64_t pixels = int64_t{objects.frame_width} * objects.frame_height;
    if (size < kBandedDrawMinimum && pixels < kBandedPixelMinimum) return 1;
    // Asked once: the library reads it from a file each time.
    static const bool one_core = std::thread::hardware_concurrency() < 2;
    if (one_core) return 1;
    return std::min(kMaxBands, BandPool::Shared().threads());
  }
  return std::clamp(cores, 1, kMaxBands);
}

// The pool's workers that help with `bands` bands.
int Helpers(int bands) { return std::min(bands, BandPool::Shared().threads()) - 1; }

// The marks of the model's draw list (see BuildDrawList), for a list built without them.
void MarkDrawList(const object_lib& objects, const ViewControls& view, int32_t* marks) {
  std::fill(marks, marks + objects.frame_height + 1, 0);
  if (CurrentVertexBlock(objects) == nullptr) return;
  const ListView list = ModelList(objects);  // its records
  const int o = objects.current_object;
  const size_t faces = objects.face_array[o].size();
  const unsigned n = static_cast<unsigned>(objects.vertex_count[o]);
  const Vec16* p = list.projection;
  for (int j = 0; j < list.count; ++j) {
    const Face& entry = list.list[j];
    const unsigned f = static_cast<uint16_t>(entry[kSourceFace]);
    const unsigned a = static_cast<uint16_t>(entry[kCorner0]);
    const unsigned b = static_cast<uint16_t>(entry[kCorner1]);
    const unsigned c = static_cast<uint16_t>(entry[kCorner2]);
    // The entries DrawBand leaves out are left out here.
    if (f >= faces || f >= kMaxFaces || a >= n || b >= n || c >= n) continue;
    MarkRows(objects, view, static_cast<int>(f), p[a], p[b], p[c], marks);
  }
}

// How long each band's task of the last renders took per unit of its estimated work, smoothed:
// for the rows of the drawing (SplitRows) and for the faces of the culling (SplitFaces). The
// estimates count spans and faces, not pixels, texels, what each thread finds in its cache or what
// else its task does (the first bands of a whole render write the model's lists), so bands of
// equal estimates take different times; the next split gives each band work in inverse
// proportion to its rate, which brings their times together. Renders come in runs of like
// pictures (a drag, an animation), so the rates carry over from one to the next. Whatever the
// split, the picture and the lists are the same.
class ShareRates {
 public:
  // Weights of the bands' shares, each within a factor 1.6 of their mean, so that a band slowed
  // once (its thread preempted) is not starved of work for long.
  void Weights(int bands, double* weights) const {
    double mean = 0;
    for (int b = 0; b < bands; ++b) {
      const float r = rate_[b].load(std::memory_order_relaxed);
      weights[b] = r > 0 ? 1.0 / r : 0;
      mean += weights[b];
    }
    mean /= bands;
    for (int b = 0; b < bands; ++b)
      weights[b] = mean > 0 && weights[b] > 0 ? std::clamp(weights[b], mean / 1.6, mean * 1.6) : 1;
  }
  void Note(int band, double seconds, int64_t work) {
    if (work <= 0 || band >= kMaxBands) return;
    const float seen = static_cast<float>(seconds / static_cast<double>(work));
    const float rate = rate_[band].load(std::memory_order_relaxed);
    rate_[band].store(rate > 0 ? rate + (seen - rate) / 4 : seen, std::memory_order_relaxed);
  }
  static ShareRates& Rows() {
    static ShareRates rates;
    return rates;
  }
  static ShareRates& Faces() {
    static ShareRates rates;
    return rates;
  }

 private:
  std::atomic<float> rate_[kMaxBands] = {};
};

// The rows of each band: band i covers rows bounds[i] … bounds[i + 1] − 1.
struct BandPlan {
  int bands = 1;
  int bounds[kMaxBands + 1] = {};
  int64_t work[kMaxBands] = {};  // each band's estimate
};

// Cuts the `height` rows into plan.bands bands whose work, weighted by `weights`
// (ShareRates::Rows), is about the same. The estimate of a row: the count of entries crossing it
// (from the marks), a span per entry and row being what a small face costs, and the clearing and
// copying of the row. Every thread of a render cuts the same rows from the same marks and weights.
void SplitRows(const int32_t* marks, int height, const double* weights, BandPlan& plan) {
  const int bands = plan.bands;
  int64_t total = 0;
  int32_t crossing = 0;
  for (int y = 0; y < height; ++y) {
    crossing += marks[y];
    total += crossing + 2;
  }
  double weight_sum = 0;
  for (int b = 0; b < bands; ++b) weight_sum += weights[b];
  plan.bounds[0] = 0;
  int band = 1;
  int64_t done = 0;
  double target = static_cast<double>(total) * weights[0] / weight_sum;
  std::fill(plan.work, plan.work + bands, 0);
  crossing = 0;
  for (int y = 0; y < height; ++y) {
    crossing += marks[y];
    const int32_t row_work = crossing + 2;
    while (band < bands && static_cast<double>(done) >= target) {
      plan.bounds[band++] = y;
      target += static_cast<double>(total) * weights[band - 1] / weight_sum;
    }
    done += row_work;
    plan.work[band - 1] += row_work;
  }
  while (band <= bands) plan.bounds[band++] = height;
}

// What a band does with its rows once its faces are drawn: the gradient bar's part, and the
// copy to the locked plane. A band that finishes its own rows keeps them in its own core's cache
// from the clearing to the copy.
struct BandFinish {
  bool gradient_bar = false;
  const PlaneLock* plane = nullptr;  // null: no copy
};

// The bar scales with the picture (not with the zoom) about its centre: ramp entry i on the rows
// from FrameY(kGradientBarRow + i − 200) on, columns floor(FrameX(0)) … floor(FrameX(3)) − 1 (at
// least one). In the classic picture that is rows 72 + i and columns 200 … 202.
void DrawGradientBarRows(object_lib& objects, RowRange rows) {
  const int width = objects.frame_width, height = objects.frame_height;
  const ViewScale scale = ScaleOf(width, height, 1.0);
  constexpr int kCentre = kObjectViewSize / 2;
  const double bar_top = scale.FrameY(kGradientBarRow - kCentre);
  const int top = static_cast<int>(std::floor(bar_top));
  const int bottom = static_cast<int>(std::floor(scale.FrameY(kGradientBarRow + 256 - kCentre)));
  auto column = [&](int classic) {
    return static_cast<int>(std::floor(scale.FrameX(classic - kCentre)));
  };
  const int left = std::max(0, column(kGradientBarColumn));
  const int right =
      std::min(width, std::max(left + 1, column(kGradientBarColumn + kGradientBarWidth)));
  const int first = std::max({rows.first, top, 0});
  const int end = std::min({rows.end, bottom, height});
  for (int y = first; y < end; ++y) {
    const int entry =
        std::clamp(static_cast<int>(std::floor((y - bar_top) / scale.frame)), 0, 255);
    const RGB& rgb = objects.colour_ramp[entry];
    uint8_t* row = objects.frame_buffer.data() + static_cast<size_t>(y) * 3 * width;
    for (int x = left; x < right; ++x) {
      row[3 * x] = rgb.b;
      row[3 * x + 1] = rgb.g;
      row[3 * x + 2] = rgb.r;
    }
  }
}

// The shade of every vertex of the current frame, from `projection` (2N triples).
void FlatShades(const object_lib& objects, const Vec16* projection, uint8_t* shades) {
  if (CurrentVertexBlock(objects) == nullptr) return;
  const int n = objects.vertex_count[objects.current_object];
  VertexShades(projection + n, n, shades);
}

// Rows `rows` of the picture from `list`, flat or mapped: DrawBand, then the finish.
void DrawRows(const mapping_lib* maps, object_lib& objects, const ViewControls& view, bool flat,
              const ListView& list, RowRange rows, const BandFinish& finish) {
  auto draw = [&](auto& looks) {
    if (list.order != nullptr)
      DrawBand(objects, view, looks, rows, list.projection, OrderEntries{list.order}, list.count,
               list.rows);
    else
      DrawBand(objects, view, looks, rows, list.projection, ListEntries{list.list}, list.count,
               list.rows);
  };
  if (flat) {
    uint8_t shades[kMaxVertices];
    FlatShades(objects, list.projection, shades);
    FlatLooks looks{shades};
    draw(looks);
  } else if (view.perspective_correct && view.perspective) {
    MappedLooks<true> looks{maps, {}, {}};
    draw(looks);
  } else {
    MappedLooks<false> looks{maps, {}, {}};
    draw(looks);
  }
  if (finish.gradient_bar) DrawGradientBarRows(objects, rows);
  if (finish.plane != nullptr)
    CopyFrameBufferRows(*finish.plane, objects.frame_buffer.data(), rows.first, rows.end);
}

using Clock = std::chrono::steady_clock;

// Band `band` of `plan`, with the time since the band's task began noted in ShareRates::Rows.
void DrawPlannedBand(const mapping_lib* maps, object_lib& objects, const ViewControls& view,
                     bool flat, const ListView& list, const BandPlan& plan, int band,
                     const BandFinish& finish, Clock::time_point began) {
  DrawRows(maps, objects, view, flat, list, RowRange{plan.bounds[band], plan.bounds[band + 1]},
           finish);
  const std::chrono::duration<double> took = Clock::now() - began;
  ShareRates::Rows().Note(band, took.count(), plan.work[band]);
}

// The model's draw list drawn in bands, every band reading the model's lists.
struct ListJob {
  const mapping_lib* maps;
  object_lib* objects;
  const ViewControls* view;
  bool flat;
  BandPlan plan;

  static void Draw(void* context, int band) {
    ListJob& job = *static_cast<ListJob*>(context);
    DrawPlannedBand(job.maps, *job.objects, *job.view, job.flat, ModelList(*job.objects),
                    job.plan, band, BandFinish{}, Clock::now());
  }
};

// What the thread of a band of a whole render works in: its own projection (band 0 uses the
// projection buffer), the part of the faces it culls, and its own draw order. A thread then reads
// only what it wrote itself, what no thread writes during a render (vertices, faces, textures)
// and the culled parts of the others (a few kilobytes); handing the projection and the model's
// lists from one core to another costs more than building them again.
struct BandCopy {
  std::vector<Vec16> projection = std::vector<Vec16>(2 * static_cast<size_t>(kMaxVertices));
  std::vector<uint32_t> culled = std::vector<uint32_t>(kMaxFaces);
  std::vector<EntryRows> culled_rows = std::vector<EntryRows>(kMaxFaces);
  std::array<int32_t, kDepthBuckets> buckets{};
  // kMaxViewSize + 1 each: the marks of the faces this band culls, and the sum of every band's.
  std::vector<int32_t> marks = std::vector<int32_t>(kMaxViewSize + 1);
  std::vector<int32_t> summed_marks = std::vector<int32_t>(kMaxViewSize + 1);
  std::array<int32_t, kDepthBuckets> next{};
  std::vector<uint16_t> order = std::vector<uint16_t>(kMaxFaces);
  std::vector<EntryRows> rows = std::vector<EntryRows>(kMaxFaces);
};

// The copies of the bands, made by the first render that needs them and kept.
class BandCopies {
 public:
  // Holds the copies for one render from its first step to its last (renders asked for on
  // several threads at once take turns), with those of bands 0 … bands − 1 made.
  std::unique_lock<std::mutex> Reserve(int bands) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (int b = 0; b < bands && b < kMaxBands; ++b)
      if (copies_[b] == nullptr) copies_[b] = std::make_unique<BandCopy>();
    return lock;
  }
  BandCopy& operator[](int band) { return *copies_[band]; }
  static BandCopies& Shared() {
    static BandCopies copies;
    return copies;
  }

 private:
  std::mutex mutex_;
  std::unique_ptr<BandCopy> copies_[kMaxBands];
};

// The draw list as DrawFlatView and DrawMappedView draw it.
void DrawModelList(const mapping_lib* maps, object_lib& objects, const ViewControls& view,
                   bool flat, int cores) {
  const int bands = Bands(cores, objects.draw_list_count, objects);
  if (bands <= 1) {
    DrawRows(maps, objects, view, flat, ModelList(objects), RowRange{0, objects.frame_height},
             BandFinish{});
    return;
  }
  ListJob job{maps, &objects, &view, flat, {}};
  job.plan.bands = bands;
  BandCopies& copies = BandCopies::Shared();
  const std::unique_lock<std::mutex> turn = copies.Reserve(bands);
  int32_t* marks = copies[0].summed_marks.data();
  MarkDrawList(objects, view, marks);
  double weights[kMaxBands];
  ShareRates::Rows().Weights(job.plan.bands, weights);
  SplitRows(marks, objects.frame_height, weights, job.plan);
  BandPool::Shared().Run(bands, Helpers(bands), &ListJob::Draw, &job);
}

// A whole render in bands, in two steps on the pool. Cull: each band's task rotates and projects
// the frame (band 0 into the projection buffer, the others into their copies) and culls its part
// of the faces. Draw: each band's task orders all the parts into its own draw order; band 0 writes
// the model's cull list, depth buckets and count, and band 1 the model's draw list (the
// reference's results, which selection and mapping read afterwards); then each draws and finishes
// its rows. The bands cut the same rows, from the same marks and the weights taken before they
// start.
struct RenderJob {
  const mapping_lib* maps;
  object_lib* objects;
  const ViewControls* view;
  BandFinish finish;
  int bands;
  double weights[kMaxBands];
  CulledPart parts[kMaxBands];

  static RenderJob& Of(void* context) { return *static_cast<RenderJob*>(context); }
  const Vec16* Projection(int band) const {
    return band == 0 ? objects->projection_buffer.data()
                     : BandCopies::Shared()[band].projection.data();
  }

  static void Cull(void* context, int band) {
    RenderJob& job = Of(context);
    const Clock::time_point began = Clock::now();
    if (band == 0)
      TransformFrame(*job.objects, *job.view);
    else
      TransformFrameInto(*job.objects, *job.view, BandCopies::Shared()[band].projection.data());
    CulledPart& part = job.parts[band];
    CullFaces(*job.objects, *job.view, job.Projection(band), part);
    const std::chrono::duration<double> took = Clock::now() - began;
    ShareRates::Faces().Note(band, took.count(), part.end - part.first);
  }

  static void Draw(void* context, int band) {
    RenderJob& job = Of(context);
    const Clock::time_point began = Clock::now();
    object_lib& objects = *job.objects;
    BandCopy& copy = BandCopies::Shared()[band];
    const int count =
        OrderParts(job.parts, job.bands, copy.next.data(), copy.order.data(), copy.rows.data());
    if (band == 0) WriteCullList(objects, job.parts, job.bands, copy.next.data());
    if (band == 1) WriteDrawList(objects, copy.order.data(), count);
    const int height = objects.frame_height;
    int32_t* marks = copy.summed_marks.data();
    std::fill(marks, marks + height + 1, 0);
    for (int b = 0; b < job.bands; ++b)
      for (int y = 0; y <= height; ++y) marks[y] += job.parts[b].marks[y];
    BandPlan plan;
    plan.bands = job.bands;
    SplitRows(marks, height, job.weights, plan);
    const ListView list{job.Projection(band), nullptr, copy.order.data(), count,
                        copy.rows.data()};
    DrawPlannedBand(job.maps, objects, *job.view, job.view->flat, list, plan, band, job.finish,
                    began);
  }
};

// The number of faces of the current object, 0 when its frame cannot be drawn.
int CurrentFaces(const object_lib& objects) {
  if (CurrentVertexBlock(objects) == nullptr) return 0;
  return objects.face_count[objects.current_object];
}

// Steps 1 to 5 of a render and the finish of the rows: on one thread, or in bands.
void Render(const mapping_lib& maps, object_lib& objects, const ViewControls& view, int cores,
            const BandFinish& finish) {
  const int bands = Bands(cores, CurrentFaces(objects), objects);
  if (bands <= 1) {
    BuildViewDrawList(objects, view);
    DrawRows(&maps, objects, view, view.flat, ModelList(objects),
             RowRange{0, objects.frame_height}, finish);
    return;
  }
  RenderJob job{&maps, &objects, &view, finish, bands, {}, {}};
  BandCopies& copies = BandCopies::Shared();
  const std::unique_lock<std::mutex> turn = copies.Reserve(bands);
  double face_weights[kMaxBands];
  ShareRates::Faces().Weights(bands, face_weights);
  SplitFaces(objects, job.parts, bands, face_weights);
  for (int b = 0; b < bands; ++b) {
    CulledPart& part = job.parts[b];
    part.culled = copies[b].culled.data();
    part.rows = copies[b].culled_rows.data();
    part.buckets = copies[b].buckets.data();
    part.marks = copies[b].marks.data();
  }
  ShareRates::Rows().Weights(bands, job.weights);
  BandPool& pool = BandPool::Shared();
  pool.Run(bands, Helpers(bands), &RenderJob::Cull, &job);
  pool.Run(bands, Helpers(bands), &RenderJob::Draw, &job);
}

}  // namespace

TexelSource TextureTexels(const mapping_lib& maps, int slot) {
  TexelSource src;
  if (slot < 0 || slot >= kMaxTextures) return src;
  const int kind = maps.texture_kind[slot];
  const int w = maps.texture_width[slot];
  const int h = maps.texture_height[slot];
  if (kind != kTextureImage && kind != kTextureMasked) return src;
  if (w < 1 || w > kMaxTextureSize || h < 1 || h > kMaxTextureSize) return src;
  const size_t texels = static_cast<size_t>(w) * h;
  if (maps.pixel_data[slot].size() < 3 * texels) return src;
  src.pixels = maps.pixel_data[slot].data();
  src.pitch = 3 * w;
  src.width_mask = w - 1;
  src.height_mask = h - 1;
  if (kind == kTextureMasked && maps.mask_data[slot].size() >= texels) {
    src.mask = maps.mask_data[slot].data();
    src.mask_pitch = w;
  }
  return src;
}

KYR_VECTOR_CLONES void VertexShades(const Vec16* __restrict normals, int n,
                                    uint8_t* __restrict shades) {
  for (int i = 0; i < n; ++i) {
    // The low byte as a signed byte, in 32-bit arithmetic (which the vector units have).
    const int32_t nx = ((normals[i].x & 0xFF) ^ 0x80) - 0x80;
    const int32_t ny = ((normals[i].y & 0xFF) ^ 0x80) - 0x80;
    // The sum is at most 32768 and the square root is correctly rounded: a sum just below a
    // square k² has its root at least 1/(2k) ≥ 1/364 below k, far more than a float's spacing
    // there (2^−16), so truncating the float root is exact for every sum.
    const int r = static_cast<int>(std::sqrt(static_cast<float>(nx * nx + ny * ny)));
    shades[i] = static_cast<uint8_t>(255 - r);
  }
}

PixelTarget FrameBufferTarget(object_lib& objects) {
  return PixelTarget{objects.frame_buffer.data(), objects.frame_width, objects.frame_height};
}

bool ViewFitsBuffers(const object_lib& objects, const ViewControls& view) {
  return WorkBuffersReady(objects) && view.width == objects.frame_width &&
         view.height == objects.frame_height;
}

bool ResizeViewBuffers(object_lib& objects, int width, int height) {
  if (!ValidViewSize(width, height)) return false;
  if (objects.object_view.window != nullptr &&
      ResizeDisplayPlane(objects.object_view, width, height) != kSurfaceOk)
    return false;
  if (WorkBuffersReady(objects) && objects.frame_width == width && objects.frame_height == height)
    return true;
  // A new block rather than a resize: the old one's memory goes back at once.
  std::vector<uint8_t>(3 * static_cast<size_t>(width) * height, 0).swap(objects.frame_buffer);
  objects.frame_width = width;
  objects.frame_height = height;
  return true;
}

int BuildViewDrawList(object_lib& objects, const ViewControls& view) {
  TransformFrame(objects, view);
  return BuildDrawList(objects, view);
}

void DrawFlatView(object_lib& objects, const ViewControls& view, int cores) {
  if (!ViewFitsBuffers(objects, view)) return;
  DrawModelList(nullptr, objects, view, true, cores);
}

void DrawMappedView(const mapping_lib& maps, object_lib& objects, const ViewControls& view,
                    int cores) {
  if (!ViewFitsBuffers(objects, view)) return;
  DrawModelList(&maps, objects, view, false, cores);
}

void DrawGradientBar(object_lib& objects) {
  if (!WorkBuffersReady(objects)) return;
  DrawGradientBarRows(objects, RowRange{0, objects.frame_height});
}

void DrawPlanarFrame(const mapping_lib& maps, object_lib& objects) {
  const int t = maps.current_texture;
  const bool slot = t >= 0 && t < kMaxTextures;
  // Sizes outside the limits would draw off the plane; the lines clip, but keep them in range.
  const int w = slot ? std::clamp(maps.texture_width[t], 0, kMaxTextureSize) : 0;
  const int h = slot ? std::clamp(maps.texture_height[t], 0, kMaxTextureSize) : 0;
  const int a = w / 2, b = h / 2;
  // Scaled as the last projection scaled the faces, so the frame shows where planar mapping lays
  // the texture; the classic picture's (200 ± a, 200 ± b).
  const ViewScale scale =
      ScaleOf(objects.projection_width, objects.projection_height, objects.projection_zoom);
  auto at = [](double v) { return Saturate16(v); };
  const int left = at(scale.X(-a)), right = at(scale.X(a));
  const int top = at(scale.Y(-b)), bottom = at(scale.Y(b));
  const uint8_t* c = kPlanarFrameColour;
  DisplaySurface& s = objects.object_view;
  DrawSurfaceHLine(s, left, right, top, c[0], c[1], c[2]);
  DrawSurfaceHLine(s, left, right, bottom, c[0], c[1], c[2]);
  DrawSurfaceVLine(s, top, bottom, 3 * left, c[0], c[1], c[2]);
  DrawSurfaceVLine(s, top, bottom, 3 * right, c[0], c[1], c[2]);
}

bool RenderFrameBuffer(const mapping_lib& maps, object_lib& objects, const ViewControls& view,
                       int cores) {
  if (!ViewFitsBuffers(objects, view)) return false;
  BandFinish finish;
  finish.gradient_bar = view.gradient_bar;
  Render(maps, objects, view, cores, finish);
  return true;
}

bool RenderObjectView(mapping_lib& maps, object_lib& objects, const ViewControls& view,
                      int cores) {
  if (!ViewFitsBuffers(objects, view)) return false;
  // The rows go to the plane as they are finished, under one lock; a plane that cannot be locked
  // (none, lost, busy, another size) is left as it was.
  DisplaySurface& surface = objects.object_view;
  PlaneLock lock;
  const bool copy = LockFrameBufferPlane(surface, lock, view.width, view.height) == kSurfaceOk;
  BandFinish finish;
  finish.gradient_bar = view.gradient_bar;
  if (copy) finish.plane = &lock;
  Render(maps, objects, view, cores, finish);
  if (copy) UnlockPlane(surface);
  if (view.planar_frame) DrawPlanarFrame(maps, objects);
  PresentObjectView(objects.object_view);
  return true;
}

}  // namespace kyr
