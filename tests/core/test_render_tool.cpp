// kyr-tool render: the picture of a small fixed project in several view states, compared byte for
// byte with stored pictures, and the command's option checks.
//
// The stored pictures were checked by eye and by the hand-computed pixels below. To write them
// again after a deliberate change of the picture: KYR_UPDATE_GOLDEN=1 core_render_tool.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "project/project_file.h"
#include "render/render_view.h"
#include "test_render_scene.h"
#include "test_support.h"

using namespace kyr;
using kyr::testing::ReadFile;
using kyr::testing::RunTool;
using kyr::testing::Scene;
using kyr::testing::TempDir;

namespace {

// Object 0: a textured square (one half blended by the texture's mask), a gouraud triangle, a
// transparent flat triangle over the square, an environment-mapped flat triangle and a face turned
// away. Object 1: a small pyramid. Texture 0 is a 64 by 64 checker with a round mask, texture 1 a
// 256 by 256 environment gradient.
void WriteScene(const std::string& path) {
  Scene s;
  s.Texture(
      0, 64, 64,
      [](int u, int v) {
        const bool dark = ((u / 8) + (v / 8)) % 2;
        return std::array<uint8_t, 3>{static_cast<uint8_t>(dark ? 40 : 230),
                                      static_cast<uint8_t>(4 * u), static_cast<uint8_t>(4 * v)};
      },
      [](int u, int v) {
        const int du = u - 32, dv = v - 32;
        return static_cast<uint8_t>(du * du + dv * dv < 28 * 28 ? 255 : 60);
      });
  s.Texture(1, 256, 256, [](int u, int v) {
    return std::array<uint8_t, 3>{static_cast<uint8_t>(u), static_cast<uint8_t>(255 - v), 128};
  });

  // Corners listed so that they run clockwise on the screen (screen x = 200 − x, y = 200 − y).
  const int a = s.Vertex(150, 150, 10, 0, 0, 127);
  const int b = s.Vertex(10, 150, 10, 60, 0, 100);
  const int c = s.Vertex(10, 10, 10, 0, -60, 100);
  const int d = s.Vertex(150, 10, 10, 90, 90, 0);
  {
    Face& sq0 = s.AddFace(a, b, c, 0, 0, 200);
    sq0[kShadingKind] = kShadeTextured;
    sq0[kU0] = 0, sq0[kV0] = 0, sq0[kU1] = 63, sq0[kV1] = 0, sq0[kU2] = 63, sq0[kV2] = 63;
  }
  {
    // Coordinates beyond the texture wrap: v runs to 127, u to −1.
    Face& sq1 = s.AddFace(a, c, d, 0, 0, 200);
    sq1[kShadingKind] = kShadeTextured;
    sq1[kU0] = 0, sq1[kV0] = 0, sq1[kU1] = 63, sq1[kV1] = 63, sq1[kU2] = -1, sq1[kV2] = 127;
    sq1[kTransparent] = 1;
  }

  const int g0 = s.Vertex(-20, 120, 0, -127, 0, 0);
  const int g1 = s.Vertex(-160, 40, 0, 0, 127, 0);
  const int g2 = s.Vertex(-60, -150, 0, 0, 0, 127);
  Face& gour = s.AddFace(g0, g1, g2, 255, 0, 0);
  gour[kShadingKind] = kShadeCorners;
  gour[kColour1] = 0, gour[kColour1 + 1] = 255, gour[kColour1 + 2] = 0;
  gour[kColour2] = 0, gour[kColour2 + 1] = 0, gour[kColour2 + 2] = 255;

  const int t0 = s.Vertex(100, 60, 40, 20, 20, 120);
  const int t1 = s.Vertex(-70, 60, 40, -50, 20, 100);
  const int t2 = s.Vertex(20, -40, 40, 0, -40, 110);
  Face& glass = s.AddFace(t0, t1, t2, 255, 255, 0);
  glass[kTransparent] = 1;

  const int e0 = s.Vertex(60, -60, 20, 100, 0, 70);
  const int e1 = s.Vertex(-20, -60, 20, -100, 50, 60);
  const int e2 = s.Vertex(20, -170, 20, 0, -120, 30);
  Face& env = s.AddFace(e0, e1, e2, 90, 90, 90);
  env[kEnvOn] = 1;
  env[kEnvSlot] = 1;

  s.AddFace(t0, t2, t1, 0, 255, 255);  // turned away: shown only with "Back faced"
  s.Commit(0);

  const int apex = s.Vertex(0, 80, 0, 0, 127, 0);
  const int base[4] = {s.Vertex(-60, -40, -60, -70, -70, -70), s.Vertex(60, -40, -60, 70, -70, -70),
                       s.Vertex(60, -40, 60, 70, -70, 70), s.Vertex(-60, -40, 60, -70, -70, 70)};
  const uint8_t shade[4][3] = {{200, 60, 60}, {60, 200, 60}, {60, 60, 200}, {200, 200, 60}};
  for (int i = 0; i < 4; ++i)
    s.AddFace(apex, base[(i + 1) % 4], base[i], shade[i][0], shade[i][1], shade[i][2]);
  s.AddFace(base[0], base[1], base[2], 90, 90, 90);
  s.AddFace(base[0], base[2], base[3], 90, 90, 90);
  s.Commit(1);

  std::string error;
  ASSERT_TRUE(WriteProjectFile(path, s.maps, s.objects, error)) << error;
}

// Pixel (x, y) of a 400 by 400 bottom-up BMP as "blue,green,red".
std::string BmpPixel(const std::vector<uint8_t>& bmp, int x, int y) {
  const size_t at = 54 + static_cast<size_t>(399 - y) * 1200 + 3 * x;
  if (bmp.size() < at + 3) return "none";
  return std::to_string(bmp[at]) + "," + std::to_string(bmp[at + 1]) + "," +
         std::to_string(bmp[at + 2]);
}

struct Golden {
  const char* file;
  std::vector<std::string> options;
  std::vector<std::tuple<int, int, std::string>> pixels;  // hand-computed
};

const std::vector<Golden>& Goldens() {
  static const std::vector<Golden> g = {
      // FLAT, perspective: the square's corner a lies at depth 10, so at (200 − 150 × 256/246,
      // …) = (44, 44); its first face's shade comes from a's normal (0, 0, 127): 255.
      // The transparent triangle's corner-0 normal (20, 20) gives 255 − 28; the gouraud
      // triangle's (−127, 0) gives 128.
      {"flat.bmp",
       {},
       {{60, 60, "255,255,255"},
        {200, 135, "227,227,227"},
        {280, 200, "128,128,128"},
        {0, 0, "0,0,0"},
        {399, 399, "0,0,0"}}},
      // MAP: the square's upper half lies at (44, 44), (190, 44), (190, 190) with texels (0, 0),
      // (63, 0), (63, 63); on row 100 the left side is at column 100 with u = v = 56 × 7069 in
      // 18.14, the right at column 190 with u = 63; u steps by 7070, so column 120 shows texel
      // (32, 24): dark (40), green 4 × 32, red 4 × 24. The transparent triangle averages its
      // colour with black: (127, 127, 0).
      {"mapped.bmp",
       {"--mapped"},
       {{120, 100, "40,128,96"}, {200, 135, "127,127,0"}, {0, 0, "0,0,0"}}},
      {"mapped_rotated.bmp",
       {"--mapped", "--rotate", "20", "40", "8", "--move", "10", "-20", "60", "--back-faced",
        "--select", "0,3", "--gradient-bar", "--planar-frame"},
       // Bar: ramp entry 86 of the start keys is (0, 252, 3); frame of the 64 by 64 texture.
       {{201, 72 + 86, "3,252,0"}, {168, 168, "0,255,0"}, {232, 200, "0,255,0"}}},
      {"pyramid_selected.bmp",
       {"--object", "1", "--mapped", "--parallel", "--move", "-40", "30", "100", "--rotate", "40",
        "60", "0", "--select", "0,1,4", "--selected-only"},
       {}},
  };
  return g;
}

}  // namespace

// Each picture on the render's own choice of cores, on one thread and in bands on two.
TEST(ToolRender, GoldenPictures) {
  TempDir dir;
  WriteScene(dir / "scene.kyr");
  const bool update = std::getenv("KYR_UPDATE_GOLDEN") != nullptr;
  const std::vector<std::vector<std::string>> cores = {{}, {"--cores", "1"}, {"--cores", "2"}};
  for (const Golden& g : Goldens())
    for (const std::vector<std::string>& c : cores) {
      SCOPED_TRACE(std::string(g.file) + (c.empty() ? "" : " " + c[0] + " " + c[1]));
      std::vector<std::string> args = {"render", dir / "scene.kyr", dir / g.file};
      args.insert(args.end(), g.options.begin(), g.options.end());
      args.insert(args.end(), c.begin(), c.end());
      const auto r = RunTool(args);
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, "");
      const std::vector<uint8_t> got = ReadFile(dir / g.file);
      ASSERT_EQ(got.size(), 54u + 400 * 1200);
      for (const auto& [x, y, want] : g.pixels)
        EXPECT_EQ(BmpPixel(got, x, y), want) << x << "," << y;
      const std::string stored = std::string(KYR_FIXTURES) + "/render/" + g.file;
      if (update) {
        if (c.empty()) kyr::testing::WriteFile(stored, got);
        continue;
      }
      const std::vector<uint8_t> want = ReadFile(stored);
      ASSERT_EQ(want.size(), got.size()) << stored;
      size_t differing = 0, first = 0;
      for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i] && differing++ == 0) first = i;
      EXPECT_EQ(differing, 0u) << "first difference at pixel " << (first - 54) / 3 % 400 << ","
                               << 399 - static_cast<int>((first - 54) / 1200);
    }
}

TEST(ToolRender, GradientKeysAndRepeat) {
  TempDir dir;
  WriteScene(dir / "scene.kyr");
  auto r = RunTool({"render", dir / "scene.kyr", dir / "bar.bmp", "--gradient-bar", "--keys",
                    "0:0,0,0 100:255,128,7 200:0,0,0 255:10,20,30", "--repeat", "3"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::regex_match(r.out, std::regex("render: [0-9]+\\.[0-9] us\n"))) << r.out;
  const std::vector<uint8_t> bmp = ReadFile(dir / "bar.bmp");
  EXPECT_EQ(BmpPixel(bmp, 200, 72 + 100), "7,128,255");  // the key's colour, blue first
  EXPECT_EQ(BmpPixel(bmp, 202, 72), "0,0,0");
  // The last segment steps by 2560 / 55 = 46 for red: entry 255 is 55 × 46 / 256 = 9, not 10.
  EXPECT_EQ(BmpPixel(bmp, 202, 72 + 255), "29,19,9");
}

TEST(ToolRender, RefusesBadValues) {
  TempDir dir;
  WriteScene(dir / "scene.kyr");
  const std::string in = dir / "scene.kyr", out = dir / "out.bmp";
  struct Case {
    std::vector<std::string> options;
    int status;
    std::string err;  // a piece of stderr
  } cases[] = {
      {{"--object", "2"}, 1, "bad value for --object: 2"},
      {{"--object", "-1"}, 1, "bad value for --object"},
      {{"--frame", "1"}, 1, "bad value for --frame: 1"},
      {{"--texture", "2"}, 1, "bad value for --texture: 2"},
      {{"--move", "129", "0", "0"}, 1, "bad value for --move: 129"},
      {{"--move", "0", "-129", "0"}, 1, "bad value for --move: -129"},
      {{"--move", "0", "0", "257"}, 1, "bad value for --move: 257"},
      {{"--rotate", "512", "0", "0"}, 1, "bad value for --rotate: 512"},
      {{"--rotate", "0", "0", "-1"}, 1, "bad value for --rotate: -1"},
      {{"--rotate", "0", "x", "0"}, 1, "bad value for --rotate: x"},
      {{"--select", "6"}, 1, "bad value for --select: 6"},
      {{"--select", "1,,2"}, 1, "bad value for --select"},
      {{"--select", "1,"}, 1, "bad value for --select"},
      {{"--select", "some"}, 1, "bad value for --select: some"},
      {{"--keys", "1:0,0,0 85:0,0,0 170:0,0,0 255:0,0,0"}, 1, "bad value for --keys"},
      {{"--keys", "0:0,0,0 170:0,0,0 85:0,0,0 255:0,0,0"}, 1, "bad value for --keys"},
      {{"--keys", "0:0,0,0 85:0,0,0 170:0,0,256 255:0,0,0"}, 1, "bad value for --keys"},
      {{"--keys", "0:0,0,0 85:0,0,0 170:0,0,0"}, 1, "bad value for --keys"},
      {{"--keys", "0:0,0,0 85:0,0 170:0,0,0 255:0,0,0"}, 1, "bad value for --keys"},
      {{"--keys", "0:0,0,0 85:0,0,0,0 170:0,0,0 255:0,0,0"}, 1, "bad value for --keys"},
      {{"--keys", "0:0,0,0 85:99999999999,0,0 170:0,0,0 255:0,0,0"}, 1, "bad value for --keys"},
      {{"--keys", "0:0,0,0 85:0,0,0 170:0,0,0 255:0,0,0 255:0,0,0"}, 1, "bad value for --keys"},
      {{"--repeat", "0"}, 1, "bad value for --repeat: 0"},
      {{"--cores", "0"}, 1, "bad value for --cores: 0"},
      {{"--cores", "65"}, 1, "bad value for --cores: 65"},
      {{"--size", "800"}, 1, "bad value for --size: 800"},
      {{"--size", "0x400"}, 1, "bad value for --size: 0x400"},
      {{"--size", "400x8193"}, 1, "bad value for --size: 400x8193"},
      {{"--size", "400x"}, 1, "bad value for --size"},
      {{"--size", "ax400"}, 1, "bad value for --size: ax400"},
      {{"--zoom", "0"}, 1, "bad value for --zoom: 0"},
      {{"--zoom", "65"}, 1, "bad value for --zoom: 65"},
      {{"--zoom", "2x"}, 1, "bad value for --zoom: 2x"},
      {{"--zoom", "nan"}, 1, "bad value for --zoom: nan"},
      {{"--spin", "2"}, 2, "unknown option --spin"},
      {{"--move", "1", "2"}, 2, "--move needs 3 value(s)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[0] + " " + (c.options.size() > 1 ? c.options[1] : ""));
    std::vector<std::string> args = {"render", in, out};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto r = RunTool(args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_TRUE(ReadFile(out).empty()) << "no picture is written";
  }
  EXPECT_EQ(RunTool({"render", in}).status, 2);
  EXPECT_EQ(RunTool({"render", dir / "missing.kyr", out}).status, 1);
}

// --size and --zoom give a picture of that size, the one the renderer draws for those controls,
// with the view aids when asked for.
TEST(ToolRender, SizeZoomAndAidsGiveThatPicture) {
  TempDir dir;
  WriteScene(dir / "scene.kyr");
  struct Case {
    std::vector<std::string> options;
    ViewControls view;
  };
  ViewControls small;
  small.width = 37;
  small.height = 53;
  ViewControls wide;
  wide.width = 800;
  wide.height = 300;
  wide.zoom = 1.5;
  wide.flat = false;
  wide.grid = wide.wireframe = wide.perspective_correct = true;
  wide.ax = 20;
  ViewControls zoomed;
  zoomed.zoom = 0.25;
  zoomed.perspective = false;
  const Case cases[] = {
      {{"--size", "37x53"}, small},
      {{"--size", "800x300", "--zoom", "1.5", "--mapped", "--grid", "--wireframe",
        "--perspective-correct", "--rotate", "20", "0", "0"},
       wide},
      {{"--zoom", "0.25", "--parallel"}, zoomed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[1]);
    std::vector<std::string> args = {"render", dir / "scene.kyr", dir / "out.bmp"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto r = RunTool(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<uint8_t> bmp = ReadFile(dir / "out.bmp");
    const int w = c.view.width, h = c.view.height;
    const size_t row_bytes = (3 * static_cast<size_t>(w) + 3) / 4 * 4;
    ASSERT_EQ(bmp.size(), 54 + row_bytes * h);
    auto le32 = [&](size_t at) {
      return bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | bmp[at + 3] << 24;
    };
    EXPECT_EQ(le32(18), w);
    EXPECT_EQ(le32(22), h);

    Project p = NewProject();
    std::string error;
    ASSERT_TRUE(ReadProjectFile(dir / "scene.kyr", *p.maps, *p.objects, error)) << error;
    ASSERT_TRUE(ResizeViewBuffers(*p.objects, w, h));
    ASSERT_TRUE(RenderFrameBuffer(*p.maps, *p.objects, c.view, 1));
    size_t differing = 0;
    const uint8_t* frame = p.objects->frame_buffer.data();
    for (int y = 0; y < h; ++y)
      differing += std::memcmp(&bmp[54 + row_bytes * (h - 1 - y)],
                               frame + 3 * static_cast<size_t>(w) * y, 3 * w) != 0;
    EXPECT_EQ(differing, 0u) << "rows differ";
  }
}
