// Texel wrap for textures of any size, end to end through kyr-tool render: a texture of w by h
// texels repeats whole across a face, texel (u mod w, v mod h) with the non-negative remainder.
//
// The reference is the same scene with every texture tiled by the test into 256 by 256 texels:
// a face whose coordinates all lie in a window [o, o + 256) reads texel U mod 256 of a 256-texel
// texture, and the test fills that texel with the original texel (U mod w) for the one U of the
// window that has it. Both projects have the same faces, slots and coordinates, so the two
// pictures must be the same byte for byte: any texel read from another place than the remainder
// (the old AND with w − 1 drew stripes; a remainder off by one below zero shifts a column) shows.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "project/project_file.h"
#include "test_render_scene.h"
#include "test_support.h"

using namespace kyr;
using kyr::testing::ReadFile;
using kyr::testing::RunTool;
using kyr::testing::Scene;
using kyr::testing::TempDir;

namespace {

// The non-negative remainder, written out plainly.
int Mod(int a, int m) {
  const int r = a % m;
  return r < 0 ? r + m : r;
}

struct Size {
  int w, h;
};
// Textures of sizes that are not powers of two, as BMP images of any size up to 256 are loaded.
constexpr Size kSizes[] = {{87, 91}, {255, 127}, {100, 33}};

// Where a face's coordinates lie: u in [u0, u0 + 255], v in [v0, v0 + 255]. Below zero by several
// periods, across zero, beyond the size, at both ends of the 16-bit range, and starting (at the
// face's top corner) on a whole period: 0, and −3 × 87, −3 × 91.
struct Window {
  int u0, v0;
};
constexpr Window kWindows[] = {{-300, -128},    {-128, -200},    {0, 0},      {200, 300},
                               {32512, -32768}, {-32768, 32512}, {-261, -273}};

// The fillers that read texels: shading kind, transparency, environment.
struct Look {
  const char* filler;
  int kind, transparent, environment;
};
constexpr Look kLooks[] = {
    {"texture", kShadeTextured, 0, 0},
    {"texture + environment", kShadeTextured, 0, 1},
    {"texture masked", kShadeTextured, 1, 0},
    {"texture + environment masked", kShadeTextured, 1, 1},
    {"environment", kShadeFlat, 0, 1},
    {"environment blended", kShadeFlat, 1, 1},
    {"gouraud + environment", kShadeCorners, 0, 1},
    {"gouraud + environment blended", kShadeCorners, 1, 1},
};

constexpr int kSizeCount = 3, kWindowCount = 7, kLookCount = 8;
// 3, 7 and 8 have no common factor, so faces i = 0 … 167 meet every combination once.
constexpr int kFaces = kSizeCount * kWindowCount * kLookCount;
// Cells of 28 by 33 pixels, 14 by 12 of them.
constexpr int kColumns = 14;
constexpr int kCellWidth = 28, kCellHeight = 33;

// Texture slot of a size seen through a window, and the environment slot of a size.
int TextureSlot(int size, int window) { return size * kWindowCount + window; }
int EnvironmentSlot(int size) { return kSizeCount * kWindowCount + size; }

// The original texels: every texel its own colour, and a mask that runs through many values.
std::array<uint8_t, 3> Texel(int u, int v) {
  return {static_cast<uint8_t>(u), static_cast<uint8_t>(v), static_cast<uint8_t>(u * 7 + v * 13)};
}
uint8_t MaskByte(int u, int v) { return static_cast<uint8_t>((u * 37 + v * 11) % 256); }

// The coordinate of window [origin, origin + 256) that lands on texel t of a 256-texel texture.
int InWindow(int t, int origin) { return origin + Mod(t - origin, 256); }

// Slot `slot` of `s`: a texture of `size` masked, or (tiled) that texture laid out for the window.
void AddTexture(Scene& s, int slot, Size size, bool tiled, Window window) {
  if (!tiled) {
    s.Texture(slot, size.w, size.h, Texel, MaskByte);
    return;
  }
  auto original = [=](int t, int origin, int period) { return Mod(InWindow(t, origin), period); };
  s.Texture(
      slot, 256, 256,
      [=](int u, int v) {
        return Texel(original(u, window.u0, size.w), original(v, window.v0, size.h));
      },
      [=](int u, int v) {
        return MaskByte(original(u, window.u0, size.w), original(v, window.v0, size.h));
      });
}

// The scene: face i in cell i, with size i mod 3, window i mod 7 and look i mod 8. Coordinates
// span the whole window (several periods across a face of 25 pixels), normals give environment
// coordinates 8 … 248 (window [0, 256)).
void WriteScene(const std::string& path, bool tiled) {
  Scene s;
  for (int size = 0; size < kSizeCount; ++size) {
    for (int window = 0; window < kWindowCount; ++window)
      AddTexture(s, TextureSlot(size, window), kSizes[size], tiled, kWindows[window]);
    AddTexture(s, EnvironmentSlot(size), kSizes[size], tiled, Window{0, 0});
  }
  for (int i = 0; i < kFaces; ++i) {
    const int size = i % kSizeCount, window = i % kWindowCount;
    const Look& look = kLooks[i % kLookCount];
    const int x = (i % kColumns) * kCellWidth + 1, y = (i / kColumns) * kCellHeight + 1;
    // Corners run clockwise on the screen; a general triangle (no flat top or bottom).
    Face& f = s.ScreenTriangle(x, y, x + 25, y + 4, x + 5, y + 30);
    const int n = static_cast<int>(s.normals.size()) - 3;
    for (int k = 0; k < 3; ++k)
      s.normals[n + k] = Vec16{static_cast<int16_t>((i * 53 + k * 97) % 241 - 120),
                               static_cast<int16_t>((i * 29 + k * 61) % 241 - 120), 40};
    f[kShadingKind] = static_cast<int16_t>(look.kind);
    f[kTransparent] = static_cast<int16_t>(look.transparent);
    f[kEnvOn] = static_cast<int16_t>(look.environment);
    f[kTextureSlot] = static_cast<int16_t>(TextureSlot(size, window));
    f[kEnvSlot] = static_cast<int16_t>(EnvironmentSlot(size));
    const Window& w = kWindows[window];
    const int du[3] = {0, 255, 60}, dv[3] = {0, 120, 255};
    for (int k = 0; k < 3; ++k) {
      f[kU0 + 2 * k] = static_cast<int16_t>(w.u0 + du[k]);
      f[kV0 + 2 * k] = static_cast<int16_t>(w.v0 + dv[k]);
      f[kColour0 + 3 * k] = static_cast<int16_t>(40 + 90 * k);
      f[kColour0 + 3 * k + 1] = static_cast<int16_t>(200 - 70 * k);
      f[kColour0 + 3 * k + 2] = static_cast<int16_t>(i);
    }
  }
  s.Commit();
  std::string error;
  ASSERT_TRUE(WriteProjectFile(path, s.maps, s.objects, error)) << error;
}

std::vector<uint8_t> Render(const TempDir& dir, const std::string& project,
                            const std::vector<std::string>& extra) {
  std::vector<std::string> args = {
      "render", dir / project, dir / "out.bmp", "--mapped", "--parallel", "--move", "0", "0", "-1"};
  args.insert(args.end(), extra.begin(), extra.end());
  const auto r = RunTool(args);
  EXPECT_EQ(r.status, 0) << r.err;
  return ReadFile(dir / "out.bmp");
}

// The byte offsets of the pixels of cell i in a 400 by 400 bottom-up BMP.
std::vector<size_t> CellPixels(int i) {
  std::vector<size_t> at;
  const int x0 = (i % kColumns) * kCellWidth, y0 = (i / kColumns) * kCellHeight;
  for (int y = y0; y < y0 + kCellHeight; ++y)
    for (int x = x0; x < x0 + kCellWidth; ++x)
      at.push_back(54 + static_cast<size_t>(399 - y) * 1200 + 3 * x);
  return at;
}

bool SamePixel(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t at) {
  return a[at] == b[at] && a[at + 1] == b[at + 1] && a[at + 2] == b[at + 2];
}

}  // namespace

TEST(ToolRenderWrap, TexturesOfAnySizeRepeatByTheRemainder) {
  TempDir dir;
  WriteScene(dir / "sizes.kyr", false);
  WriteScene(dir / "tiled.kyr", true);
  const std::vector<uint8_t> want = Render(dir, "tiled.kyr", {});
  ASSERT_EQ(want.size(), 54u + 400 * 1200);
  const std::vector<uint8_t> black(want.size(), 0);
  for (int i = 0; i < kFaces; ++i) {
    int drawn = 0;
    for (const size_t at : CellPixels(i)) drawn += !SamePixel(want, black, at);
    EXPECT_GT(drawn, 250) << "face " << i << " is drawn";
  }

  // On this thread alone and in bands: the same picture.
  for (const std::vector<std::string>& cores :
       std::vector<std::vector<std::string>>{{"--cores", "1"}, {"--cores", "2"}}) {
    SCOPED_TRACE(cores[1] + " cores");
    const std::vector<uint8_t> got = Render(dir, "sizes.kyr", cores);
    ASSERT_EQ(got.size(), want.size());
    // Per face, so that a failure names the texture, the window and the filler.
    for (int i = 0; i < kFaces; ++i) {
      int differing = 0;
      for (const size_t at : CellPixels(i)) differing += !SamePixel(got, want, at);
      const Size& size = kSizes[i % kSizeCount];
      const Window& w = kWindows[i % kWindowCount];
      EXPECT_EQ(differing, 0) << size.w << " by " << size.h << ", u from " << w.u0 << ", v from "
                              << w.v0 << ", " << kLooks[i % kLookCount].filler;
    }
    EXPECT_TRUE(got == want) << "the whole picture";
  }
}
