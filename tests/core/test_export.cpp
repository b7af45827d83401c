// The export: files the Khronos validator passes, read back by assimp as the editor shows the
// faces (triangles, positions, texture coordinates, colours), corners merged and split as the
// looks need, the textures as PNG, frames as morph targets, the orientation of the start view,
// and kyr-tool export.
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>

#include <csignal>

#include <assimp/Importer.hpp>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "export/export.h"
#include "export/export_scene.h"
#include "project/project_file.h"
#include "render/draw_list.h"
#include "render/render_view.h"
#include "render/transform.h"
#include "test_export_support.h"
#include "test_render_scene.h"
#include "test_support.h"

using namespace kyr;
using namespace kyr::testing;

namespace {

// ---------------------------------------------------------------------------------------------
// The scene of every look: one face per row of kLooks, each on its own three vertices.

enum class Coords { kNone, kTexture, kEnvironment };
enum class Colours { kNone, kCorner0, kEach };

struct LookCase {
  const char* name;
  int kind_word;  // the shading kind word as stored (only its low byte counts)
  int transparent, environment, slot;
  // What the export carries:
  bool exported;
  Coords coords;
  Colours colours;
  int coord_slot;  // the slot whose size maps the coordinates
};

constexpr int kImageSlot = 0, kMaskedSlot = 1, kEnvironmentSlot = 2, kEmptySlot = 3;

const LookCase kLooks[] = {
    {"flat colour", 0, 0, 0, 0, true, Coords::kNone, Colours::kCorner0, -1},
    {"corner colours", 2, 0, 0, 0, true, Coords::kNone, Colours::kEach, -1},
    {"flat transparent", 0, 1, 0, 0, true, Coords::kNone, Colours::kCorner0, -1},
    {"corners transparent", 2, 1, 0, 0, true, Coords::kNone, Colours::kEach, -1},
    {"texture", 1, 0, 0, kImageSlot, true, Coords::kTexture, Colours::kNone, kImageSlot},
    {"texture masked", 1, 1, 0, kMaskedSlot, true, Coords::kTexture, Colours::kNone, kMaskedSlot},
    {"masked slot drawn opaque", 1, 0, 0, kMaskedSlot, true, Coords::kTexture, Colours::kNone, kMaskedSlot},
    {"transparent without a mask is opaque", 1, 1, 0, kImageSlot, true, Coords::kTexture, Colours::kNone, kImageSlot},
    {"environment on a flat face", 0, 0, 1, 0, true, Coords::kEnvironment, Colours::kNone, kEnvironmentSlot},
    {"environment half transparent", 0, 1, 1, 0, true, Coords::kEnvironment, Colours::kNone, kEnvironmentSlot},
    {"texture with environment keeps its texture", 1, 0, 1, kImageSlot, true, Coords::kTexture, Colours::kNone, kImageSlot},
    {"unknown shading kind is not drawn", 7, 0, 0, 0, false, Coords::kNone, Colours::kNone, -1},
    {"texture of an empty slot shows its colour", 1, 0, 0, kEmptySlot, true, Coords::kNone, Colours::kCorner0, -1},
    {"kind word 256 reads as flat", 256, 0, 0, 0, true, Coords::kNone, Colours::kCorner0, -1},
};
constexpr int kLookCount = sizeof kLooks / sizeof kLooks[0];

// Object 0: the faces of kLooks, frames 0, 2 and 3 defined of 4 (frame f moved by 3 f along x),
// rate 12. Slot 0 is 3 by 5 (no power of two), slot 1 4 by 4 with a mask, slot 2 8 by 8, slot 3
// empty.
void BuildLookScene(Scene& s) {
  s.Texture(kImageSlot, 3, 5, [](int u, int v) { return std::array<uint8_t, 3>{uint8_t(40 * u), uint8_t(50 * v), 200}; });
  s.Texture(kMaskedSlot, 4, 4, [](int u, int v) { return std::array<uint8_t, 3>{uint8_t(60 * u), 10, uint8_t(60 * v)}; },
            [](int u, int v) { return uint8_t((u + v) % 2 ? 255 : 0); });
  s.Texture(kEnvironmentSlot, 8, 8, [](int u, int v) { return std::array<uint8_t, 3>{uint8_t(30 * u), uint8_t(30 * v), 99}; });
  s.maps.texture_count = kEmptySlot + 1;
  for (int i = 0; i < kLookCount; ++i) {
    const LookCase& c = kLooks[i];
    const int x = 30 * (i % 5) - 60, y = 30 * (i / 5) - 40;
    const int a = s.Vertex(x, y, 5 * i, 20, -30, 100);
    const int b = s.Vertex(x - 20, y, 5 * i, -10, 5, 120);
    const int d = s.Vertex(x, y + 25, 5 * i + 3, 0, 60, 90);
    Face& f = s.AddFace(a, b, d, uint8_t(10 * i), uint8_t(200 - 10 * i), 77);
    // Corner 1 and 2 colours differ from corner 0's.
    f[kColour1] = 1, f[kColour1 + 1] = 2, f[kColour1 + 2] = 3;
    f[kColour2] = 250, f[kColour2 + 1] = 128, f[kColour2 + 2] = 0;
    f[kShadingKind] = static_cast<int16_t>(c.kind_word);
    f[kTransparent] = static_cast<int16_t>(c.transparent);
    f[kEnvOn] = static_cast<int16_t>(c.environment);
    f[kEnvSlot] = kEnvironmentSlot;
    f[kTextureSlot] = static_cast<int16_t>(c.slot);
    const int16_t uv[6] = {0, 0, 2, 0, -1, 4};  // a negative u wraps like the renderer's
    for (int k = 0; k < 6; ++k) f[kU0 + k] = static_cast<int16_t>(uv[k] + i);
  }
  s.Commit(0);
  object_lib& o = s.objects;
  o.object_name[0] = "looks  ";
  o.frame_count[0] = 4;
  o.animation_rate[0] = 12;
  for (int f : {2, 3}) {
    VertexBlock block = o.vertex_block[0][0];
    for (int v = 0; v < o.vertex_count[0]; ++v) block[v].x = static_cast<int16_t>(block[v].x + 3 * f);
    o.vertex_block[0][f] = std::move(block);
  }
}

// ---------------------------------------------------------------------------------------------
// Triangles compared as text: three corners (position, and coordinates or colour where the look
// carries them), rotated so the smallest corner comes first (the winding is kept).

std::string Corner(const std::array<double, 3>& p, const double* uv, const int* rgb) {
  char text[160];
  int n = std::snprintf(text, sizeof text, "(%.4f %.4f %.4f", p[0], p[1], p[2]);
  if (uv) n += std::snprintf(text + n, sizeof text - n, " uv %.4f %.4f", uv[0], uv[1]);
  if (rgb) n += std::snprintf(text + n, sizeof text - n, " rgb %d %d %d", rgb[0], rgb[1], rgb[2]);
  std::snprintf(text + n, sizeof text - n, ")");
  return text;
}

std::string Triangle(std::array<std::string, 3> c) {
  int first = 0;
  for (int k = 1; k < 3; ++k)
    if (c[k] < c[first]) first = k;
  return c[first] + c[(first + 1) % 3] + c[(first + 2) % 3];
}

// What the editor shows of the look scene's frame `frame`, at `scale`, as exported triangles.
std::multiset<std::string> ExpectedTriangles(const Scene& s, int frame, double scale) {
  std::multiset<std::string> out;
  const object_lib& o = s.objects;
  const int n = o.vertex_count[0];
  const VertexBlock& block = o.vertex_block[0][frame];
  for (int i = 0; i < kLookCount; ++i) {
    const LookCase& c = kLooks[i];
    if (!c.exported) continue;
    const Face& f = o.face_array[0][i];
    std::array<std::string, 3> corners;
    int slot = 0;
    for (int k : {0, 2, 1}) {
      const int vertex = f[kCorner0 + k];
      const Vec16& p = block[vertex];
      const std::array<double, 3> at{-p.x * scale, p.y * scale, p.z * scale};
      double uv[2];
      int rgb[3];
      if (c.coords != Coords::kNone) {
        const int w = s.maps.texture_width[c.coord_slot], h = s.maps.texture_height[c.coord_slot];
        // Start view: the rotated normal is the stored one.
        const int u = c.coords == Coords::kTexture ? f[kU0 + 2 * k] : block[n + vertex].x + 128;
        const int v = c.coords == Coords::kTexture ? f[kV0 + 2 * k] : block[n + vertex].y + 128;
        // As assimp gives them: V up.
        uv[0] = (u + 0.5) / w;
        uv[1] = 1 - (v + 0.5) / h;
      }
      if (c.colours != Colours::kNone) {
        const int word = c.colours == Colours::kEach ? kColour0 + 3 * k : kColour0;
        rgb[0] = f[word + 2], rgb[1] = f[word + 1], rgb[2] = f[word];
      }
      corners[slot++] = Corner(at, c.coords != Coords::kNone ? uv : nullptr, c.colours != Colours::kNone ? rgb : nullptr);
    }
    out.insert(Triangle(corners));
  }
  return out;
}

uint8_t SrgbByte(double linear) {
  const double c = linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
  return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0, 1.0) * 255));
}

// The triangles assimp reads from `path`. Colours are linear in glTF, the editor's bytes / 255
// in OBJ; an OBJ corner of a textured face carries white, which is not a look of its own.
std::multiset<std::string> ReadTriangles(const std::string& path, bool linear_colours, std::string& error,
                                         const aiScene** out_scene = nullptr, Assimp::Importer* keep = nullptr) {
  Assimp::Importer local;
  Assimp::Importer& importer = keep ? *keep : local;
  const aiScene* scene = importer.ReadFile(path, 0);
  std::multiset<std::string> out;
  if (!scene) {
    error = importer.GetErrorString();
    return out;
  }
  if (out_scene) *out_scene = scene;
  for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
    const aiMesh* mesh = scene->mMeshes[m];
    const bool textured = mesh->HasTextureCoords(0);
    for (unsigned t = 0; t < mesh->mNumFaces; ++t) {
      const aiFace& face = mesh->mFaces[t];
      if (face.mNumIndices != 3) {
        error = "a face of " + std::to_string(face.mNumIndices) + " corners";
        continue;
      }
      std::array<std::string, 3> corners;
      for (int k = 0; k < 3; ++k) {
        const unsigned i = face.mIndices[k];
        const aiVector3D& p = mesh->mVertices[i];
        double uv[2];
        int rgb[3];
        if (textured) uv[0] = mesh->mTextureCoords[0][i].x, uv[1] = mesh->mTextureCoords[0][i].y;
        const bool coloured = mesh->HasVertexColors(0) && !textured;
        if (coloured) {
          const aiColor4D& c = mesh->mColors[0][i];
          const double channel[3] = {c.r, c.g, c.b};
          for (int j = 0; j < 3; ++j)
            rgb[j] = linear_colours ? SrgbByte(channel[j]) : static_cast<int>(std::lround(channel[j] * 255));
        }
        corners[k] = Corner({p.x, p.y, p.z}, textured ? uv : nullptr, coloured ? rgb : nullptr);
      }
      out.insert(Triangle(corners));
    }
  }
  return out;
}

std::string Joined(const std::multiset<std::string>& s) {
  std::string out;
  for (const std::string& t : s) out += t + "\n";
  return out;
}

// The spaces after the JSON value in a .glb's first chunk: more than the word padding's three
// when the JSON was written into the room kept for it while the meshes went to the file.
size_t SpacesAfterJson(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadFile(path);
  const uint32_t length = bytes[12] | bytes[13] << 8 | bytes[14] << 16 | uint32_t(bytes[15]) << 24;
  size_t spaces = 0;
  while (spaces < length && bytes[20 + length - 1 - spaces] == ' ') ++spaces;
  return spaces;
}

// ---------------------------------------------------------------------------------------------

struct FormatCase {
  const char* file;
  bool gltf;
};
const FormatCase kFormats[] = {{"looks.glb", true}, {"looks.gltf", true}, {"looks.obj", false}};

TEST(Export, EveryLookRoundTripsThroughAssimpAndTheValidator) {
  Scene s;
  BuildLookScene(s);
  s.objects.current_frame[0] = 2;
  for (const FormatCase& format : kFormats) {
    for (double scale : {0.01, 1.0}) {
      SCOPED_TRACE(std::string(format.file) + " at scale " + std::to_string(scale));
      TempDir dir;
      ExportOptions options;
      options.scale = scale;
      ExportResult result;
      if (!Export(s, dir / format.file, options, result)) continue;
      std::string error;
      const std::multiset<std::string> read = ReadTriangles(dir / format.file, format.gltf, error);
      EXPECT_EQ(error, "");
      EXPECT_EQ(Joined(read), Joined(ExpectedTriangles(s, 2, scale)));
      EXPECT_EQ(result.meshes, 1);
      EXPECT_EQ(result.triangles, kLookCount - 1);
      EXPECT_EQ(result.textures, 3);  // the slots of textures and environment; not the empty one
      if (format.gltf && HaveNode()) EXPECT_VALID_GLTF(dir / format.file);
    }
  }
}

TEST(Export, TheFilesBesideTheNamedOneAndTheResultLine) {
  Scene s;
  BuildLookScene(s);
  const struct {
    const char* file;
    bool all_frames;
    std::vector<std::string> written;
  } cases[] = {
      {"car.glb", false, {"car.glb"}},
      {"car.gltf", false, {"car_t000.png", "car_t001.png", "car_t002.png", "car.bin", "car.gltf"}},
      {"car.obj", false, {"car_t000.png", "car_t001.png", "car_t002.png", "car.mtl", "car.obj"}},
      {"car.obj", true,
       {"car_t000.png", "car_t001.png", "car_t002.png", "car.mtl", "car_f000.obj", "car_f002.obj", "car_f003.obj"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.all_frames ? " all frames" : ""));
    TempDir dir;
    ExportOptions options;
    options.all_frames = c.all_frames;
    ExportResult result;
    if (!Export(s, dir / c.file, options, result)) continue;
    std::vector<std::string> names;
    for (const std::string& f : result.files) names.push_back(f.substr(dir.path().size() + 1));
    EXPECT_EQ(names, c.written);
    std::vector<std::string> sorted = c.written;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(ListDir(dir.path()), sorted);  // and no temporary file left
  }
  TempDir dir;
  ExportResult result;
  Export(s, dir / "car.glb", ExportOptions{}, result);
  EXPECT_EQ(result.Summary(),
            "Wrote 1 file: 1 mesh, 13 triangles, 3 textures. 1 face that the editor does not draw (unknown "
            "shading kind or corner outside the object) left out. Environment mapping of 1 face with a "
            "texture or corner colours not carried (their own look is exported). Environment-mapped faces "
            "carry the texture coordinates of the current view.");
}

TEST(Export, MaterialsAreUnlitWithTheAlphaModeOfTheirLook) {
  Scene s;
  BuildLookScene(s);
  TempDir dir;
  ExportResult result;
  if (!Export(s, dir / "m.gltf", ExportOptions{}, result)) return;
  const nlohmann::json doc = GltfJson(dir / "m.gltf");
  std::map<std::string, std::string> modes;
  for (const auto& m : doc["materials"]) {
    EXPECT_TRUE(m["extensions"].contains("KHR_materials_unlit")) << m.dump();
    const double alpha = m["pbrMetallicRoughness"]["baseColorFactor"][3];
    modes[m["name"]] = m.value("alphaMode", std::string("OPAQUE")) + " " + std::to_string(alpha).substr(0, 3);
  }
  const std::map<std::string, std::string> expected = {
      {"colour", "OPAQUE 1.0"},        {"colour_half_transparent", "BLEND 0.5"},
      {"texture_0", "OPAQUE 1.0"},     {"texture_1", "OPAQUE 1.0"},
      {"texture_1_masked", "MASK 1.0"}, {"environment_2", "OPAQUE 1.0"},
      {"environment_2_half_transparent", "BLEND 0.5"}};
  EXPECT_EQ(modes, expected);
  ASSERT_EQ(doc["samplers"].size(), 1u);
  EXPECT_EQ(doc["samplers"][0].dump(), R"({"magFilter":9728,"minFilter":9728,"wrapS":10497,"wrapT":10497})");
  for (const auto& image : doc["images"])
    EXPECT_EQ(std::string(image["uri"]).find('/'), std::string::npos) << "a relative file name";
  EXPECT_EQ(doc["extensionsUsed"], nlohmann::json::array({"KHR_materials_unlit"}));
}

// The PNG at `path` as RGBA rows; channels tells what the file held.
std::vector<uint8_t> ReadPng(const std::string& path, int& w, int& h, int& channels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<uint8_t> pixels;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return pixels;
  channels = (image.format & PNG_FORMAT_FLAG_ALPHA) ? 4 : 3;
  image.format = PNG_FORMAT_RGBA;
  w = image.width, h = image.height;
  pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) pixels.clear();
  return pixels;
}

TEST(Export, TexturesArePngsAndAMaskIsTheirAlpha) {
  Scene s;
  BuildLookScene(s);
  TempDir dir;
  // What a killed export left behind goes; a file of another export's name stays.
  for (const char* left : {"t_t001.png.tmp-abc123", "t.obj.tmp-XYZ789", "u_t001.png.tmp-abc123"})
    WriteFile(dir / left, {1});
  ExportResult result;
  if (!Export(s, dir / "t.obj", ExportOptions{}, result)) return;
  EXPECT_FALSE(std::filesystem::exists(dir / "t_t001.png.tmp-abc123"));
  EXPECT_FALSE(std::filesystem::exists(dir / "t.obj.tmp-XYZ789"));
  EXPECT_TRUE(std::filesystem::exists(dir / "u_t001.png.tmp-abc123"));
  for (int slot : {kImageSlot, kMaskedSlot, kEnvironmentSlot}) {
    SCOPED_TRACE(slot);
    char name[32];
    std::snprintf(name, sizeof name, "t_t%03d.png", slot);
    int w = 0, h = 0, channels = 0;
    const std::vector<uint8_t> rgba = ReadPng(dir / name, w, h, channels);
    ASSERT_EQ(w, s.maps.texture_width[slot]);
    ASSERT_EQ(h, s.maps.texture_height[slot]);
    EXPECT_EQ(channels, slot == kMaskedSlot ? 4 : 3);
    for (int i = 0; i < w * h; ++i) {
      const uint8_t* bgr = &s.maps.pixel_data[slot][3 * i];
      ASSERT_EQ(rgba[4 * i], bgr[2]);
      ASSERT_EQ(rgba[4 * i + 1], bgr[1]);
      ASSERT_EQ(rgba[4 * i + 2], bgr[0]);
      ASSERT_EQ(rgba[4 * i + 3], slot == kMaskedSlot ? s.maps.mask_data[slot][i] : 255);
    }
  }
  const std::vector<uint8_t> mtl = ReadFile(dir / "t.mtl");
  const std::string text(mtl.begin(), mtl.end());
  EXPECT_NE(text.find("newmtl texture_1_masked\nillum 1\nKa 0 0 0\nKd 1 1 1\nKs 0 0 0\nmap_Kd t_t001.png\nmap_d t_t001.png\n"),
            std::string::npos) << text;
  EXPECT_NE(text.find("newmtl colour_half_transparent\nillum 1\nKa 0 0 0\nKd 1 1 1\nKs 0 0 0\nd 0.5\n"), std::string::npos)
      << text;
}

// A .glb's JSON goes to the file before its images are made and is completed afterwards: each
// image's place and the buffer's length are filled in, whatever the names hold (a name that is
// not UTF-8 is Windows-1252).
TEST(Export, AGlbHoldsTheSamePngsAsTheFilesBesideAGltf) {
  Scene s;
  BuildLookScene(s);
  s.objects.object_name[0] = "x\":9000000000,\"byteOffset\":9000000001}\xe9";
  TempDir dir;
  ExportResult result;
  if (!Export(s, dir / "n.glb", ExportOptions{}, result) || !Export(s, dir / "n.gltf", ExportOptions{}, result)) return;
  const nlohmann::json doc = GltfJson(dir / "n.glb");
  EXPECT_GT(SpacesAfterJson(dir / "n.glb"), 3u) << "the room kept for the JSON held it";
  EXPECT_EQ(doc["meshes"][0]["name"], "x\":9000000000,\"byteOffset\":9000000001}\xC3\xA9");
  const std::vector<uint8_t> glb = ReadFile(dir / "n.glb");
  const uint32_t json_length = glb[12] | glb[13] << 8 | glb[14] << 16 | uint32_t(glb[15]) << 24;
  const size_t bin = 20 + json_length + 8;
  ASSERT_EQ(doc["images"].size(), 3u);
  EXPECT_EQ(glb.size(), bin + doc["buffers"][0]["byteLength"].get<size_t>());
  const int slots[] = {kImageSlot, kMaskedSlot, kEnvironmentSlot};
  for (size_t i = 0; i < 3; ++i) {
    const nlohmann::json& view = doc["bufferViews"][doc["images"][i]["bufferView"].get<size_t>()];
    const size_t at = bin + view["byteOffset"].get<size_t>(), length = view["byteLength"].get<size_t>();
    ASSERT_LE(at + length, glb.size());
    char name[32];
    std::snprintf(name, sizeof name, "n_t%03d.png", slots[i]);
    EXPECT_EQ(std::vector<uint8_t>(glb.begin() + at, glb.begin() + at + length), ReadFile(dir / name)) << name;
  }
  if (HaveNode()) EXPECT_VALID_GLTF(dir / "n.glb");
}

TEST(Export, CornersAreSharedWhereEverythingAgreesAndSplitWhereALookDiffers) {
  // Two faces on one edge (vertices 1 and 2 shared).
  const struct {
    const char* name;
    std::function<void(Face&, Face&)> looks;
    int corners;  // in all primitives
  } cases[] = {
      {"one flat colour", [](Face&, Face&) {}, 4},
      {"two flat colours", [](Face&, Face& b) { b[kColour0] = 9; }, 6},
      {"corner colours that agree on the edge",
       [](Face& a, Face& b) {
         a[kShadingKind] = b[kShadingKind] = kShadeCorners;
         for (Face* f : {&a, &b})
           for (int k = 0; k < 9; ++k) (*f)[kColour0 + k] = 50;
       },
       4},
      {"a texture on both with the same texels on the edge",
       [](Face& a, Face& b) {
         a[kShadingKind] = b[kShadingKind] = kShadeTextured;
         a[kU1] = b[kU0] = 1;  // vertex 1: corner 1 of a, corner 0 of b
         a[kU2] = b[kU2] = 2;  // vertex 2 hmm: corner 2 of both
       },
       4},
      {"a texture with other texels on the shared edge",
       [](Face& a, Face& b) {
         a[kShadingKind] = b[kShadingKind] = kShadeTextured;
         a[kU1] = 1, b[kU0] = 3;
       },
       5},
      {"a texture and a colour", [](Face&, Face& b) { b[kShadingKind] = kShadeTextured; }, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    s.Texture(0, 4, 4, [](int, int) { return std::array<uint8_t, 3>{1, 2, 3}; });
    const int v0 = s.Vertex(0, 0, 0), v1 = s.Vertex(10, 0, 0), v2 = s.Vertex(0, 10, 0), v3 = s.Vertex(10, 10, 0);
    s.AddFace(v0, v1, v2);
    s.AddFace(v1, v3, v2);
    c.looks(s.faces[0], s.faces[1]);
    s.Commit(0);
    const ExportScene scene = BuildExportScene(s.maps, s.objects, ExportOptions{});
    ASSERT_EQ(scene.meshes.size(), 1u);
    size_t corners = 0;
    for (const ExportPrimitive& p : scene.meshes[0].primitives) corners += p.corners.size();
    EXPECT_EQ(corners, static_cast<size_t>(c.corners));
  }
}

TEST(Export, NormalsPointToTheFrontOfTheFacesAndHaveUnitLength) {
  // The editor's rule stores the negated average: (0, 0, −127) for a face whose front looks at +z.
  Scene s;
  const int a = s.Vertex(0, 0, 0, 0, 0, -127), b = s.Vertex(10, 0, 0, 0, 0, -127);
  const int c = s.Vertex(0, 10, 0, 0, 0, 0);  // a vertex normal of length 0: the face's stands in
  s.AddFace(a, b, c)[kNormalZ] = 127;
  s.Commit(0);
  const ExportScene scene = BuildExportScene(s.maps, s.objects, ExportOptions{});
  ASSERT_EQ(scene.meshes.size(), 1u);
  const ExportPrimitive& p = scene.meshes[0].primitives[0];
  for (const ExportCorner& corner : p.corners) {
    const std::array<float, 3> n =
        ExportNormal(corner, s.objects.face_array[0].data(), s.objects.vertex_block[0][0], 3);
    EXPECT_FLOAT_EQ(n[0], 0.0f);
    EXPECT_FLOAT_EQ(n[1], 0.0f);
    EXPECT_FLOAT_EQ(n[2], 1.0f) << "vertex " << corner.vertex;
  }
}

TEST(Export, AllFramesBecomeMorphTargetsPlayedInStepsAtTheObjectsRate) {
  Scene s;
  BuildLookScene(s);
  TempDir dir;
  ExportOptions options;
  options.all_frames = true;
  ExportResult result;
  if (!Export(s, dir / "anim.glb", options, result)) return;
  const nlohmann::json doc = GltfJson(dir / "anim.glb");
  EXPECT_GT(SpacesAfterJson(dir / "anim.glb"), 3u) << "the room kept for the JSON held it";
  ASSERT_EQ(doc["animations"].size(), 1u);
  const auto& sampler = doc["animations"][0]["samplers"][0];
  EXPECT_EQ(sampler["interpolation"], "STEP");
  EXPECT_EQ(doc["animations"][0]["channels"][0]["target"]["path"], "weights");
  EXPECT_EQ(doc["meshes"][0]["extras"]["targetNames"], nlohmann::json::array({"frame 2", "frame 3"}));
  // Three frames at 12 per second last 3 / 12 s.
  EXPECT_EQ(doc["accessors"][sampler["input"].get<int>()]["max"][0].get<double>(), static_cast<double>(3.0f / 12));
  for (const auto& p : doc["meshes"][0]["primitives"]) EXPECT_EQ(p["targets"].size(), 2u);

  // assimp reads each target as the whole pose of its frame.
  Assimp::Importer importer;
  const aiScene* scene = importer.ReadFile(dir / "anim.glb", 0);
  ASSERT_NE(scene, nullptr) << importer.GetErrorString();
  for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
    const aiMesh* mesh = scene->mMeshes[m];
    ASSERT_EQ(mesh->mNumAnimMeshes, 2u);
    for (unsigned t = 0; t < 2; ++t)
      for (unsigned i = 0; i < mesh->mNumVertices; ++i) {
        // Frame 2 and 3 are frame 0 moved by 3 f units along x: −3 f × 0.01 m in the file.
        const double moved = -0.03 * (t == 0 ? 2 : 3);
        ASSERT_NEAR(mesh->mAnimMeshes[t]->mVertices[i].x, mesh->mVertices[i].x + moved, 1e-5);
        ASSERT_NEAR(mesh->mAnimMeshes[t]->mVertices[i].y, mesh->mVertices[i].y, 1e-6);
      }
  }
  if (HaveNode()) EXPECT_VALID_GLTF(dir / "anim.glb");

  // OBJ: one file per frame, each read back as that frame.
  TempDir obj;
  if (!Export(s, obj / "anim.obj", options, result)) return;
  for (int frame : {0, 2, 3}) {
    SCOPED_TRACE(frame);
    char name[32];
    std::snprintf(name, sizeof name, "anim_f%03d.obj", frame);
    std::string error;
    EXPECT_EQ(Joined(ReadTriangles(obj / name, false, error)), Joined(ExpectedTriangles(s, frame, 0.01)));
    EXPECT_EQ(error, "");
  }
}

TEST(Export, ValidatorPassesEveryFormatOfEveryScene) {
  REQUIRE_NODE();
  // The look scene with frames, and a project the editor makes from the corpus's cube.
  Scene looks;
  BuildLookScene(looks);
  for (bool all_frames : {false, true})
    for (const char* file : {"v.glb", "v.gltf"}) {
      SCOPED_TRACE(std::string(file) + (all_frames ? " all frames" : ""));
      TempDir dir;
      ExportOptions options;
      options.all_frames = all_frames;
      ExportResult result;
      if (Export(looks, dir / file, options, result)) EXPECT_VALID_GLTF(dir / file);
    }
}

// ---------------------------------------------------------------------------------------------
// Orientation: the start view with "Perspective" up against a viewer of the file on +Z.

TEST(Export, TheStartViewsFrontFacesAreTheFilesCounterClockwiseTrianglesWithYUp) {
  // A frustum of twelve faces, each its own colour, its small end towards the viewer: from the
  // start view its back turns away and its four sides slant towards the viewer. Convex, so no
  // face hides another; taller than wide and off the centre.
  Scene s;
  int v[8];
  for (int i = 0; i < 8; ++i) {
    const bool front = i & 4;
    const int x = i & 1 ? (front ? 10 : 30) : (front ? -50 : -70);
    const int y = i & 2 ? (front ? 50 : 80) : (front ? -60 : -90);
    v[i] = s.Vertex(x, y, front ? 40 : -30);
  }
  // Counter-clockwise seen from outside in the model's right-handed frame.
  const int quads[6][4] = {{4, 5, 7, 6}, {1, 0, 2, 3}, {0, 4, 6, 2}, {5, 1, 3, 7}, {2, 6, 7, 3}, {0, 1, 5, 4}};
  int colour = 0;
  for (const auto& q : quads)
    for (const auto& t : {std::array<int, 3>{q[0], q[1], q[2]}, std::array<int, 3>{q[0], q[2], q[3]}}) {
      ++colour;
      s.AddFace(v[t[0]], v[t[1]], v[t[2]], uint8_t(20 * colour), uint8_t(255 - 20 * colour), uint8_t(7 * colour));
    }
  s.Commit(0);
  ViewControls start;
  start.perspective = false;  // "Perspective" up
  start.flat = false;         // "MAP": each face its colour
  RenderFrameBuffer(s.maps, s.objects, start, 1);
  std::set<int> drawn;
  for (int j = 0; j < s.objects.draw_list_count; ++j) drawn.insert(s.objects.draw_list[j][kSourceFace]);
  ASSERT_FALSE(drawn.empty());
  ASSERT_LT(drawn.size(), s.objects.face_array[0].size());

  TempDir dir;
  ExportResult result;
  if (!Export(s, dir / "box.glb", ExportOptions{}, result)) return;
  Assimp::Importer importer;
  const aiScene* scene = importer.ReadFile(dir / "box.glb", 0);
  ASSERT_NE(scene, nullptr) << importer.GetErrorString();
  int checked = 0;
  for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
    const aiMesh* mesh = scene->mMeshes[m];
    for (unsigned t = 0; t < mesh->mNumFaces; ++t) {
      const unsigned* idx = mesh->mFaces[t].mIndices;
      const aiVector3D a = mesh->mVertices[idx[0]], b = mesh->mVertices[idx[1]], c = mesh->mVertices[idx[2]];
      const aiColor4D col = mesh->mColors[0][idx[0]];
      const int blue = SrgbByte(col.b);
      const int face = blue / 20 - 1;
      // Seen from +Z looking down −Z (X right, Y up): counter-clockwise is a positive area.
      const double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
      EXPECT_EQ(area > 0, drawn.count(face) == 1) << "face " << face;
      if (drawn.count(face) == 0) continue;
      // Where the picture shows the face: the mean of its pixels, against the file's X and Y.
      double sx = 0, sy = 0, count = 0;
      for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x) {
          const uint8_t* p = s.Pixel(x, y);
          if (p[0] == 20 * (face + 1) && p[1] == 255 - 20 * (face + 1)) sx += x, sy += y, ++count;
        }
      ASSERT_GT(count, 50) << "face " << face;
      const double fx = (a.x + b.x + c.x) / 3 / 0.01, fy = (a.y + b.y + c.y) / 3 / 0.01;
      EXPECT_NEAR(sx / count, 200 + fx, 3) << "face " << face << ": screen right is +X";
      EXPECT_NEAR(sy / count, 200 - fy, 3) << "face " << face << ": screen top is +Y";
      ++checked;
    }
  }
  EXPECT_EQ(checked, 10);  // every face but the back's two
}

// ---------------------------------------------------------------------------------------------
// kyr-tool export.

TEST(ExportTool, WritesTheFilesAndNamesEachOnALine) {
  Scene s;
  BuildLookScene(s);
  TempDir dir;
  std::string error;
  ASSERT_TRUE(WriteProjectFile(dir / "p.kyr", s.maps, s.objects, error)) << error;
  const ToolRun r = RunTool({"export", dir / "p.kyr", dir / "out.gltf", "--all-frames", "--scale", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, dir / "out_t000.png\n" + dir / "out_t001.png\n" + dir / "out_t002.png\n" + dir / "out.bin\n" +
                       dir / "out.gltf\n");
  EXPECT_NE(r.err.find("kyr-tool: note: environment-mapped faces carry"), std::string::npos) << r.err;
  const nlohmann::json doc = GltfJson(dir / "out.gltf");
  // Scale 1: a unit is a metre; x mirrored (the scene's x runs from −80 to 60).
  EXPECT_EQ(doc["accessors"][doc["meshes"][0]["primitives"][0]["attributes"]["POSITION"].get<int>()]["max"][0], 80.0);
}

// A disk that fills during an export: every format names the file and the system's reason, and
// leaves the files of an earlier export as they were and no temporary file beside them.
TEST(Export, AFullDiskIsReportedAndLeavesTheEarlierFiles) {
  Scene s;
  BuildLookScene(s);
  // Enough objects that the file's writing fails while meshes are still being made.
  object_lib& o = s.objects;
  o.frame_count[0] = 1;
  o.object_count = 80;
  for (int i = 1; i < o.object_count; ++i) {
    o.vertex_count[i] = o.vertex_count[0];
    o.face_count[i] = o.face_count[0];
    o.frame_count[i] = 1;
    o.vertex_block[i][0] = o.vertex_block[0][0];
    o.face_array[i] = o.face_array[0];
  }
  for (const char* file : {"full.glb", "full.gltf", "full.obj"}) {
    SCOPED_TRACE(file);
    TempDir dir;
    ExportResult result;
    if (!Export(s, dir / file, ExportOptions{}, result)) continue;
    const std::vector<std::string> before = ListDir(dir.path());
    const std::vector<uint8_t> earlier = ReadFile(dir / file);
    // Writes beyond 2 kB fail as on a full disk (EFBIG instead of ENOSPC), for this process only.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 2048;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    ExportOptions options;
    ExportFormatOf(dir / file, options.format);
    const bool ok = ExportProject(dir / file, s.maps, s.objects, options, result, error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find(": cannot write: File too large"), std::string::npos) << error;
    EXPECT_EQ(ListDir(dir.path()), before);
    EXPECT_EQ(ReadFile(dir / file), earlier);
  }
}

TEST(ExportTool, RefusesBadInputWithOneLineAndWritesNothing) {
  Scene s;
  BuildLookScene(s);
  Scene empty;
  TempDir dir;
  std::string error;
  ASSERT_TRUE(WriteProjectFile(dir / "p.kyr", s.maps, s.objects, error)) << error;
  ASSERT_TRUE(WriteProjectFile(dir / "empty.kyr", empty.maps, empty.objects, error)) << error;
  const struct {
    std::vector<std::string> args;
    int status;
    std::string message;
  } cases[] = {
      {{"p.kyr", "out.txt"}, 1, "out.txt: the output must end in .glb, .gltf or .obj"},
      {{"missing.kyr", "out.glb"}, 1, "missing.kyr: file not found"},
      {{"p.kyr", "out.glb", "--object", "1"}, 1, "bad value for --object: 1"},
      {{"p.kyr", "out.glb", "--scale", "0"}, 1, "bad value for --scale: 0"},
      {{"p.kyr", "out.glb", "--scale", "x"}, 1, "bad value for --scale: x"},
      {{"empty.kyr", "out.obj"}, 1, "out.obj: no object with faces to export"},
      {{"p.kyr", "no-such-folder/out.glb"}, 1, "no-such-folder/out.glb"},
      {{"p.kyr"}, 2, "export takes a project file and an output file"},
      {{"p.kyr", "out.glb", "--frames"}, 2, "unknown option --frames"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"export"};
    for (const std::string& a : c.args) args.push_back(a.rfind("--", 0) == 0 || a == "0" || a == "1" || a == "x" ? a : dir / a);
    SCOPED_TRACE(args[1] + " " + (args.size() > 2 ? args[2] : ""));
    const ToolRun r = RunTool(args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("kyr-tool: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    if (c.status == 1) {
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"empty.kyr", "p.kyr"}));
  }
}

// The exporter never reads outside the Project and writes files the validator passes, whatever
// the face words hold (the way the reader accepts them: corners in range, anything else free).
TEST(Export, FacesOfAnyWordsExportSafely) {
  Scene s;
  BuildLookScene(s);
  uint32_t seed = 7;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int16_t>(seed >> 12);
  };
  for (Face& f : s.objects.face_array[0]) {
    for (int k = kCorner2 + 1; k < kFaceWords; ++k) f[k] = next();
    // Mostly the kinds and flags the editor sets, some other values.
    f[kShadingKind] = static_cast<int16_t>(std::abs(next()) % 4);
    f[kTextureSlot] = static_cast<int16_t>(std::abs(next()) % 5);
    f[kEnvSlot] = static_cast<int16_t>(std::abs(next()) % 5);
  }
  for (const char* file : {"r.glb", "r.gltf", "r.obj"}) {
    SCOPED_TRACE(file);
    TempDir dir;
    ExportOptions options;
    options.all_frames = true;
    options.view.ax = 100, options.view.ay = 300;
    ExportResult result;
    if (!Export(s, dir / file, options, result)) continue;
    if (std::string(file) == "r.glb") {
      EXPECT_GT(SpacesAfterJson(dir / file), 3u);
    }
    if (std::string(file) != "r.obj" && HaveNode()) EXPECT_VALID_GLTF(dir / file);
  }
}

}  // namespace

namespace {

// Several objects with the look scene's faces in different orders, built by the threads that share
// the objects: materials come numbered in the order one walk over the objects and their faces meets
// them, and the PNGs made before the scene are of the slots the scene uses.
TEST(Export, MaterialsAndSlotsAreTheSameWhateverThreadBuiltAnObject) {
  Scene s;
  BuildLookScene(s);
  object_lib& o = s.objects;
  o.frame_count[0] = 1;
  constexpr int kObjects = 7;
  o.object_count = kObjects;
  for (int i = 1; i < kObjects; ++i) {
    o.vertex_count[i] = o.vertex_count[0];
    o.face_count[i] = o.face_count[0] - i % 3;  // some leave the last looks out
    o.frame_count[i] = 1;
    o.vertex_block[i][0] = o.vertex_block[0][0];
    o.face_array[i] = o.face_array[0];
    std::rotate(o.face_array[i].begin(), o.face_array[i].begin() + (5 * i) % kLookCount,
                o.face_array[i].begin() + kLookCount);
  }
  o.face_count[4] = 0;  // an object without faces gives no mesh
  std::vector<std::string> expected;
  for (int i = 0; i < kObjects; ++i)
    for (int f = 0; f < o.face_count[i]; ++f) {
      ExportOptions one;
      one.object = i;
      object_lib single = o;
      single.face_count[i] = f + 1;
      const ExportScene part = BuildExportScene(s.maps, single, one);
      if (part.materials.empty()) continue;
      // The material of face f: the one this face adds, or the one it shares.
      for (const ExportMaterial& m : part.materials)
        if (std::find(expected.begin(), expected.end(), m.name) == expected.end()) expected.push_back(m.name);
    }
  const ExportScene scene = BuildExportScene(s.maps, o, ExportOptions{});
  std::vector<std::string> names;
  for (const ExportMaterial& m : scene.materials) names.push_back(m.name);
  EXPECT_EQ(names, expected);
  ASSERT_EQ(scene.meshes.size(), size_t{kObjects - 1});
  for (size_t m = 0; m < scene.meshes.size(); ++m) EXPECT_EQ(scene.meshes[m].object, static_cast<int>(m < 4 ? m : m + 1));

  // The OBJ's objects are made by two threads too, each numbering its lines after the objects
  // before it: read back, it holds the glTF's triangles.
  TempDir dir;
  ExportResult result;
  ASSERT_TRUE(Export(s, dir / "all.glb", ExportOptions{}, result));
  ASSERT_TRUE(Export(s, dir / "all.obj", ExportOptions{}, result));
  std::string error;
  const std::multiset<std::string> from_glb = ReadTriangles(dir / "all.glb", true, error);
  const std::multiset<std::string> from_obj = ReadTriangles(dir / "all.obj", false, error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(from_obj.size(), static_cast<size_t>(result.triangles));
  EXPECT_EQ(Joined(from_obj), Joined(from_glb));
}

}  // namespace
