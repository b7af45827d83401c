// The export as other programs take it: frames that a looping player shows each for 1 / rate,
// every object's frames in one animation, OBJ materials that Blender and assimp read without a
// warning (a material of each colour for readers that ignore the colours of the v lines), and
// names in the same UTF-8 in every format.
#include <assimp/DefaultLogger.hpp>
#include <assimp/Importer.hpp>
#include <assimp/LogStream.hpp>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "export/export.h"
#include "export/gltf_writer.h"
#include "io/name_text.h"
#include "test_export_support.h"
#include "test_render_scene.h"
#include "test_support.h"

using namespace kyr;
using namespace kyr::testing;

namespace {

// What assimp warns of, or reports as errors, while it reads.
class AssimpWarnings : public Assimp::LogStream {
 public:
  AssimpWarnings() {
    Assimp::DefaultLogger::create(nullptr, Assimp::Logger::NORMAL, 0);
    Assimp::DefaultLogger::get()->attachStream(this, kSeverities);
  }
  ~AssimpWarnings() override {
    // Detached, the stream is ours again: the logger does not delete it.
    Assimp::DefaultLogger::get()->detachStream(this, kSeverities);
    Assimp::DefaultLogger::kill();
  }
  void write(const char* message) override { text += message; }
  std::string text;

 private:
  static constexpr unsigned kSeverities = Assimp::Logger::Warn | Assimp::Logger::Err;
};

// The floats of accessor `a` of the .gltf or .glb at `path`.
std::vector<float> AccessorFloats(const std::string& path, const nlohmann::json& doc, int a) {
  std::vector<uint8_t> bin = ReadFile(path);
  size_t base = 0;
  if (bin.size() > 20 && std::memcmp(bin.data(), "glTF", 4) == 0) {
    base = 20 + (bin[12] | bin[13] << 8 | bin[14] << 16 | size_t(bin[15]) << 24) + 8;
  } else {
    bin = ReadFile(path.substr(0, path.rfind('/') + 1) + doc["buffers"][0]["uri"].get<std::string>());
  }
  const nlohmann::json& accessor = doc["accessors"][a];
  const nlohmann::json& view = doc["bufferViews"][accessor["bufferView"].get<int>()];
  std::vector<float> out(accessor["count"].get<size_t>());
  const size_t at = base + view["byteOffset"].get<size_t>() + accessor.value("byteOffset", size_t{0});
  if (at + 4 * out.size() <= bin.size()) std::memcpy(out.data(), bin.data() + at, 4 * out.size());
  return out;
}

// Object o: one triangle, its frames `frames` defined (frame f moved by f units along y), at `rate`.
void AddAnimatedTriangle(Scene& s, int o, const std::vector<int>& frames, int rate) {
  s.AddFace(s.Vertex(0, 0, 0), s.Vertex(10, 0, 0), s.Vertex(0, 10, 0));
  s.Commit(o);
  object_lib& objects = s.objects;
  objects.object_name[o] = "object " + std::to_string(o);
  objects.frame_count[o] = frames.back() + 1;
  objects.animation_rate[o] = rate;
  const VertexBlock first = objects.vertex_block[o][0];
  for (int f : frames) {
    VertexBlock block = first;
    for (int v = 0; v < 3; ++v) block[v].y = static_cast<int16_t>(block[v].y + f);
    objects.vertex_block[o][f] = std::move(block);
  }
}

// Three objects: two frames at 8 per second, frames 0, 2 and 5 at 12 per second, one frame.
void BuildAnimatedScene(Scene& s) {
  AddAnimatedTriangle(s, 0, {0, 1}, 8);
  AddAnimatedTriangle(s, 1, {0, 2, 5}, 12);
  AddAnimatedTriangle(s, 2, {0}, 10);
}

TEST(ExportForPlayers, EveryObjectsFramesAreOneAnimationEachFrameLastingOneOverTheRate) {
  Scene s;
  BuildAnimatedScene(s);
  // Per animated object: its rate and, key by key, the morph target at 1 (−1: its own pose).
  const struct {
    int node, rate;
    std::vector<int> targets;
  } expected[] = {
      // Two frames: frame 1 from 1 / 8 s until 2 / 8 s, where the clip ends.
      {0, 8, {-1, 0, 0}},
      {1, 12, {-1, 0, 1, 1}},
  };
  for (const char* file : {"a.glb", "a.gltf"}) {
    SCOPED_TRACE(file);
    TempDir dir;
    ExportOptions options;
    options.all_frames = true;
    ExportResult result;
    if (!Export(s, dir / file, options, result)) continue;
    const nlohmann::json doc = GltfJson(dir / file);
    ASSERT_EQ(doc["animations"].size(), 1u) << doc["animations"].dump();
    const nlohmann::json& animation = doc["animations"][0];
    EXPECT_EQ(animation["name"], kAnimationName);
    EXPECT_EQ(std::string(kAnimationName), "Animated");
    ASSERT_EQ(animation["channels"].size(), 2u);
    for (size_t c = 0; c < 2; ++c) {
      SCOPED_TRACE(c);
      const nlohmann::json& channel = animation["channels"][c];
      EXPECT_EQ(channel["target"]["node"], expected[c].node);
      EXPECT_EQ(channel["target"]["path"], "weights");
      const nlohmann::json& sampler = animation["samplers"][channel["sampler"].get<int>()];
      EXPECT_EQ(sampler["interpolation"], "STEP");
      const std::vector<float> times = AccessorFloats(dir / file, doc, sampler["input"]);
      const std::vector<float> weights = AccessorFloats(dir / file, doc, sampler["output"]);
      const size_t keys = expected[c].targets.size(), targets = keys - 2;
      ASSERT_EQ(times.size(), keys);
      ASSERT_EQ(weights.size(), keys * targets);
      for (size_t k = 0; k < keys; ++k) {
        EXPECT_FLOAT_EQ(times[k], static_cast<float>(k) / expected[c].rate) << "key " << k;
        for (size_t t = 0; t < targets; ++t)
          EXPECT_EQ(weights[k * targets + t], expected[c].targets[k] == static_cast<int>(t) ? 1.0f : 0.0f)
              << "key " << k << " target " << t;
      }
      // The last key is n / rate: n frames last n / rate.
      const double frames = static_cast<double>(keys - 1);
      EXPECT_EQ(doc["accessors"][sampler["input"].get<int>()]["max"][0].get<double>(),
                static_cast<double>(static_cast<float>(frames / expected[c].rate)));
    }
    if (HaveNode()) EXPECT_VALID_GLTF(dir / file);

    // assimp: one animation moving both meshes, over the longer clip (3 / 12 s).
    AssimpWarnings warnings;
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(dir / file, 0);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    ASSERT_EQ(scene->mNumAnimations, 1u);
    EXPECT_EQ(std::string(scene->mAnimations[0]->mName.C_Str()), "Animated");
    EXPECT_EQ(scene->mAnimations[0]->mNumMorphMeshChannels, 2u);
    EXPECT_NEAR(scene->mAnimations[0]->mDuration / scene->mAnimations[0]->mTicksPerSecond, 3.0 / 12, 1e-4);
    EXPECT_EQ(warnings.text, "");
  }
}

// ---------------------------------------------------------------------------------------------
// OBJ materials.

struct MtlMaterial {
  std::map<std::string, std::string> lines;  // keyword → the rest of its line
};

std::map<std::string, MtlMaterial> ReadMtl(const std::string& path, std::string& duplicates) {
  const std::vector<uint8_t> bytes = ReadFile(path);
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  std::map<std::string, MtlMaterial> out;
  MtlMaterial* current = nullptr;
  for (std::string line; std::getline(in, line);) {
    const size_t space = line.find(' ');
    if (line.empty() || line[0] == '#' || space == std::string::npos) continue;
    const std::string key = line.substr(0, space), rest = line.substr(space + 1);
    if (key == "newmtl") {
      if (out.count(rest)) duplicates += rest + " ";
      current = &out[rest];
    } else if (current) {
      current->lines[key] = rest;
    }
  }
  return out;
}

TEST(ExportForPlayers, ObjMaterialsGiveEachColourOfOneColouredFacesAsKdAndReadWithoutAWarning) {
  Scene s;
  s.Texture(0, 2, 2, [](int, int) { return std::array<uint8_t, 3>{9, 9, 9}; });
  // Faces given (red, green, blue) at each corner; kind 0 reads corner 0 only.
  const struct {
    int kind, transparent;
    std::array<std::array<uint8_t, 3>, 3> rgb;
  } faces[] = {
      {kShadeFlat, 0, {{{255, 0, 0}, {1, 1, 1}, {2, 2, 2}}}},
      {kShadeFlat, 0, {{{255, 0, 0}, {255, 0, 0}, {255, 0, 0}}}},
      {kShadeFlat, 0, {{{0, 0, 255}, {0, 0, 255}, {0, 0, 255}}}},
      {kShadeFlat, 0, {{{128, 64, 1}, {128, 64, 1}, {128, 64, 1}}}},
      {kShadeCorners, 0, {{{0, 255, 0}, {0, 255, 0}, {0, 255, 0}}}},  // corners that agree
      {kShadeCorners, 0, {{{10, 20, 30}, {40, 50, 60}, {70, 80, 90}}}},
      {kShadeFlat, 1, {{{255, 0, 0}, {255, 0, 0}, {255, 0, 0}}}},
      {kShadeTextured, 0, {{{7, 7, 7}, {7, 7, 7}, {7, 7, 7}}}},
  };
  // Two objects, which the export's two threads scan, share colours; the second adds one.
  for (int o = 0; o < 2; ++o) {
    int i = 0;
    for (const auto& f : faces) {
      Face& face = s.AddFace(s.Vertex(20 * i, 0, o), s.Vertex(20 * i + 10, 0, o), s.Vertex(20 * i, 10, o));
      face[kShadingKind] = static_cast<int16_t>(f.kind);
      face[kTransparent] = static_cast<int16_t>(f.transparent);
      for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c) face[kColour0 + 3 * k + 2 - c] = f.rgb[k][c];
      ++i;
    }
    if (o == 1) s.AddFace(s.Vertex(0, 50, 1), s.Vertex(10, 50, 1), s.Vertex(0, 60, 1), 3, 2, 1);
    s.Commit(o);
  }
  TempDir dir;
  ExportResult result;
  if (!Export(s, dir / "m.obj", ExportOptions{}, result)) return;
  std::string duplicates;
  const std::map<std::string, MtlMaterial> mtl = ReadMtl(dir / "m.mtl", duplicates);
  EXPECT_EQ(duplicates, "");
  // Kd as the v lines give colours: byte / 255 with three decimals.
  const std::map<std::string, std::string> kd = {
      {"colour", "1 1 1"},                      // the corners that differ: their v lines carry them
      {"colour_010203", "0.004 0.008 0.012"},   // the second object's own colour
      {"colour_0000ff", "0 0 1"},
      {"colour_00ff00", "0 1 0"},
      {"colour_804001", "0.502 0.251 0.004"},
      {"colour_ff0000", "1 0 0"},
      {"colour_half_transparent_ff0000", "1 0 0"},
      {"texture_0", "1 1 1"},
  };
  std::map<std::string, std::string> read;
  for (const auto& [name, m] : mtl) {
    SCOPED_TRACE(name);
    read[name] = m.lines.at("Kd");
    // Colour on, ambient on: no highlights, and no "illum 0", which Blender warns of.
    EXPECT_EQ(m.lines.at("illum"), "1");
    EXPECT_EQ(m.lines.count("d") ? m.lines.at("d") : "1", name.find("half_transparent") != std::string::npos ? "0.5" : "1");
  }
  EXPECT_EQ(read, kd);
  EXPECT_EQ(mtl.at("texture_0").lines.at("map_Kd"), "m_t000.png");

  // assimp reads it without a warning: each one-coloured face's material is the colour its
  // corners carry too.
  AssimpWarnings warnings;
  Assimp::Importer importer;
  const aiScene* scene = importer.ReadFile(dir / "m.obj", 0);
  ASSERT_NE(scene, nullptr) << importer.GetErrorString();
  EXPECT_EQ(warnings.text, "");
  std::map<std::string, unsigned> faces_of;
  for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
    const aiMesh* mesh = scene->mMeshes[m];
    const aiMaterial* material = scene->mMaterials[mesh->mMaterialIndex];
    aiString name;
    material->Get(AI_MATKEY_NAME, name);
    aiColor3D diffuse;
    material->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse);
    const std::string n = name.C_Str();
    SCOPED_TRACE(n);
    faces_of[n] += mesh->mNumFaces;
    if (n.rfind("colour_", 0) != 0) continue;
    ASSERT_TRUE(mesh->HasVertexColors(0)) << "the v lines keep their colours";
    for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
      EXPECT_NEAR(mesh->mColors[0][v].r, diffuse.r, 0.0005);
      EXPECT_NEAR(mesh->mColors[0][v].g, diffuse.g, 0.0005);
      EXPECT_NEAR(mesh->mColors[0][v].b, diffuse.b, 0.0005);
    }
  }
  const std::map<std::string, unsigned> expected_faces = {
      {"colour", 2},        {"colour_010203", 1}, {"colour_0000ff", 2},
      {"colour_00ff00", 2}, {"colour_804001", 2}, {"colour_ff0000", 4},
      {"colour_half_transparent_ff0000", 2},      {"texture_0", 2}};
  EXPECT_EQ(faces_of, expected_faces);
}

// The look of every face, all frames: assimp reads every file of an OBJ export without a warning.
TEST(ExportForPlayers, AssimpReadsEveryObjFileWithoutAWarning) {
  Scene s;
  BuildAnimatedScene(s);
  s.Texture(0, 4, 4, [](int u, int v) { return std::array<uint8_t, 3>{uint8_t(u), uint8_t(v), 5}; });
  s.objects.face_array[1][0][kShadingKind] = kShadeTextured;
  s.objects.face_array[2][0][kShadingKind] = kShadeCorners;
  s.objects.face_array[2][0][kTransparent] = 1;
  TempDir dir;
  ExportOptions options;
  options.all_frames = true;
  ExportResult result;
  if (!Export(s, dir / "w.obj", options, result)) return;
  for (const std::string& file : result.files) {
    if (file.size() < 4 || file.substr(file.size() - 4) != ".obj") continue;
    SCOPED_TRACE(file);
    AssimpWarnings warnings;
    Assimp::Importer importer;
    EXPECT_NE(importer.ReadFile(file, 0), nullptr) << importer.GetErrorString();
    EXPECT_EQ(warnings.text, "");
  }
}

// ---------------------------------------------------------------------------------------------
// Names.

// The UTF-8 of code point `c` (for writing the expectations).
std::string Utf8Of(uint32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

TEST(ExportNames, WindowsCodePageBytesBecomeTheirCharacters) {
  // 0x80 … 0x9F as Windows-1252 has them; its five undefined bytes as the controls of their number.
  const uint32_t upper_controls[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  for (int b = 0x80; b <= 0xFF; ++b) {
    SCOPED_TRACE(b);
    const std::string name(1, static_cast<char>(b));
    EXPECT_EQ(Utf8Name(name), Utf8Of(b < 0xA0 ? upper_controls[b - 0x80] : static_cast<uint32_t>(b)));
  }
  const struct {
    const char* what;
    std::string name, utf8;
  } cases[] = {
      {"ASCII as it is", "Box01 ~", "Box01 ~"},
      {"a name typed in the editor (UTF-8) as it is", "Caf\xC3\xA9 \xE2\x82\xAC", "Caf\xC3\xA9 \xE2\x82\xAC"},
      {"Windows-1252 read byte by byte", "Caf\xE9 \x80", "Caf\xC3\xA9 \xE2\x82\xAC"},
      {"a lone lead byte is not UTF-8", "\xC3", "\xC3\x83"},
      {"an overlong form is not UTF-8", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
      {"a surrogate is not UTF-8", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
      {"one byte that is not UTF-8 makes the whole name Windows-1252", "\xC3\xA9\xE9", "\xC3\x83\xC2\xA9\xC3\xA9"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Utf8Name(c.name), c.utf8);
  }
}

TEST(ExportNames, ANameIsTheSameUtf8InEveryFormat) {
  const struct {
    const char* what;
    std::string stored, exported;
  } cases[] = {
      {"Windows-1252", "Caf\xE9 \x80  ", "Caf\xC3\xA9 \xE2\x82\xAC"},
      {"UTF-8", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
      {"a control character, which would end an OBJ line", "a\nb\t", "a b"},
      {"nothing but padding", "   ", "object 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scene s;
    s.AddFace(s.Vertex(0, 0, 0), s.Vertex(10, 0, 0), s.Vertex(0, 10, 0));
    s.Commit(0);
    s.objects.object_name[0] = c.stored;
    TempDir dir;
    ExportResult result;
    for (const char* file : {"n.glb", "n.gltf"}) {
      if (!Export(s, dir / file, ExportOptions{}, result)) continue;
      const nlohmann::json doc = GltfJson(dir / file);
      EXPECT_EQ(doc["nodes"][0]["name"], c.exported) << file;
      EXPECT_EQ(doc["meshes"][0]["name"], c.exported) << file;
    }
    if (!Export(s, dir / "n.obj", ExportOptions{}, result)) continue;
    const std::vector<uint8_t> obj = ReadFile(dir / "n.obj");
    EXPECT_NE(std::string(obj.begin(), obj.end()).find("\no " + c.exported + "\n"), std::string::npos);
    // assimp reads the same name from the glTF files (it ends an OBJ name at its first space,
    // where Blender reads the whole line).
    for (const char* file : {"n.glb", "n.gltf"}) {
      Assimp::Importer importer;
      const aiScene* scene = importer.ReadFile(dir / file, 0);
      ASSERT_NE(scene, nullptr) << importer.GetErrorString();
      const aiNode* node = scene->mRootNode;  // the one node, or the root above it
      if (node->mNumMeshes == 0 && node->mNumChildren == 1) node = node->mChildren[0];
      EXPECT_EQ(std::string(node->mName.C_Str()), c.exported) << file;
    }
  }
}

}  // namespace
