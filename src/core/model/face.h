#pragma once
// The Face record: thirty signed 16-bit words, kept in memory exactly as the project file
// stores them. Words are addressed by name: face[kShadingKind], never face[12].

#include <cstdint>

namespace kyr {

enum FaceWord : int {
  kCorner0 = 0,  // vertex indices of the three corners
  kCorner1 = 1,
  kCorner2 = 2,
  kSourceFace = 3,  // list records: number of the source face
  kDepthKey = 4,    // cull-list records: depth key
  kU0 = 5,          // texture coordinates in texels of the slot in kTextureSlot
  kV0 = 6,
  kU1 = 7,
  kV1 = 8,
  kU2 = 9,
  kV2 = 10,
  kTextureSlot = 11,
  kShadingKind = 12,  // ShadingKind below
  kColour0 = 13,      // corner 0 colour: blue, green, red (13, 14, 15)
  kColour1 = 16,      // corner 1 colour: blue, green, red (16, 17, 18)
  kColour2 = 19,      // corner 2 colour: blue, green, red (19, 20, 21)
  kEnvSlot = 22,      // environment texture slot
  kEnvOn = 23,        // 1 = environment mapping on
  kTransparent = 24,  // 1 = transparent
  kNormalX = 25,      // face normal from FaceNormal, length at most 127
  kNormalY = 26,
  kNormalZ = 27,
  kReserved0 = 28,  // kept and saved as they are
  kReserved1 = 29,
  kFaceWords = 30
};

enum ShadingKind : int16_t { kShadeFlat = 0, kShadeTextured = 1, kShadeCorners = 2 };

struct Face {
  int16_t w[kFaceWords];

  int16_t& operator[](int i) { return w[i]; }
  const int16_t& operator[](int i) const { return w[i]; }
  int16_t corner(int k) const { return w[kCorner0 + k]; }
};
static_assert(sizeof(Face) == 60, "a Face is thirty 16-bit words, as in the project file");

// One 16-bit triple of a vertex block or of the projection buffer.
struct Vec16 {
  int16_t x, y, z;
};
static_assert(sizeof(Vec16) == 6, "vertex triples are three packed 16-bit words");

}  // namespace kyr
