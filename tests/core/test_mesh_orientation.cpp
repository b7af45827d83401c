// Meshes from other programs as their makers see them: a right-handed, Y-up file comes in as the
// front view of a glTF viewer shows it (upright, not mirrored, its outside out), a 3DS file as the
// ASE file of the same scene, every node's transform applied, and the editor's own exports back as
// they were; vertex colours as corner colours, and every frame of an animated file.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "export/export.h"
#include "export/png_image.h"
#include "io/message.h"
#include "import/ase_import.h"
#include "import/import_3ds.h"
#include "model/normals.h"
#include "project/project_file.h"
#include "render/render_view.h"
#include "test_mesh_support.h"
#include "test_render_scene.h"
#include "test_support.h"

using namespace kyr;
using kyr::testing::Import;
using kyr::testing::Imported;
using kyr::testing::OneObject;
using kyr::testing::TempDir;

namespace {

const std::string kFixtures = KYR_FIXTURES;

void WriteText(const std::string& path, const std::string& text) {
  kyr::testing::WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

template <typename T>
void Append(std::vector<uint8_t>& bytes, const std::vector<T>& values) {
  const size_t at = bytes.size();
  bytes.resize(at + values.size() * sizeof(T));
  std::memcpy(bytes.data() + at, values.data(), values.size() * sizeof(T));
  while (bytes.size() % 4) bytes.push_back(0);
}

// A mesh as a modelling program stores it: right-handed, Y up, triangles turning counter-clockwise
// seen from outside, texture coordinates with V running up the picture (OBJ's way).
struct FileMesh {
  std::vector<std::array<float, 3>> positions;
  std::vector<std::array<float, 2>> uv;
  std::vector<std::array<uint16_t, 3>> triangles;

  void Quad(std::array<float, 3> a, std::array<float, 3> b, std::array<float, 3> c, std::array<float, 3> d) {
    const uint16_t base = static_cast<uint16_t>(positions.size());
    positions.insert(positions.end(), {a, b, c, d});
    uv.insert(uv.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    triangles.push_back({base, uint16_t(base + 1), uint16_t(base + 2)});
    triangles.push_back({base, uint16_t(base + 2), uint16_t(base + 3)});
  }

  std::string Obj(const std::string& mtl) const {
    std::string text = "mtllib " + mtl + "\nusemtl picture\n";
    for (const auto& p : positions) text += Say("v ", p[0], " ", p[1], " ", p[2], "\n");
    for (const auto& t : uv) text += Say("vt ", t[0], " ", t[1], "\n");
    for (const auto& t : triangles)
      text += Say("f ", t[0] + 1, "/", t[0] + 1, " ", t[1] + 1, "/", t[1] + 1, " ", t[2] + 1, "/", t[2] + 1, "\n");
    return text;
  }

  // A .gltf with its buffer in `bin` beside it; `nodes` places the mesh (node 0 is the root).
  std::string Gltf(const std::string& bin, std::vector<uint8_t>& bytes, const std::string& image,
                   nlohmann::json nodes = nlohmann::json::array({{{"mesh", 0}}})) const {
    using nlohmann::json;
    std::vector<float> p, t;
    std::array<float, 3> low{1e30f, 1e30f, 1e30f}, high{-1e30f, -1e30f, -1e30f};
    for (const auto& v : positions)
      for (int k = 0; k < 3; ++k) {
        p.push_back(v[k]);
        low[k] = std::min(low[k], v[k]);
        high[k] = std::max(high[k], v[k]);
      }
    for (const auto& c : uv) t.insert(t.end(), {c[0], 1.0f - c[1]});  // glTF's V runs down
    std::vector<uint16_t> i;
    for (const auto& tri : triangles) i.insert(i.end(), tri.begin(), tri.end());
    bytes.clear();
    Append(bytes, p);
    const size_t t_at = bytes.size();
    Append(bytes, t);
    const size_t i_at = bytes.size();
    Append(bytes, i);
    json primitive = {{"attributes", {{"POSITION", 0}, {"TEXCOORD_0", 1}}}, {"indices", 2}};
    json doc = {
        {"asset", {{"version", "2.0"}}},
        {"scene", 0},
        {"scenes", {{{"nodes", {0}}}}},
        {"nodes", nodes},
        {"buffers", {{{"uri", bin}, {"byteLength", bytes.size()}}}},
        {"bufferViews",
         {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", p.size() * 4}},
          {{"buffer", 0}, {"byteOffset", t_at}, {"byteLength", t.size() * 4}},
          {{"buffer", 0}, {"byteOffset", i_at}, {"byteLength", i.size() * 2}}}},
        {"accessors",
         {{{"bufferView", 0}, {"componentType", 5126}, {"count", positions.size()}, {"type", "VEC3"},
           {"min", low}, {"max", high}},
          {{"bufferView", 1}, {"componentType", 5126}, {"count", uv.size()}, {"type", "VEC2"}},
          {{"bufferView", 2}, {"componentType", 5123}, {"count", i.size()}, {"type", "SCALAR"}}}},
    };
    if (!image.empty()) {
      primitive["material"] = 0;
      doc["materials"] = {{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}}};
      doc["textures"] = {{{"source", 0}}};
      doc["images"] = {{{"uri", image}}};
    }
    doc["meshes"] = {{{"primitives", {primitive}}}};
    return doc.dump();
  }
};

// A box of 120 units about the origin with its back (−Z) open, every side mapped over the whole
// picture, as a modeller sees it from the front: +X right, +Y up.
FileMesh OpenBox() {
  FileMesh m;
  const float s = 60;
  m.Quad({-s, -s, s}, {s, -s, s}, {s, s, s}, {-s, s, s});      // front, facing +Z
  m.Quad({s, -s, s}, {s, -s, -s}, {s, s, -s}, {s, s, s});      // right
  m.Quad({-s, -s, -s}, {-s, -s, s}, {-s, s, s}, {-s, s, -s});  // left
  m.Quad({-s, s, s}, {s, s, s}, {s, s, -s}, {-s, s, -s});      // top
  m.Quad({-s, -s, -s}, {s, -s, -s}, {s, -s, s}, {-s, -s, s});  // bottom
  return m;
}

// Six times the signed volume that the faces enclose: above 0 when the editor's face normals
// (FaceNormal turns with the corners 0, 1, 2 by the right hand) point out of the mesh.
int64_t SignedVolume6(const object_lib& objects, int o = 0, int frame = 0) {
  const VertexBlock& b = objects.vertex_block[o][frame];
  int64_t sum = 0;
  for (int i = 0; i < objects.face_count[o]; ++i) {
    const Face& f = objects.face_array[o][i];
    const Vec16 &p = b[f.corner(0)], &q = b[f.corner(1)], &r = b[f.corner(2)];
    sum += int64_t(p.x) * (int64_t(q.y) * r.z - int64_t(q.z) * r.y) -
           int64_t(p.y) * (int64_t(q.x) * r.z - int64_t(q.z) * r.x) +
           int64_t(p.z) * (int64_t(q.x) * r.y - int64_t(q.y) * r.x);
  }
  return sum;
}

using Triangle = std::array<std::array<int, 3>, 3>;

// Each face as the positions of its corners in their order: what survives renumbering.
std::multiset<Triangle> Triangles(const object_lib& objects, int o = 0, int frame = 0) {
  std::multiset<Triangle> out;
  const VertexBlock& b = objects.vertex_block[o][frame];
  for (int i = 0; i < objects.face_count[o]; ++i) {
    const Face& f = objects.face_array[o][i];
    Triangle t;
    for (int k = 0; k < 3; ++k) t[k] = {b[f.corner(k)].x, b[f.corner(k)].y, b[f.corner(k)].z};
    out.insert(t);
  }
  return out;
}

std::array<uint8_t, 3> At(const object_lib& objects, int x, int y) {
  const uint8_t* px = &objects.frame_buffer[(y * 400 + x) * 3];
  return {px[0], px[1], px[2]};
}

}  // namespace

// The picture's quarters (blue, green, red bytes): red top left, green top right, blue bottom
// left, white bottom right. Drawn on the box's front, they say whether it is upright, mirrored or
// turned.
TEST(MeshOrientation, ABoxFromObjAndGltfFacesTheStartViewUprightAndNotMirrored) {
  REQUIRE_CONVERTER();
  TempDir work;
  const std::array<uint8_t, 3> red{0, 0, 255}, green{0, 255, 0}, blue{255, 0, 0}, white{255, 255, 255};
  {
    kyr::testing::Scene picture;
    picture.Texture(0, 4, 4, [&](int u, int v) { return v < 2 ? (u < 2 ? red : green) : (u < 2 ? blue : white); });
    std::vector<uint8_t> png;
    std::string error;
    ASSERT_TRUE(EncodeSlotPng(picture.maps, 0, png, error)) << error;
    kyr::testing::WriteFile(work / "quarters.png", png);
  }
  const FileMesh box = OpenBox();
  WriteText(work / "box.mtl", "newmtl picture\nmap_Kd quarters.png\n");
  WriteText(work / "box.obj", box.Obj("box.mtl"));
  std::vector<uint8_t> bin;
  WriteText(work / "box.gltf", box.Gltf("box.bin", bin, "quarters.png"));
  kyr::testing::WriteFile(work / "box.bin", bin);

  for (const char* file : {"box.obj", "box.gltf"}) {
    SCOPED_TRACE(file);
    Project p = OneObject();
    const Imported r = Import(p, work / file, work);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.textures.textured_faces, 10);
    EXPECT_GT(SignedVolume6(*p.objects), 0);

    // The front view, parallel: model (x, y) is at screen (200 − x, 200 − y).
    ViewControls view = kyr::testing::ScreenView();
    view.flat = false;
    RenderFrameBuffer(*p.maps, *p.objects, view);
    const std::vector<uint8_t> culled = p.objects->frame_buffer;
    const struct {
      int x, y;  // on the screen, a few pixels inside the front's corners (140 … 260)
      std::array<uint8_t, 3> colour;
    } corners[] = {{144, 144, red}, {256, 144, green}, {144, 256, blue}, {256, 256, white}};
    for (const auto& c : corners) {
      SCOPED_TRACE(::testing::Message() << "screen " << c.x << ", " << c.y);
      EXPECT_EQ(At(*p.objects, c.x, c.y), c.colour);
    }
    // Nothing is drawn only when "Back faced" is down: the outside is out.
    view.back_faced = true;
    RenderFrameBuffer(*p.maps, *p.objects, view);
    EXPECT_TRUE(p.objects->frame_buffer == culled);
    // The start view itself (perspective) shows the same faces either way.
    ViewControls start;
    start.flat = false;
    RenderFrameBuffer(*p.maps, *p.objects, start);
    const std::vector<uint8_t> start_culled = p.objects->frame_buffer;
    start.back_faced = true;
    RenderFrameBuffer(*p.maps, *p.objects, start);
    EXPECT_TRUE(p.objects->frame_buffer == start_culled);
  }
}

// One triangle facing the file's +Y (up) lies flat, seen edge on from the front, and faces up.
TEST(MeshOrientation, ATriangleFacingUpLiesFlatAndFacesUp) {
  REQUIRE_CONVERTER();
  TempDir work;
  WriteText(work / "up.obj", "v 0 0 0\nv 50 0 0\nv 0 0 -50\nf 1 2 3\n");  // counter-clockwise from above
  Project p = OneObject();
  const Imported r = Import(p, work / "up.obj", work);
  ASSERT_TRUE(r.ok) << r.error;
  const VertexBlock& b = p.objects->vertex_block[0][0];
  const Face& f = p.objects->face_array[0][0];
  // (x, y, z) → (−x, y, z), corners 0, 2, 1.
  EXPECT_EQ(b[f.corner(0)].x, 0);
  EXPECT_EQ(b[f.corner(1)].z, -50);
  EXPECT_EQ(b[f.corner(2)].x, -50);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(b[f.corner(k)].y, 0);
  EXPECT_GT(f[kNormalY], 100);  // the editor's normal points up, as the file's does
}

// Every closed mesh of the corpus comes in with its outside out.
TEST(MeshOrientation, ClosedCorpusMeshesHaveTheirOutsideOut) {
  REQUIRE_CONVERTER();
  const struct {
    const char* file;
    double scale;
  } cases[] = {
      {"box.obj", 50},         {"BoxTextured.glb", 100},        {"BoxTextured.gltf", 100},
      {"cube_binary.ply", 50}, {"kwxport_test_cubewithvcolors.x", 100}, {"test.x", 100},
      {"boxuv.lwo", 50},       {"twospheres_withmats.ms3d", 1}, {"kwxport_test_vcolors.dae", 100},
      {"box_orphant_embedded_texture.fbx", 100}, {"UglyVertexColors.lwo", 1}, {"Spider_binary.stl", 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir work;
    Project p = OneObject();
    MeshConversion conversion;
    conversion.scale = c.scale;
    conversion.texture = false;
    const Imported r = Import(p, kyr::testing::kMeshCorpus + c.file, work, conversion);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_GT(SignedVolume6(*p.objects), 0);
  }
}

// Every node's transform places the mesh: a parent scaling by 0.01 (metres), a child moving it up.
TEST(MeshOrientation, EveryNodesTransformIsApplied) {
  REQUIRE_CONVERTER();
  TempDir work;
  FileMesh m;
  m.positions = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}};
  m.uv = {{0, 0}, {1, 0}, {0, 1}};
  m.triangles = {{0, 1, 2}};
  const nlohmann::json nodes = nlohmann::json::array(
      {{{"scale", {0.01, 0.01, 0.01}}, {"children", {1}}}, {{"translation", {0, 50, 0}}, {"mesh", 0}}});
  std::vector<uint8_t> bin;
  WriteText(work / "nodes.gltf", m.Gltf("nodes.bin", bin, "", nodes));
  kyr::testing::WriteFile(work / "nodes.bin", bin);
  Project p = OneObject();
  MeshConversion conversion;
  conversion.scale = 100;
  const Imported r = Import(p, work / "nodes.gltf", work, conversion);
  ASSERT_TRUE(r.ok) << r.error;
  const std::multiset<Triangle> expected = {{{{0, 50, 0}, {0, 150, 0}, {-100, 50, 0}}}};
  EXPECT_EQ(Triangles(*p.objects), expected);
}

// The 3DS import gives the positions the file stores and its corner order, as the ASE import of
// the same scene does.
TEST(MeshOrientation, ThreeDsAndAseOfOneSceneAgree) {
  REQUIRE_CONVERTER();
  TempDir work;
  Project from_3ds = OneObject();
  Import3dsOptions options;
  options.converter = kyr::testing::kConv;
  options.output = work / "obj.$$$";
  ImportReport report;
  std::string error;
  ASSERT_TRUE(Import3dsFile(kFixtures + "/3ds/tetra.3ds", *from_3ds.objects, 0, 0, options, report, error)) << error;

  Project from_ase = OneObject();
  AseScan scan;
  ASSERT_TRUE(ScanAseFile(kFixtures + "/ase/tetra.ase", scan, error)) << error;
  ASSERT_EQ(scan.entries.size(), 2u);
  ASSERT_TRUE(ImportAse(scan, {0, 1}, 1.0, *from_ase.objects, 0, 0, report, error)) << error;

  EXPECT_EQ(Triangles(*from_3ds.objects), Triangles(*from_ase.objects));
  EXPECT_EQ(Triangles(*from_3ds.objects).count({{{0, 0, 0}, {0, 25, 0}, {40, 0, 0}}}), 1u);
  // The mesh dialog's road through the converter takes a .3ds file the same way.
  Project from_mesh = OneObject();
  MeshConversion conversion;
  conversion.texture = false;
  const Imported r = Import(from_mesh, kFixtures + "/3ds/tetra.3ds", work, conversion);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(Triangles(*from_mesh.objects), Triangles(*from_ase.objects));
}

// Each face as its corners' positions and colours (blue, green, red words) in their order.
using ColouredTriangle = std::array<std::array<int, 6>, 3>;
std::multiset<ColouredTriangle> ColouredTriangles(const object_lib& objects, int frame = 0) {
  std::multiset<ColouredTriangle> out;
  const VertexBlock& b = objects.vertex_block[0][frame];
  for (int i = 0; i < objects.face_count[0]; ++i) {
    const Face& f = objects.face_array[0][i];
    ColouredTriangle t;
    for (int k = 0; k < 3; ++k) {
      const Vec16& p = b[f.corner(k)];
      t[k] = {p.x, p.y, p.z, f[kColour0 + 3 * k], f[kColour0 + 3 * k + 1], f[kColour0 + 3 * k + 2]};
    }
    out.insert(t);
  }
  return out;
}

// Colours that came back within one step of a byte.
bool SameWithinOne(const std::multiset<ColouredTriangle>& a, const std::multiset<ColouredTriangle>& b) {
  if (a.size() != b.size()) return false;
  std::map<std::array<std::array<int, 3>, 3>, ColouredTriangle> by_position;
  for (const ColouredTriangle& t : b) by_position[{{{t[0][0], t[0][1], t[0][2]}, {t[1][0], t[1][1], t[1][2]},
                                                    {t[2][0], t[2][1], t[2][2]}}}] = t;
  for (const ColouredTriangle& t : a) {
    const auto found = by_position.find({{{t[0][0], t[0][1], t[0][2]}, {t[1][0], t[1][1], t[1][2]},
                                          {t[2][0], t[2][1], t[2][2]}}});
    if (found == by_position.end()) return false;
    for (int k = 0; k < 3; ++k)
      for (int c = 3; c < 6; ++c)
        if (std::abs(found->second[k][c] - t[k][c]) > 1) return false;
  }
  return true;
}

// An object of two frames, its faces in corner colours, exported as .glb, .gltf and .obj comes
// back with its positions, corner order, colours (within one step) and frames.
TEST(MeshOrientation, AnExportComesBackAsItWas) {
  REQUIRE_CONVERTER();
  kyr::testing::Scene scene;
  InitialiseProject(scene.maps, scene.objects, "");
  scene.objects.object_count = 1;
  scene.objects.frame_count[0] = 1;
  const int a = scene.Vertex(-50, -40, 3), b = scene.Vertex(60, -50, -7), c = scene.Vertex(50, 70, 10),
            d = scene.Vertex(-30, 55, -20), e = scene.Vertex(4, -2, 90);
  const int corners[][3] = {{a, c, b}, {a, d, c}, {a, b, e}, {b, c, e}, {c, d, e}, {d, a, e}};
  int n = 0;
  for (const auto& k : corners) {
    Face& f = scene.AddFace(k[0], k[1], k[2]);
    f[kShadingKind] = kShadeCorners;
    for (int w = 0; w < 9; ++w) f[kColour0 + w] = static_cast<int16_t>((37 * n++ + 11) % 256);
  }
  scene.Commit();
  NormalRebuild(scene.objects, 0, 0);
  // Frame 1: the apex higher and the base turned a little.
  scene.objects.frame_count[0] = 2;
  scene.objects.animation_rate[0] = 12;
  VertexBlock moved = scene.objects.vertex_block[0][0];
  moved[e].z = 120;
  moved[a].x = -58;
  moved[c].y = 66;
  scene.objects.vertex_block[0][1] = moved;
  NormalRebuild(scene.objects, 0, 1);
  ASSERT_GT(SignedVolume6(scene.objects), 0);
  for (const char* name : {"round.glb", "round.gltf", "round.obj"}) {
    SCOPED_TRACE(name);
    TempDir work;
    ExportOptions options;
    ExportFormatOf(name, options.format);
    options.object = 0;
    options.all_frames = true;
    ExportResult result;
    std::string error;
    ASSERT_TRUE(ExportProject(work / name, scene.maps, scene.objects, options, result, error)) << error;
    Project back = OneObject();
    MeshConversion conversion;
    conversion.scale = 1 / kDefaultExportScale;
    conversion.all_frames = true;
    const bool obj = std::string(name) == "round.obj";
    // An OBJ holds one frame a file: each comes into its own frame.
    Imported r = Import(back, obj ? work / "round_f000.obj" : work / name, work, conversion);
    ASSERT_TRUE(r.ok) << r.error;
    if (obj) {
      back.objects->frame_count[0] = 2;
      r = Import(back, work / "round_f001.obj", work, conversion, 1);
      ASSERT_TRUE(r.ok) << r.error;
    } else {
      EXPECT_EQ(back.objects->animation_rate[0], 12);
    }
    ASSERT_EQ(back.objects->frame_count[0], 2);
    for (int frame = 0; frame < 2; ++frame) {
      SCOPED_TRACE(frame);
      EXPECT_EQ(Triangles(*back.objects, 0, frame), Triangles(scene.objects, 0, frame));
      EXPECT_TRUE(SameWithinOne(ColouredTriangles(*back.objects, frame), ColouredTriangles(scene.objects, frame)));
    }
    for (int i = 0; i < back.objects->face_count[0]; ++i)
      EXPECT_EQ(back.objects->face_array[0][i][kShadingKind], kShadeCorners);
  }
}

// Vertices that meet in the first frame and part in a later one stay apart: two flaps of one
// colour lie on each other, then one opens.
TEST(MeshContent, VerticesThatPartInALaterFrameStayApart) {
  REQUIRE_CONVERTER();
  kyr::testing::Scene scene;
  InitialiseProject(scene.maps, scene.objects, "");
  scene.objects.object_count = 1;
  for (int flap = 0; flap < 2; ++flap) {
    const int a = scene.Vertex(0, 0, 0), b = scene.Vertex(60, 0, 0), c = scene.Vertex(0, 50, 0);
    scene.AddFace(a, b, c, 10, 200, 30);
  }
  scene.Commit();
  NormalRebuild(scene.objects, 0, 0);
  scene.objects.frame_count[0] = 2;
  VertexBlock open = scene.objects.vertex_block[0][0];
  open[5].z = 40;  // the second flap's top corner lifts
  scene.objects.vertex_block[0][1] = open;
  NormalRebuild(scene.objects, 0, 1);
  TempDir work;
  ExportOptions options;
  options.format = ExportFormat::kGlb;
  options.all_frames = true;
  ExportResult result;
  std::string error;
  ASSERT_TRUE(ExportProject(work / "flaps.glb", scene.maps, scene.objects, options, result, error)) << error;
  Project back = OneObject();
  MeshConversion conversion;
  conversion.scale = 1 / kDefaultExportScale;
  conversion.all_frames = true;
  const Imported r = Import(back, work / "flaps.glb", work, conversion);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(back.objects->frame_count[0], 2);
  for (int frame = 0; frame < 2; ++frame) EXPECT_EQ(Triangles(*back.objects, 0, frame), Triangles(scene.objects, 0, frame));
}

// Vertex colours of every kind of file become corner colours: OBJ's "v x y z r g b" as shown, a
// glTF's linear COLOR_0 turned to the editor's sRGB bytes; a textured face keeps its texture.
TEST(MeshContent, VertexColoursBecomeCornerColours) {
  REQUIRE_CONVERTER();
  TempDir work;
  WriteText(work / "coloured.obj", "v 0 0 0 1 0 0\nv 50 0 0 0 1 0\nv 0 50 0 0 0 0.5\nf 1 2 3\n");
  FileMesh m;
  m.positions = {{0, 0, 0}, {50, 0, 0}, {0, 50, 0}};
  m.uv = {{0, 0}, {1, 0}, {0, 1}};
  m.triangles = {{0, 1, 2}};
  std::vector<uint8_t> bin;
  nlohmann::json doc = nlohmann::json::parse(m.Gltf("coloured.bin", bin, ""));
  const std::vector<float> linear = {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0.2158605f, 1};  // 0.2158605: sRGB byte 128
  const size_t at = bin.size();
  Append(bin, linear);
  doc["buffers"][0]["byteLength"] = bin.size();
  doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", at}, {"byteLength", linear.size() * 4}});
  doc["accessors"].push_back({{"bufferView", 3}, {"componentType", 5126}, {"count", 3}, {"type", "VEC4"}});
  doc["meshes"][0]["primitives"][0]["attributes"]["COLOR_0"] = 3;
  WriteText(work / "coloured.gltf", doc.dump());
  kyr::testing::WriteFile(work / "coloured.bin", bin);
  for (const char* file : {"coloured.obj", "coloured.gltf"}) {
    SCOPED_TRACE(file);
    Project p = OneObject();
    const Imported r = Import(p, work / file, work);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(p.objects->face_count[0], 1);
    const Face& f = p.objects->face_array[0][0];
    EXPECT_EQ(f[kShadingKind], kShadeCorners);
    const VertexBlock& b = p.objects->vertex_block[0][0];
    for (int k = 0; k < 3; ++k) {
      const Vec16& at_corner = b[f.corner(k)];
      // Red at the origin, green at (−50, 0), half-bright blue at (0, 50): blue, green, red words.
      const std::array<int, 3> expected = at_corner.x != 0 ? std::array<int, 3>{0, 255, 0}
                                          : at_corner.y != 0 ? std::array<int, 3>{128, 0, 0}
                                                             : std::array<int, 3>{0, 0, 255};
      EXPECT_EQ((std::array<int, 3>{f[kColour0 + 3 * k], f[kColour0 + 3 * k + 1], f[kColour0 + 3 * k + 2]}), expected);
    }
  }
  // A Collada cube with colours and textures that are not there: the faces keep the (checker)
  // texture; PLY's colours come as they are.
  Project dae = OneObject();
  ASSERT_TRUE(Import(dae, kyr::testing::kMeshCorpus + "kwxport_test_vcolors.dae", work).ok);
  EXPECT_EQ(dae.objects->face_array[0][0][kShadingKind], kShadeTextured);
  MeshConversion no_uv;
  no_uv.texture = false;
  ASSERT_TRUE(Import(dae, kyr::testing::kMeshCorpus + "kwxport_test_vcolors.dae", work, no_uv).ok);
  EXPECT_EQ(dae.objects->face_array[0][0][kShadingKind], kShadeCorners);
  Project ply = OneObject();
  ASSERT_TRUE(Import(ply, kyr::testing::kMeshCorpus + "float-color.ply", work).ok);
  EXPECT_EQ(ply.objects->face_array[0][0][kShadingKind], kShadeCorners);
}

// MD2 and MD3 keyframes come in as consecutive frames from the chosen frame on; more frames than
// an object holds from there are refused with the count, changing nothing.
TEST(MeshContent, EveryFrameOfAnAnimatedFile) {
  REQUIRE_CONVERTER();
  const struct {
    const char* file;
    int frames;
  } cases[] = {{"gun.md2", 50}, {"fan_blades.md3", 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir work;
    Project p = OneObject();
    p.objects->frame_count[0] = 3;
    MeshConversion conversion;
    conversion.all_frames = true;
    const Imported r = Import(p, kyr::testing::kMeshCorpus + c.file, work, conversion, 2);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(p.objects->frame_count[0], 2 + c.frames);
    EXPECT_TRUE(p.objects->vertex_block[0][0].empty());
    std::set<std::vector<int16_t>> poses;
    for (int frame = 2; frame < 2 + c.frames; ++frame) {
      const VertexBlock& b = p.objects->vertex_block[0][frame];
      ASSERT_EQ(b.size(), 2u * p.objects->vertex_count[0]);
      std::vector<int16_t> pose;
      for (int i = 0; i < p.objects->vertex_count[0]; ++i) pose.insert(pose.end(), {b[i].x, b[i].y, b[i].z});
      poses.insert(pose);
    }
    EXPECT_GT(poses.size(), 1u);  // the frames move
    // Frame 230 on would need 230 + the file's frames: refused, naming the count.
    p.objects->frame_count[0] = 231;
    const std::vector<uint8_t> before = SerializeProject(*p.maps, *p.objects);
    const Imported refused = Import(p, kyr::testing::kMeshCorpus + c.file, work, conversion, 230);
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.error.find(Say("the file has ", c.frames, " frames; from frame 231 on the object holds at most 26")),
              std::string::npos)
        << refused.error;
    EXPECT_EQ(SerializeProject(*p.maps, *p.objects), before);
    // Without every frame asked for, the first frame alone.
    Project one = OneObject();
    ASSERT_TRUE(Import(one, kyr::testing::kMeshCorpus + c.file, work).ok);
    EXPECT_EQ(one.objects->frame_count[0], 1);
  }
  // A file that claims more frames than an object holds at all.
  TempDir work;
  std::vector<uint8_t> md2 = kyr::testing::ReadFile(kyr::testing::kMeshCorpus + "gun.md2");
  md2[40] = 44;  // 300 frames
  md2[41] = 1;
  kyr::testing::WriteFile(work / "many.md2", md2);
  Project p = OneObject();
  MeshConversion conversion;
  conversion.all_frames = true;
  const Imported r = Import(p, work / "many.md2", work, conversion);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("the file has 300 frames; an object holds at most 256"), std::string::npos) << r.error;
}
