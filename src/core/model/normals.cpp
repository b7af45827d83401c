/*
 * Computes face normals from the positions of one frame and stores them in the face records, then
 * derives each vertex normal from those stored normals into the second half of the same vertex
 * block. NormalRebuild must write the face normals first, because its vertex pass reads words 25
 * to 27 back from the faces. VertexNormalRule computes the same value for a single in-range vertex
 * by scanning all faces.
 */
#include "model/normals.h"

#include <cmath>
#include <vector>

namespace kyr {

Normal32 FaceNormal(int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1,
                    int32_t x2, int32_t y2, int32_t z2) {
  using W = int64_t;
  // Each term of Newell's sums pairs one axis's edge difference with another axis's sum. For
  // (0,0,0), (1,0,0), (0,1,0), nx = ny = 0 and nz = (0−1)(0+0) + (1−0)(0+1) + (0−0)(1+0) = 1.
  const W nx = (W(y0) - y1) * (W(z0) + z1) + (W(y1) - y2) * (W(z1) + z2) + (W(y2) - y0) * (W(z2) + z0);
  const W ny = (W(z0) - z1) * (W(x0) + x1) + (W(z1) - z2) * (W(x1) + x2) + (W(z2) - z0) * (W(x2) + x0);
  const W nz = (W(x0) - x1) * (W(y0) + y1) + (W(x1) - x2) * (W(y1) + y2) + (W(x2) - x0) * (W(y2) + y0);
  // The squares of 16-bit geometry reach 2^70: the sum is formed in 128 bits and its square root
  // truncated exactly (the floating-point root is corrected by at most a step either way).
  using U = unsigned __int128;
  const U s = U(nx < 0 ? -nx : nx) * U(nx < 0 ? -nx : nx) + U(ny < 0 ? -ny : ny) * U(ny < 0 ? -ny : ny) +
              U(nz < 0 ? -nz : nz) * U(nz < 0 ? -nz : nz);
  int64_t len = static_cast<int64_t>(std::sqrt(static_cast<long double>(s)));
  while (len > 0 && U(len) * U(len) > s) --len;
  while (U(len + 1) * U(len + 1) <= s) ++len;
  if (len == 0) return {0, 0, 0};
  // Each component is multiplied by 127 before dividing by the length and then truncated, so the
  // length stays at most 127; in the example above, nz becomes 127.
  auto scale = [len](W v) { return static_cast<int32_t>(double(v) * 127.0 / double(len)); };
  return {scale(nx), scale(ny), scale(nz)};
}

void VertexNormalRule(const FaceArray& faces, int face_count, VertexBlock& block, int n, int i) {
  int32_t sx = 0, sy = 0, sz = 0, k = 0;
  for (int f = 0; f < face_count; ++f) {
    const Face& face = faces[f];
    for (int c = 0; c < 3; ++c) {
      if (face.corner(c) != i) continue;
      sx += face[kNormalX];
      sy += face[kNormalY];
      sz += face[kNormalZ];
      ++k;
    }
  }
  // Division truncates toward zero before negating: face normals 127 and 0 average to 63, which is
  // stored as −63.
  if (k == 0) k = 1;
  Vec16& out = block[n + i];
  out.x = static_cast<int16_t>(-(sx / k));
  out.y = static_cast<int16_t>(-(sy / k));
  out.z = static_cast<int16_t>(-(sz / k));
}

void NormalRebuild(object_lib& objects, int o, int f) {
  VertexBlock& block = objects.vertex_block[o][f];
  FaceArray& faces = objects.face_array[o];
  const int n = objects.vertex_count[o];
  const int fc = objects.face_count[o];
  // A block shorter than 2N or a face array shorter than the face count leaves everything
  // untouched; with N > 0 this includes an undefined, empty frame.
  if (block.size() < 2 * static_cast<size_t>(n) || faces.size() < static_cast<size_t>(fc)) return;

  for (int i = 0; i < fc; ++i) {
    Face& face = faces[i];
    const int a = face[kCorner0], b = face[kCorner1], c = face[kCorner2];
    if (a < 0 || a >= n || b < 0 || b >= n || c < 0 || c >= n) continue;
    const Vec16 &p0 = block[a], &p1 = block[b], &p2 = block[c];
    const Normal32 nm = FaceNormal(p0.x, p0.y, p0.z, p1.x, p1.y, p1.z, p2.x, p2.y, p2.z);
    face[kNormalX] = static_cast<int16_t>(nm.x);
    face[kNormalY] = static_cast<int16_t>(nm.y);
    face[kNormalZ] = static_cast<int16_t>(nm.z);
  }

  // One pass over the faces instead of one per vertex; the sums and the counts are the same.
  std::vector<int32_t> sums(4 * static_cast<size_t>(n), 0);
  for (int i = 0; i < fc; ++i) {
    const Face& face = faces[i];
    for (int c = 0; c < 3; ++c) {
      const int v = face.corner(c);
      if (v < 0 || v >= n) continue;
      // Four ints per vertex hold the x, y and z sums and the number of corners that use it.
      int32_t* s = &sums[4 * static_cast<size_t>(v)];
      s[0] += face[kNormalX];
      s[1] += face[kNormalY];
      s[2] += face[kNormalZ];
      s[3] += 1;
    }
  }
  // Only the second half of the block is written; the positions in the first half are only read.
  for (int v = 0; v < n; ++v) {
    const int32_t* s = &sums[4 * static_cast<size_t>(v)];
    const int32_t k = s[3] == 0 ? 1 : s[3];
    Vec16& out = block[n + v];
    out.x = static_cast<int16_t>(-(s[0] / k));
    out.y = static_cast<int16_t>(-(s[1] / k));
    out.z = static_cast<int16_t>(-(s[2] / k));
  }
}

}  // namespace kyr
