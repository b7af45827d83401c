#include "render/transform.h"

#include <cstdint>

#include "model/limits.h"
#include "render/vector_clones.h"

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
    const int32_t zz = p[i].z + view.move_z;
    const float e = divisor_of(zz);
    const int16_t px = ProjectCoordinate(p[i].x, e);
    const int16_t py = ProjectCoordinate(p[i].y, e);
    p[i].x = Low16(px + kScreenCentre + view.move_x);
    p[i].y = Low16(py + kScreenCentre + view.move_y);
    p[i].z = Low16(zz);
  }
}

KYR_VECTOR_CLONES void ProjectPerspective(Vec16* p, int n, const ViewControls& view) {
  ProjectPositions(p, n, view, [](int32_t zz) { return ProjectionDivisor(zz); });
}

KYR_VECTOR_CLONES void ProjectParallel(Vec16* p, int n, const ViewControls& view) {
  const float e = ProjectionDivisor(view.move_z + 1);
  ProjectPositions(p, n, view, [e](int32_t) { return e; });
}

// Rotates the 2N triples of `block` into `out`.
KYR_VECTOR_CLONES void Rotate(const VertexBlock& block, int n, const ViewControls& view,
                              Vec16* __restrict out) {
  const Rotation r = RotationOf(view);
  const int triples = 2 * n;
  const Vec16* __restrict in = block.data();
  for (int i = 0; i < triples; ++i) out[i] = RotateTriple(in[i], r);
}

int VerticesOf(const object_lib& objects) { return objects.vertex_count[objects.current_object]; }

}  // namespace

Rotation RotationOf(const ViewControls& view) {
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
  if (block.size() < triples || objects.projection_buffer.size() < triples) return nullptr;
  return &block;
}

void RotateFrame(object_lib& objects, const ViewControls& view) {
  const VertexBlock* block = CurrentVertexBlock(objects);
  if (block == nullptr) return;
  Rotate(*block, VerticesOf(objects), view, objects.projection_buffer.data());
}

void ProjectPerspective(object_lib& objects, const ViewControls& view) {
  if (CurrentVertexBlock(objects) == nullptr) return;
  ProjectPerspective(objects.projection_buffer.data(), VerticesOf(objects), view);
}

void ProjectParallel(object_lib& objects, const ViewControls& view) {
  if (CurrentVertexBlock(objects) == nullptr) return;
  ProjectParallel(objects.projection_buffer.data(), VerticesOf(objects), view);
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
  Rotate(*block, n, view, out);
  if (view.perspective)
    ProjectPerspective(out, n, view);
  else
    ProjectParallel(out, n, view);
}

}  // namespace kyr
