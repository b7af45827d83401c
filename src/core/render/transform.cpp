#include "render/transform.h"

#include <algorithm>
#include <cstdint>

#include "model/limits.h"

namespace kyr {
namespace {

constexpr int kScreenCentre = kObjectViewSize / 2;

// The low 16 bits of a value, read as signed: every store into a 16-bit slot wraps this way.
inline int16_t Low16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF)); }

// Arithmetic shift right by 9: division by 512 rounding toward minus infinity.
inline int32_t Shr9(int32_t v) { return v >> 9; }

// e = 1 − zz / 256 as a 32-bit float; its values are exact (zz / 256 has 8 fraction bits).
inline float Divisor(int32_t zz) {
  const float e = static_cast<float>(1.0 - zz * 0.00390625);
  return e == 0.0f ? 1.0f : e;
}

// trunc(−c / e) formed in double, cut to 16 bits. |e| ≥ 1/256, so the quotient fits in 64 bits.
inline int16_t ProjectCoordinate(int c, float e) {
  return Low16(static_cast<int64_t>(-static_cast<double>(c) / static_cast<double>(e)));
}

// Projects positions first … end − 1 in place.
template <typename DivisorOf>
void ProjectPositions(object_lib& objects, const ViewControls& view, int first, int end,
                      DivisorOf divisor_of) {
  Vec16* p = objects.projection_buffer.data();
  for (int i = first; i < end; ++i) {
    const int32_t zz = p[i].z + view.move_z;
    const float e = divisor_of(zz);
    const int16_t px = ProjectCoordinate(p[i].x, e);
    const int16_t py = ProjectCoordinate(p[i].y, e);
    p[i].x = Low16(px + kScreenCentre + view.move_x);
    p[i].y = Low16(py + kScreenCentre + view.move_y);
    p[i].z = Low16(zz);
  }
}

void ProjectPerspective(object_lib& objects, const ViewControls& view, int first, int end) {
  ProjectPositions(objects, view, first, end, [](int32_t zz) { return Divisor(zz); });
}

void ProjectParallel(object_lib& objects, const ViewControls& view, int first, int end) {
  const float e = Divisor(view.move_z + 1);
  ProjectPositions(objects, view, first, end, [e](int32_t) { return e; });
}

// Rotates triples first … end − 1 of the current frame into the projection buffer.
void Rotate(object_lib& objects, const VertexBlock& block, const ViewControls& view, int first,
            int end) {
  const int32_t sx = SinTable[view.ax & 511], cx = CosTable[view.ax & 511];
  const int32_t sy = SinTable[view.ay & 511], cy = CosTable[view.ay & 511];
  const int32_t sz = SinTable[view.az & 511], cz = CosTable[view.az & 511];
  const Vec16* in = block.data();
  Vec16* out = objects.projection_buffer.data();
  for (int i = first; i < end; ++i) {
    const int32_t x = in[i].x, y = in[i].y, z = in[i].z;
    // Coordinates are 16-bit and the factors at most 512, so no product or sum leaves 32 bits.
    const int32_t x1 = Shr9(cy * x - sy * z);
    const int32_t z1 = Shr9(cy * z + sy * x);
    const int32_t x2 = Shr9(cz * x1 + sz * y);
    const int32_t y2 = Shr9(cz * y - sz * x1);
    const int32_t y3 = Shr9(cx * y2 + sx * z1);
    const int32_t z3 = Shr9(cx * z1 - sx * y2);
    out[i] = Vec16{Low16(x2), Low16(y3), Low16(z3)};
  }
}

// The vertex count of the current frame when it can be drawn, −1 otherwise.
int DrawableVertices(const object_lib& objects) {
  return CurrentVertexBlock(objects) == nullptr ? -1
                                                : objects.vertex_count[objects.current_object];
}

}  // namespace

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
  Rotate(objects, *block, view, 0, 2 * objects.vertex_count[objects.current_object]);
}

void ProjectPerspective(object_lib& objects, const ViewControls& view) {
  ProjectPerspective(objects, view, 0, std::max(DrawableVertices(objects), 0));
}

void ProjectParallel(object_lib& objects, const ViewControls& view) {
  ProjectParallel(objects, view, 0, std::max(DrawableVertices(objects), 0));
}

void TransformFramePart(object_lib& objects, const ViewControls& view, int part, int parts) {
  const VertexBlock* block = CurrentVertexBlock(objects);
  if (block == nullptr || parts < 1 || part < 0 || part >= parts) return;
  const int n = objects.vertex_count[objects.current_object];
  const int first = static_cast<int>(static_cast<int64_t>(n) * part / parts);
  const int end = static_cast<int>(static_cast<int64_t>(n) * (part + 1) / parts);
  Rotate(objects, *block, view, first, end);
  Rotate(objects, *block, view, n + first, n + end);
  if (view.perspective)
    ProjectPerspective(objects, view, first, end);
  else
    ProjectParallel(objects, view, first, end);
}

void TransformFrame(object_lib& objects, const ViewControls& view) {
  TransformFramePart(objects, view, 0, 1);
}

}  // namespace kyr
