/*
 * Rotates the current frame's 2N triples (positions, then normals) and projects the first N of
 * them in place. TransformFrame writes into the object library's projection buffer and
 * TransformFrameInto into a caller's buffer. Every public entry first checks CurrentVertexBlock
 * and writes nothing when it is null. Rotation must run before projection, because projection
 * reads the rotated positions from the same buffer. Each projection then either keeps the classic
 * wrapping arithmetic or uses the scaled, saturating one, as ScaleOf(view).classic decides.
 */
#include "render/transform.h"

#include <cstdint>

#include "model/limits.h"
#include "render/vector_clones.h"
#include "render/view_scale.h"

namespace kyr {
namespace {

constexpr int kScreenCentre = kObjectViewSize / 2;

// The low 16 bits of a value, read as signed: every store into a 16-bit slot wraps this way.
inline int16_t Low16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF)); }

// Projects the first n triples of `p` in place.
template <typename DivisorOf>
inline void ProjectPositions(Vec16* __restrict p, int n, const ViewControls& view,
                             DivisorOf divisor_of) {
  for (int i = 0; i < n; ++i) {
    // zz stays 32-bit for the divisor; only the stored depth wraps.
    const int32_t zz = p[i].z + view.move_z;
    const float e = divisor_of(zz);
    const int16_t px = ProjectCoordinate(p[i].x, e);
    const int16_t py = ProjectCoordinate(p[i].y, e);
    // The sum is formed in int and then wrapped: px 32700 with move_x 100 gives 33000, stored as
    // −32536.
    p[i].x = Low16(px + kScreenCentre + view.move_x);
    p[i].y = Low16(py + kScreenCentre + view.move_y);
    p[i].z = Low16(zz);
  }
}

// The same for a picture other than the classic one: the classic offset −c / e + move, before
// any truncation, scaled about the picture's centre and floored once, saturated to 16 bits.
template <typename DivisorOf>
inline void ProjectPositionsScaled(Vec16* __restrict p, int n, const ViewControls& view,
                                   const ViewScale& scale, DivisorOf divisor_of) {
  for (int i = 0; i < n; ++i) {
    const int32_t zz = p[i].z + view.move_z;
    const double e = divisor_of(zz);
    // No truncation here: the scaled picture floors once, inside scale.X and scale.Y.
    const double dx = -static_cast<double>(p[i].x) / e + view.move_x;
    const double dy = -static_cast<double>(p[i].y) / e + view.move_y;
    p[i].x = static_cast<int16_t>(Saturate16(scale.X(dx)));
    p[i].y = static_cast<int16_t>(Saturate16(scale.Y(dy)));
    p[i].z = Low16(zz);
  }
}

// The classic picture takes the classic arithmetic itself; every other one the scaled.
KYR_VECTOR_CLONES void ProjectPerspective(Vec16* p, int n, const ViewControls& view) {
  // Perspective: each vertex's divisor comes from its own depth.
  const auto divisor = [](int32_t zz) { return ProjectionDivisor(zz); };
  const ViewScale scale = ScaleOf(view);
  if (scale.classic)
    ProjectPositions(p, n, view, divisor);
  else
    ProjectPositionsScaled(p, n, view, scale, divisor);
}

KYR_VECTOR_CLONES void ProjectParallel(Vec16* p, int n, const ViewControls& view) {
  const float e = ProjectionDivisor(view.move_z + 1);
  // Parallel: the lambda ignores zz, so one e serves every vertex. For example, move_z 255 gives 1
  // − 256 / 256 = 0, which ProjectionDivisor turns into 1.
  const auto divisor = [e](int32_t) { return e; };
  const ViewScale scale = ScaleOf(view);
  if (scale.classic)
    ProjectPositions(p, n, view, divisor);
  else
    ProjectPositionsScaled(p, n, view, scale, divisor);
}

// Rotates the 2N triples of `block` into `out`.
KYR_VECTOR_CLONES void Rotate(const VertexBlock& block, int n, const ViewControls& view,
                              Vec16* __restrict out) {
  const Rotation r = RotationOf(view);
  // Normals are rotated too, but projection receives only n, so they stay unprojected.
  const int triples = 2 * n;
  const Vec16* __restrict in = block.data();
  for (int i = 0; i < triples; ++i) out[i] = RotateTriple(in[i], r);
}

// Unchecked index; every caller in this file uses it only after CurrentVertexBlock has accepted
// the object.
int VerticesOf(const object_lib& objects) { return objects.vertex_count[objects.current_object]; }

}  // namespace

Rotation RotationOf(const ViewControls& view) {
  // & 511 keeps the low 9 bits, so 512 reads entry 0.
  return Rotation{SinTable[view.ax & 511], CosTable[view.ax & 511], SinTable[view.ay & 511],
                  CosTable[view.ay & 511], SinTable[view.az & 511], CosTable[view.az & 511]};
}

float OriginDivisor(const ViewControls& view) {
  return ProjectionDivisor(view.perspective ? view.move_z : view.move_z + 1);
}

const VertexBlock* CurrentVertexBlock(const object_lib& objects) {
  const int o = objects.current_object;
  if (o < 0 || o >= kMaxObjects) return nullptr;
  const int f = objects.current_frame[o];
  const int n = objects.vertex_count[o];
  if (f < 0 || f >= kMaxFrames || n < 0 || n > kMaxVertices) return nullptr;
  const VertexBlock& block = objects.vertex_block[o][f];
  const size_t triples = 2 * static_cast<size_t>(n);
  // Both sizes must hold 2N triples, because Rotate reads and writes that many.
  if (block.size() < triples || objects.projection_buffer.size() < triples) return nullptr;
  return &block;
}

void RotateFrame(object_lib& objects, const ViewControls& view) {
  const VertexBlock* block = CurrentVertexBlock(objects);
  if (block == nullptr) return;
  Rotate(*block, VerticesOf(objects), view, objects.projection_buffer.data());
}

// The picture the projection buffer's screen positions now belong to.
void NoteProjectedPicture(object_lib& objects, const ViewControls& view) {
  const ViewScale scale = ScaleOf(view);
  objects.projection_width = scale.width;
  objects.projection_height = scale.height;
  objects.projection_zoom = scale.zoom;
}

void ProjectPerspective(object_lib& objects, const ViewControls& view) {
  // Projects whatever the buffer holds, so RotateFrame must have run first for the current view.
  if (CurrentVertexBlock(objects) == nullptr) return;
  ProjectPerspective(objects.projection_buffer.data(), VerticesOf(objects), view);
  // Noted only after a projection, so the width, height and zoom match the positions.
  NoteProjectedPicture(objects, view);
}

void ProjectParallel(object_lib& objects, const ViewControls& view) {
  if (CurrentVertexBlock(objects) == nullptr) return;
  ProjectParallel(objects.projection_buffer.data(), VerticesOf(objects), view);
  NoteProjectedPicture(objects, view);
}

void TransformFrame(object_lib& objects, const ViewControls& view) {
  RotateFrame(objects, view);
  if (view.perspective)
    ProjectPerspective(objects, view);
  else
    ProjectParallel(objects, view);
}

void TransformFrameInto(const object_lib& objects, const ViewControls& view, Vec16* out) {
  const VertexBlock* block = CurrentVertexBlock(objects);
  if (block == nullptr) return;
  const int n = VerticesOf(objects);
  // The projection buffer and its noted picture stay untouched.
  Rotate(*block, n, view, out);
  if (view.perspective)
    ProjectPerspective(out, n, view);
  else
    ProjectParallel(out, n, view);
}

}  // namespace kyr
