#include "render/render_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "display/display_surface.h"
#include "render/band_pool.h"
#include "render/draw_list.h"
#include "render/transform.h"

namespace kyr {
namespace {

constexpr int kCentre = kObjectViewSize / 2;

inline uint8_t LowByte(int16_t word) { return static_cast<uint8_t>(word & 0xFF); }
inline int16_t Low16(int v) { return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF)); }

bool WorkBuffersReady(const object_lib& objects) {
  return objects.frame_buffer.size() >= static_cast<size_t>(kFrameBufferBytes);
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

// Draws rows `rows` of the FrameBuffer: clears them, then walks the draw list back to front and
// draws each entry that the selection display lets through, cut to these rows, with the outline
// of a selected face right after it. The corners come from the projection; `looks(entry, face,
// rotated normals, corner vertex numbers, tri)` fills in the triangle's looks. Drawn over bands
// that cover the 400 rows, the picture is the one a single band of all rows gives: every pixel
// sees the same faces in the same order. With `entry_rows` (MarkEntryRows) the entries that miss
// the rows are passed over without reading them.
template <typename Looks>
void DrawBand(object_lib& objects, const ViewControls& view, Looks& looks, RowRange rows,
              const EntryRows* entry_rows = nullptr) {
  uint8_t* fb = objects.frame_buffer.data();
  std::memset(fb + static_cast<size_t>(rows.first) * kFrameBufferPitch, 0,
              static_cast<size_t>(rows.end - rows.first) * kFrameBufferPitch);
  const VertexBlock* block = CurrentVertexBlock(objects);
  if (block == nullptr) return;
  const int o = objects.current_object;
  const FaceArray& faces = objects.face_array[o];
  const unsigned n = static_cast<unsigned>(objects.vertex_count[o]);
  const Vec16* p = objects.projection_buffer.data();
  const int count =
      std::min<int>(objects.draw_list_count, static_cast<int>(objects.draw_list.size()));
  const PixelTarget target = FrameBufferTarget(objects);

  // One set-up for the whole list: `looks` writes every field the face's filler reads, so
  // nothing needs clearing per face.
  TriangleSetup tri;
  for (int j = 0; j < count; ++j) {
    if (entry_rows != nullptr &&
        (entry_rows[j].bottom < rows.first || entry_rows[j].top >= rows.end))
      continue;
    // The list is in depth order, so its source faces are read all over the face array: ask for
    // the looks of a face some entries ahead while this one is drawn.
    if (Looks::kReadsFaces && j + kFaceLookAhead < count) {
      const unsigned ahead =
          static_cast<uint16_t>(objects.draw_list[j + kFaceLookAhead][kSourceFace]);
      if (ahead < faces.size()) {
        Prefetch(&faces[ahead][kColour0]);
        Prefetch(&faces[ahead][kTransparent]);
      }
    }
    const Face& entry = objects.draw_list[j];
    const unsigned f = static_cast<uint16_t>(entry[kSourceFace]);
    const unsigned a = static_cast<uint16_t>(entry[kCorner0]);
    const unsigned b = static_cast<uint16_t>(entry[kCorner1]);
    const unsigned c = static_cast<uint16_t>(entry[kCorner2]);
    // A list built for another object or frame must not lead outside the current one.
    if (f >= faces.size() || f >= kMaxFaces || a >= n || b >= n || c >= n) continue;
    // The face fills rows top … bottom − 1 and its outline has points on rows top … bottom.
    const int top = std::min({p[a].y, p[b].y, p[c].y});
    const int bottom = std::max({p[a].y, p[b].y, p[c].y});
    if (bottom < rows.first || top >= rows.end) continue;
    const bool selected = objects.SelectionFlags[f] == 1;
    if (view.selected_only && !selected) continue;

    const unsigned corner[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
      tri.x[k] = p[corner[k]].x;
      tri.y[k] = p[corner[k]].y;
    }
    looks(entry, faces[f], p + n, corner, tri);
    RasterizeTriangle(tri, target, rows);

    if (selected && !view.selected_only) {
      const uint8_t* oc = kOutlineColour;
      for (int k = 0; k < 3; ++k) {
        const int e = (k + 1) % 3;
        DrawLine(fb, tri.x[k], tri.y[k], tri.x[e], tri.y[e], oc[0], oc[1], oc[2], rows.first,
                 rows.end);
      }
    }
  }
}

// Flat mode: every face grey in the shade of its corner-0 vertex.
struct FlatLooks {
  static constexpr bool kReadsFaces = false;
  const uint8_t* shades;
  void operator()(const Face&, const Face&, const Vec16*, const unsigned* corner,
                  TriangleSetup& tri) const {
    const uint8_t shade = shades[corner[0]];
    tri.kind = kShadeFlat;
    tri.transparent = 0;
    tri.environment = 0;
    tri.colour[0][0] = tri.colour[0][1] = tri.colour[0][2] = shade;
  }
};

// Mapped mode: each face with its own shading kind, colours, texture, transparency and
// environment. Faces of one slot tend to follow each other: the slot's texels are looked up once
// per run. Each band has its own copy, caches included.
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

  void operator()(const Face& entry, const Face& face, const Vec16* normals,
                  const unsigned* corner, TriangleSetup& tri) {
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

// One band per drawing thread: each band walks the whole draw list, so every further band costs a
// walk and the set-up of the faces it shares with its neighbours; one per thread measured best.
constexpr int kBandsPerThread = 1;
constexpr int kMaxBands = 8;
// Threads that share the transformation and the draw list of a render.
constexpr int kMaxParts = 4;

// How many threads take a render's work of `size` (faces or draw-list entries).
int Threads(int cores, int size) {
  if (cores == 1) return 1;
  if (cores == kAutoCores) {
    if (size < kBandedDrawMinimum) return 1;
    if (std::thread::hardware_concurrency() < 2) return 1;
  }
  const int available = BandPool::Shared().threads();
  return cores == kAutoCores ? available : std::max(1, std::min(cores, available));
}

// The rows of every draw-list entry and the marks of their first and last rows, for a draw list
// built without them (BuildDrawList).
void MarkDrawList(const object_lib& objects, const ViewControls& view, EntryRows* entry_rows,
                  int32_t* marks) {
  std::fill(marks, marks + kObjectViewSize + 1, 0);
  const VertexBlock* block = CurrentVertexBlock(objects);
  const int count =
      block == nullptr
          ? 0
          : std::min<int>(objects.draw_list_count, static_cast<int>(objects.draw_list.size()));
  const int o = objects.current_object;
  const size_t faces = objects.face_array[o].size();
  const unsigned n = block == nullptr ? 0 : static_cast<unsigned>(objects.vertex_count[o]);
  const Vec16* p = objects.projection_buffer.data();
  for (int j = 0; j < count; ++j) {
    const Face& entry = objects.draw_list[j];
    const unsigned f = static_cast<uint16_t>(entry[kSourceFace]);
    const unsigned a = static_cast<uint16_t>(entry[kCorner0]);
    const unsigned b = static_cast<uint16_t>(entry[kCorner1]);
    const unsigned c = static_cast<uint16_t>(entry[kCorner2]);
    // The entries DrawBand leaves out are left out here (it checks them again).
    entry_rows[j] = f >= faces || f >= kMaxFaces || a >= n || b >= n || c >= n
                        ? kNoRows
                        : MarkEntryRows(objects, view, f, p[a], p[b], p[c], marks);
  }
}

// Cuts the 400 rows into `bands` bands (bounds[0] = 0 … bounds[bands] = 400) that carry about the
// same work: the count of entries crossing each row (from the marks), a span per entry and row
// being what a small face costs, and the clearing of the row.
void SplitRows(const int32_t* marks, int bands, int* bounds) {
  int32_t work[kObjectViewSize];
  int64_t total = 0;
  int32_t crossing = 0;
  for (int y = 0; y < kObjectViewSize; ++y) {
    crossing += marks[y];
    work[y] = crossing + 1;
    total += work[y];
  }
  bounds[0] = 0;
  int band = 1;
  int64_t done = 0;
  for (int y = 0; y < kObjectViewSize && band < bands; ++y) {
    done += work[y];
    while (band < bands && done * bands >= total * band) bounds[band++] = y + 1;
  }
  while (band <= bands) bounds[band++] = kObjectViewSize;
}

// What a band does with its rows once its faces are drawn: the gradient bar's part, and the
// copy to the locked plane. A band that finishes its own rows keeps them in its own core's cache
// from the clearing to the copy.
struct BandFinish {
  bool gradient_bar = false;
  uint8_t* plane = nullptr;  // null: no copy
  int pitch = 0;
};

void DrawGradientBarRows(object_lib& objects, RowRange rows) {
  const int first = std::max(rows.first, kGradientBarRow);
  const int end = std::min(rows.end, kGradientBarRow + 256);
  for (int y = first; y < end; ++y) {
    const RGB& rgb = objects.colour_ramp[y - kGradientBarRow];
    uint8_t* row = objects.frame_buffer.data() + y * kFrameBufferPitch;
    for (int x = kGradientBarColumn; x < kGradientBarColumn + kGradientBarWidth; ++x) {
      row[3 * x] = rgb.b;
      row[3 * x + 1] = rgb.g;
      row[3 * x + 2] = rgb.r;
    }
  }
}

// Rows `rows` of the picture: DrawBand, then the finish.
template <typename Looks>
void DrawRows(object_lib& objects, const ViewControls& view, Looks& looks, RowRange rows,
              const EntryRows* entry_rows, const BandFinish& finish) {
  DrawBand(objects, view, looks, rows, entry_rows);
  if (finish.gradient_bar) DrawGradientBarRows(objects, rows);
  if (finish.plane != nullptr)
    for (int y = rows.first; y < rows.end; ++y)
      std::memcpy(finish.plane + static_cast<ptrdiff_t>(y) * finish.pitch,
                  objects.frame_buffer.data() + y * kFrameBufferPitch, kFrameBufferPitch);
}

template <typename Looks>
struct BandJob {
  object_lib* objects;
  const ViewControls* view;
  const Looks* looks;
  const EntryRows* entry_rows;
  BandFinish finish;
  int bounds[kMaxBands + 1];  // band i covers rows bounds[i] … bounds[i + 1] − 1

  static void Draw(void* context, int band) {
    BandJob& job = *static_cast<BandJob*>(context);
    Looks looks = *job.looks;
    DrawRows(*job.objects, *job.view, looks, RowRange{job.bounds[band], job.bounds[band + 1]},
             job.entry_rows, job.finish);
  }
};

// The rows of the draw list's entries and their marks, when the draw list was built with them.
struct ListRows {
  const EntryRows* entries = nullptr;
  const int32_t* marks = nullptr;
};

// Clears the FrameBuffer, draws the draw list into it and finishes the rows: on the calling
// thread alone (the reference) or, given the rows of the list's entries, in bands of rows on
// `threads` threads.
template <typename Looks>
void DrawEntries(object_lib& objects, const ViewControls& view, Looks looks, int threads,
                 ListRows rows, const BandFinish& finish) {
  if (threads <= 1 || rows.entries == nullptr) {
    DrawRows(objects, view, looks, RowRange{0, kObjectViewSize}, nullptr, finish);
    return;
  }
  BandJob<Looks> job{&objects, &view, &looks, rows.entries, finish, {}};
  const int bands = std::min(kMaxBands, kBandsPerThread * threads);
  SplitRows(rows.marks, bands, job.bounds);
  BandPool::Shared().Run(bands, threads - 1, &BandJob<Looks>::Draw, &job);
}

// The shade of every vertex, once: 255 − |(nx, ny)| of its rotated normal, x and y read as signed
// bytes. |(nx, ny)| ≤ 181, so shades run 74 … 255: facing the viewer 255, seen edge-on about 128.
// A face takes the shade of its corner-0 vertex.
void FlatShades(const object_lib& objects, uint8_t* shades) {
  if (CurrentVertexBlock(objects) == nullptr) return;
  const int n = objects.vertex_count[objects.current_object];
  const Vec16* normals = objects.projection_buffer.data() + n;
  for (int i = 0; i < n; ++i) {
    const int nx = static_cast<int8_t>(LowByte(normals[i].x));
    const int ny = static_cast<int8_t>(LowByte(normals[i].y));
    // The square root is correctly rounded, so truncating it is exact for every sum.
    const int r = static_cast<int>(std::sqrt(static_cast<double>(nx * nx + ny * ny)));
    shades[i] = static_cast<uint8_t>(255 - r);
  }
}

void DrawFlat(object_lib& objects, const ViewControls& view, int threads, ListRows rows,
              const BandFinish& finish) {
  uint8_t shades[kMaxVertices];
  FlatShades(objects, shades);
  DrawEntries(objects, view, FlatLooks{shades}, threads, rows, finish);
}

void DrawMapped(const mapping_lib& maps, object_lib& objects, const ViewControls& view,
                int threads, ListRows rows, const BandFinish& finish) {
  DrawEntries(objects, view, MappedLooks{&maps, {}, {}}, threads, rows, finish);
}

// A render whose transformation and draw list are shared by `parts` threads, each step a job of
// the pool: the parts' vertices, their faces' culling, their entries' scattering.
struct SharedRender {
  object_lib* objects;
  const ViewControls* view;
  int parts;
  DrawListPart list[kMaxParts];
  EntryRows cull_rows[kMaxFaces];
  EntryRows entry_rows[kMaxFaces];

  static SharedRender& Of(void* context) { return *static_cast<SharedRender*>(context); }
  static void Transform(void* context, int part) {
    SharedRender& r = Of(context);
    TransformFramePart(*r.objects, *r.view, part, r.parts);
  }
  static void Cull(void* context, int part) {
    SharedRender& r = Of(context);
    CullDrawListPart(*r.objects, *r.view, r.list[part], r.cull_rows);
  }
  static void Scatter(void* context, int part) {
    SharedRender& r = Of(context);
    ScatterDrawListPart(*r.objects, r.list[part], r.cull_rows, r.entry_rows);
  }

  // Steps 1 to 4 on the pool; the draw list's rows and their marks for the bands.
  void BuildDrawList(int32_t* marks) {
    std::fill(marks, marks + kObjectViewSize + 1, 0);
    BandPool& pool = BandPool::Shared();
    pool.Run(parts, parts - 1, &Transform, this);
    if (!StartDrawListParts(*objects, list, parts)) return;
    pool.Run(parts, parts - 1, &Cull, this);
    MergeDrawListParts(*objects, list, parts);
    pool.Run(parts, parts - 1, &Scatter, this);
    for (int i = 0; i < parts; ++i)
      for (int y = 0; y <= kObjectViewSize; ++y) marks[y] += list[i].row_marks[y];
  }
};

// Calls draw(threads, rows) for a draw list built without rows (BuildDrawList), finding them
// first when several threads are to draw.
template <typename Draw>
void DrawBuiltList(const object_lib& objects, const ViewControls& view, int threads, Draw draw) {
  if (threads <= 1) return draw(1, ListRows{});
  EntryRows rows[kMaxFaces];
  int32_t marks[kObjectViewSize + 1];
  MarkDrawList(objects, view, rows, marks);
  draw(threads, ListRows{rows, marks});
}

// The number of faces of the current object, 0 when its frame cannot be drawn.
int CurrentFaces(const object_lib& objects) {
  if (CurrentVertexBlock(objects) == nullptr) return 0;
  return objects.face_count[objects.current_object];
}

// Steps 1 to 5 of a render and the finish of the rows: on one thread, or with the transformation,
// the draw list and the drawing shared by the pool's threads.
void Render(const mapping_lib& maps, object_lib& objects, const ViewControls& view, int cores,
            const BandFinish& finish) {
  auto draw = [&](int threads, ListRows rows) {
    if (view.flat)
      DrawFlat(objects, view, threads, rows, finish);
    else
      DrawMapped(maps, objects, view, threads, rows, finish);
  };
  const int parts = std::min(kMaxParts, Threads(cores, CurrentFaces(objects)));
  if (parts <= 1) {
    BuildViewDrawList(objects, view);
    DrawBuiltList(objects, view, Threads(cores, objects.draw_list_count), draw);
    return;
  }
  SharedRender shared;  // work areas filled before they are read: nothing to clear
  shared.objects = &objects;
  shared.view = &view;
  shared.parts = parts;
  int32_t marks[kObjectViewSize + 1];
  shared.BuildDrawList(marks);
  draw(Threads(cores, objects.draw_list_count), ListRows{shared.entry_rows, marks});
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

PixelTarget FrameBufferTarget(object_lib& objects) {
  return PixelTarget{objects.frame_buffer.data(), kObjectViewSize, kObjectViewSize};
}

int BuildViewDrawList(object_lib& objects, const ViewControls& view) {
  TransformFrame(objects, view);
  return BuildDrawList(objects, view);
}

void DrawFlatView(object_lib& objects, const ViewControls& view, int cores) {
  if (!WorkBuffersReady(objects)) return;
  DrawBuiltList(objects, view, Threads(cores, objects.draw_list_count),
                [&](int threads, ListRows rows) {
                  DrawFlat(objects, view, threads, rows, BandFinish{});
                });
}

void DrawMappedView(const mapping_lib& maps, object_lib& objects, const ViewControls& view,
                    int cores) {
  if (!WorkBuffersReady(objects)) return;
  DrawBuiltList(objects, view, Threads(cores, objects.draw_list_count),
                [&](int threads, ListRows rows) {
                  DrawMapped(maps, objects, view, threads, rows, BandFinish{});
                });
}

void DrawGradientBar(object_lib& objects) {
  if (!WorkBuffersReady(objects)) return;
  DrawGradientBarRows(objects, RowRange{0, kObjectViewSize});
}

void DrawPlanarFrame(const mapping_lib& maps, object_lib& objects) {
  const int t = maps.current_texture;
  const bool slot = t >= 0 && t < kMaxTextures;
  // Sizes outside the limits would draw off the plane; the lines clip, but keep them in range.
  const int w = slot ? std::clamp(maps.texture_width[t], 0, kMaxTextureSize) : 0;
  const int h = slot ? std::clamp(maps.texture_height[t], 0, kMaxTextureSize) : 0;
  const int a = w / 2, b = h / 2;
  const uint8_t* c = kPlanarFrameColour;
  DisplaySurface& s = objects.object_view;
  DrawSurfaceHLine(s, kCentre - a, kCentre + a, kCentre - b, c[0], c[1], c[2]);
  DrawSurfaceHLine(s, kCentre - a, kCentre + a, kCentre + b, c[0], c[1], c[2]);
  DrawSurfaceVLine(s, kCentre - b, kCentre + b, 3 * (kCentre - a), c[0], c[1], c[2]);
  DrawSurfaceVLine(s, kCentre - b, kCentre + b, 3 * (kCentre + a), c[0], c[1], c[2]);
}

void RenderFrameBuffer(const mapping_lib& maps, object_lib& objects, const ViewControls& view,
                       int cores) {
  if (!WorkBuffersReady(objects)) return;
  BandFinish finish;
  finish.gradient_bar = view.gradient_bar;
  Render(maps, objects, view, cores, finish);
}

void RenderObjectView(mapping_lib& maps, object_lib& objects, const ViewControls& view,
                      int cores) {
  if (!WorkBuffersReady(objects)) return;
  // The rows go to the plane as they are finished, under one lock; a plane that cannot be locked
  // (none, lost, busy, another size) is left as it was.
  DisplaySurface& surface = objects.object_view;
  PlaneLock lock;
  const bool copy = surface.HasPlane() && surface.size == kObjectViewSize &&
                    LockPlane(surface, lock) == kSurfaceOk;
  BandFinish finish;
  finish.gradient_bar = view.gradient_bar;
  if (copy) {
    finish.plane = lock.pixels;
    finish.pitch = lock.pitch;
  }
  Render(maps, objects, view, cores, finish);
  if (copy) UnlockPlane(surface);
  if (view.planar_frame) DrawPlanarFrame(maps, objects);
  PresentObjectView(objects.object_view);
}

}  // namespace kyr
