// Mesh files of every format the converter reads: the real corpus through conv.exe, the texture
// hand-over and its texel rule, the images brought into slots, simplification to the object
// limits, and the round trip through the editor's own glTF and OBJ export.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>

#include "export/export.h"
#include "export/png_image.h"
#include "image/image_slot.h"
#include "import/converter_extent.h"
#include "import/import_mesh.h"
#include "import/mesh_texturing.h"
#include "texture/checker.h"
#include "model/consistency.h"
#include "project/project_file.h"
#include "read_only_folder.h"
#include "test_render_scene.h"
#include "test_mesh_support.h"
#include "test_support.h"

using namespace kyr;
using kyr::testing::TempDir;

namespace {

void WriteFile(const std::string& path, const std::string& text) {
  kyr::testing::WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) { kyr::testing::WriteFile(path, bytes); }

const std::string kCorpus = kyr::testing::kMeshCorpus;
using kyr::testing::Import;
using kyr::testing::Imported;
using kyr::testing::kConv;
using kyr::testing::OneObject;
using kyr::testing::Options;

// The corners' texels of each textured face, each face's corners sorted, the faces sorted: what
// survives any renumbering of vertices and faces.
std::multiset<std::array<int, 6>> TexelFaces(const object_lib& objects) {
  std::multiset<std::array<int, 6>> faces;
  for (int i = 0; i < objects.face_count[0]; ++i) {
    const Face& f = objects.face_array[0][i];
    if (f[kShadingKind] != kShadeTextured) continue;
    std::array<std::pair<int, int>, 3> c{};
    for (int k = 0; k < 3; ++k) c[k] = {f[kU0 + 2 * k], f[kV0 + 2 * k]};
    std::sort(c.begin(), c.end());
    faces.insert({c[0].first, c[0].second, c[1].first, c[1].second, c[2].first, c[2].second});
  }
  return faces;
}

}  // namespace

TEST(TexelCoordinate, InverseOfTheExportAndKeptInsideForZeroToOne) {
  const struct {
    double t;
    int size;
    int texel;
  } cases[] = {
      {0.0, 4, 0},          // the first texel, not −1
      {1.0, 4, 3},          // the last texel, not 4
      {0.125, 4, 0},        // the export's centre of texel 0: (0 + 0.5) / 4
      {0.875, 4, 3},        // and of texel 3
      {(5 + 0.5) / 211, 211, 5},
      {0.5, 1, 0},
      {0.25, 4, 1},         // a texel edge: −0.5 from 1.0 is halfway, rounded up
      {0.2499999, 4, 0},
      {1.5, 4, 6},          // beyond 1: the texel it names, wrapped by the renderer
      {-0.5, 4, -2},
      {-0.01, 4, -1},
      {4096.5, 16, static_cast<int16_t>(65544)},  // 16-bit wrap
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.t << " of " << c.size);
    EXPECT_EQ(TexelCoordinate(c.t, c.size), c.texel);
  }
  // Every export coordinate comes back as its texel, whatever the float rounding of (u + 0.5) / w.
  for (int size : {1, 3, 7, 211, 256})
    for (int u = 0; u < size; ++u) {
      const float t = static_cast<float>((u + 0.5) / size);
      EXPECT_EQ(TexelCoordinate(t, size), u);
      EXPECT_EQ(TexelCoordinate(1.0f - (1.0f - t), size), u);  // flipped twice, as a glTF V is
    }
}

TEST(MeshTexturing, ReadsBackWhatIsWritten) {
  MeshTexturing t;
  t.images = {{"wood.png", "/models/wood.png", ""}, {"", "", "*0: an embedded image of raw texels is not supported"}};
  t.faces = {{0, {0.0f, 1.0f, 0.25f}, {1.0f, 0.0f, 0.125f}}, {-1, {0, 0, 0}, {0, 0, 0}}, {1, {1e-7f, 2.5f, -3.0f}, {0, 0, 0}}};
  MeshTexturing again;
  std::string error;
  ASSERT_TRUE(ParseMeshTexturing(FormatMeshTexturing(t), "obj.$$$.uv", 3, again, error)) << error;
  EXPECT_EQ(FormatMeshTexturing(again), FormatMeshTexturing(t));
  EXPECT_EQ(again.images[0].name, "wood.png");
  EXPECT_EQ(again.images[0].path, "/models/wood.png");
  EXPECT_EQ(again.images[1].missing, "*0: an embedded image of raw texels is not supported");
  EXPECT_EQ(again.faces[2].u[0], 1e-7f);
}

TEST(MeshTexturing, RefusesWhatIsNotTheLayout) {
  const struct {
    const char* what;
    const char* text;
    size_t faces;
    const char* error;
  } cases[] = {
      {"empty", "", 0, "uv: line 1: expected \"KYRUV1\""},
      {"no image count", "KYRUV1\nfaces 0\n", 0, "uv: line 2: expected \"images N\" with N at most 256"},
      {"too many images", "KYRUV1\nimages 257\n", 0, "uv: line 2: expected \"images N\" with N at most 256"},
      {"an image without its path", "KYRUV1\nimages 1\nimage a.png\n", 0,
       "uv: line 3: expected \"image NAME<tab>PATH\", \"missing NAME<tab>REASON\" or \"none NAME\""},
      {"another face count than the mesh's", "KYRUV1\nimages 0\nfaces 2\n", 1, "uv: line 3: 2 faces; the mesh has 1"},
      {"an image not listed", "KYRUV1\nimages 0\nfaces 1\n0 0 0 0 0 0 0\n", 1,
       "uv: line 4: expected an image number from -1 to -1 and six coordinates, then nine colour bytes or none"},
      {"a coordinate not a number", "KYRUV1\nimages 0\nfaces 1\n-1 0 0 nan 0 0 0\n", 1,
       "uv: line 4: a coordinate is not a finite number"},
      {"too few faces", "KYRUV1\nimages 0\nfaces 2\n-1 0 0 0 0 0 0\n", 2, "uv: line 5: the face list ends early"},
      {"a line too many", "KYRUV1\nimages 0\nfaces 0\nmore\n", 0, "uv: line 4: more lines than the file has faces"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MeshTexturing t;
    std::string error;
    EXPECT_FALSE(ParseMeshTexturing(c.text, "uv", c.faces, t, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(ConverterExtent, MeshLinesReadBack) {
  ConverterExtent e;
  e.vertices = 3;
  e.faces = 1;
  e.bounds = {3, {0, 0, 0}, {1, 2, 3}};
  e.meshes = {{"Box 01  with spaces", 3, 1, true, {3, {0, 0, 0}, {1, 2, 3}}}, {"", 0, 0, false, {}}};
  ConverterExtent again;
  std::string error;
  ASSERT_TRUE(ParseConverterExtent(FormatConverterExtent(e), "conv.exe", again, error)) << error;
  ASSERT_EQ(again.meshes.size(), 2u);
  EXPECT_EQ(again.meshes[0].name, "Box 01  with spaces");
  EXPECT_TRUE(again.meshes[0].textured);
  EXPECT_EQ(again.meshes[0].bounds.max[2], 3.0);
  EXPECT_EQ(again.meshes[1].name, "");
  EXPECT_EQ(FormatConverterExtent(again), FormatConverterExtent(e));
}

// The picked meshes as one, as the dialog shows them: counts added, bounds joined, a mesh without
// positions and picks outside the list left out.
TEST(ConverterExtent, PickedMeshesAddTheirCountsAndJoinTheirBounds) {
  ConverterExtent list;
  list.meshes = {{"a", 4, 2, false, {4, {0, -1, 2}, {5, 1, 3}}},
                 {"empty", 0, 0, false, {}},
                 {"b", 6, 8, true, {6, {-2, 0, 2.5}, {1, 7, 4}}}};
  const ConverterExtent both = PickedMeshes(list, {0, 1, 2, 9});
  EXPECT_EQ(both.vertices, 10);
  EXPECT_EQ(both.faces, 10);
  EXPECT_EQ(both.bounds.vertices, 10);
  for (int a = 0; a < 3; ++a) {
    EXPECT_EQ(both.bounds.min[a], (std::array<double, 3>{-2, -1, 2}[a]));
    EXPECT_EQ(both.bounds.max[a], (std::array<double, 3>{5, 7, 4}[a]));
  }
  EXPECT_TRUE(both.meshes.empty());
  const ConverterExtent none = PickedMeshes(list, {});
  EXPECT_EQ(none.vertices, 0);
  EXPECT_EQ(none.bounds.vertices, 0);
}

TEST(MeshConversion, ArgumentsCarryTheChoicesBeforeTheFiles) {
  MeshConversion c;
  EXPECT_EQ(MeshConverterArguments("conv", "in.obj", "obj.$$$", "obj.$$$.uv", c),
            (std::vector<std::string>{"conv", "-b", "-t", "obj.$$$.uv", "in.obj", "obj.$$$"}));
  c.scale = 0.1;
  c.texture = false;
  c.simplify = true;
  c.picks = {0, 2};
  c.all_frames = true;
  // Without coordinates the hand-over still carries the corner colours.
  EXPECT_EQ(MeshConverterArguments("conv", "in.obj", "obj.$$$", "obj.$$$.uv", c),
            (std::vector<std::string>{"conv", "-b", "-s", "0.1", "-n", "-S", "-F", "-p", "0,2", "-t", "obj.$$$.uv",
                                      "in.obj", "obj.$$$"}));
  c.all_frames = false;
  EXPECT_EQ(MeshExtentArguments("conv", "in.obj", c),
            (std::vector<std::string>{"conv", "-e", "-n", "-S", "-p", "0,2", "in.obj"}));
  std::vector<int> picks;
  EXPECT_TRUE(ParsePicks("3,0,12", picks));
  EXPECT_EQ(picks, (std::vector<int>{3, 0, 12}));
  for (const char* bad : {"", ",", "1,", "a", "-1", "40000", "1 2"}) EXPECT_FALSE(ParsePicks(bad, picks)) << bad;
}

TEST(MeshImport, EveryCorpusFileImportsWithItsCountsOrIsRefusedWithItsReason) {
  REQUIRE_CONVERTER();
  const struct {
    const char* file;
    int vertices, faces, slots;  // slots: images read, and the checker for each one that is not
    const char* refusal;         // a part of the message when the file is refused
    bool either = false;         // damaged so that assimp reads memory it never wrote: refused or not
  } cases[] = {
      {"BoxTextured.glb", 20, 12, 1, nullptr},
      {"BoxTextured.gltf", 20, 12, 1, nullptr},
      {"VertexColorTest.gltf", 56, 36, 2, nullptr},
      {"spider.obj", 894, 1368, 4, nullptr},
      {"spider.fbx", 894, 1368, 4, nullptr},
      {"box.obj", 8, 12, 0, nullptr},
      {"concave_polygon.obj", 64, 64, 0, nullptr},
      {"box_orphant_embedded_texture.fbx", 20, 12, 1, nullptr},
      {"kwxport_test_vcolors.dae", 24, 12, 3, nullptr},
      {"float-color.ply", 3, 1, 0, nullptr},
      {"cube_binary.ply", 8, 12, 0, nullptr},
      {"Spider_binary.stl", 722, 1368, 0, nullptr},
      {"sphereWithHole.stl", 146, 285, 0, nullptr},
      {"gun.md2", 334, 353, 1, nullptr},
      {"fan_blades.md3", 513, 452, 1, nullptr},
      {"jeep1.ms3d", 1948, 2032, 1, nullptr},
      {"twospheres_withmats.ms3d", 178, 240, 1, nullptr},
      {"test.x", 24, 12, 1, nullptr},
      {"kwxport_test_cubewithvcolors.x", 24, 12, 3, nullptr},
      {"boxuv.lwo", 24, 12, 1, nullptr},
      {"UglyVertexColors.lwo", 1939, 3202, 0, nullptr},  // its coordinates name no picture: it shows its colours
      // Over an object's limits: refused with its counts and the limits.
      {"fromtruespace_bin32.x", 0, 0, 0,
       "the mesh has 3354 vertices and 6656 faces; an object holds at most 2250 vertices and 4500 faces"},
      // Damaged: assimp's reason, or a coordinate no 16 bits hold.
      {"AllIndicesOutOfRange.gltf", 0, 0, 0, "Mesh \"Mesh\" has no faces"},
      {"malformed.obj", 0, 0, 0, "OBJ: Invalid face index."},
      {"box_nested_animation_4286.dae", 20, 12, 1, "outside the 16-bit range -32768 ... 32767", true},
      // The assimp of this Debian release crashes on these; the converter's process takes it.
      {"crash-30d6d0f7c529b3b66b4131700b7a4580cd7082df.ply", 0, 0, 0, "ended by signal 11"},
      {"malformed_skinweights_oob.x", 0, 0, 0, "ended by signal 11"},
      {"malformed_zero_numvertices.md2", 0, 0, 0, "ended by signal 11"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir work;
    Project p = OneObject();
    const std::vector<uint8_t> before = SerializeProject(*p.maps, *p.objects);
    const Imported r = Import(p, kCorpus + c.file, work);
    if (c.refusal && !(c.either && r.ok)) {
      EXPECT_FALSE(r.ok);
      EXPECT_NE(r.error.find(c.refusal), std::string::npos) << r.error;
      EXPECT_NE(r.error.find(c.file), std::string::npos) << r.error;
      EXPECT_EQ(SerializeProject(*p.maps, *p.objects), before);
      continue;
    }
    ASSERT_TRUE(r.ok) << r.error;
    // Positions read from memory never written may join vertices that the file keeps apart.
    if (c.either) {
      EXPECT_LE(p.objects->vertex_count[0], c.vertices);
    } else {
      EXPECT_EQ(p.objects->vertex_count[0], c.vertices);
    }
    EXPECT_EQ(p.objects->face_count[0], c.faces);
    EXPECT_EQ(p.maps->texture_count, c.slots);
    EXPECT_EQ(static_cast<int>(r.textures.new_slots.size()), c.slots);
    EXPECT_TRUE(CheckConsistency(*p.maps, *p.objects).empty());
    for (int t = 0; t < p.maps->texture_count; ++t) {
      EXPECT_LE(p.maps->texture_width[t], 256);
      EXPECT_LE(p.maps->texture_height[t], 256);
    }
  }
}

TEST(MeshImport, ImagesComeInScaledToFitAndMissingOnesAreNamed) {
  REQUIRE_CONVERTER();
  TempDir work;
  Project p = OneObject();
  // spider.obj: SpiderTex.jpg 249 × 250 keeps its size; drkwood2.jpg 768 × 768 becomes 256 × 256.
  Imported r = Import(p, kCorpus + "spider.obj", work);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.textures.missing.empty());
  std::set<std::string> sizes;
  for (int t = 0; t < p.maps->texture_count; ++t)
    sizes.insert(p.maps->texture_name[t] + " " + std::to_string(p.maps->texture_width[t]) + "x" +
                 std::to_string(p.maps->texture_height[t]));
  EXPECT_EQ(sizes, (std::set<std::string>{"SpiderTex.jpg 249x250", "drkwood2.jpg 256x256", "engineflare1.jpg 128x128",
                                          "wal67ar_small.jpg 250x250"}));
  int textured = 0;
  for (int i = 0; i < p.objects->face_count[0]; ++i) {
    const Face& f = p.objects->face_array[0][i];
    if (f[kShadingKind] != kShadeTextured) continue;
    ++textured;
    const int t = f[kTextureSlot];
    ASSERT_TRUE(t >= 0 && t < p.maps->texture_count);
  }
  EXPECT_EQ(textured, r.textures.textured_faces);
  EXPECT_EQ(textured, 1368);

  // gun.md2 names a PCX skin by a game path that is not there, and twospheres.ms3d has texture
  // coordinates but names no image: the faces keep their coordinates on the checker, in a slot
  // named after what is missing, and one line says so.
  const struct {
    const char* file;
    const char* slot;
    const char* line;
  } placeholders[] = {
      {"gun.md2", "skin (missing)", "skin.pcx: file not found; its faces are mapped onto the checker in \"skin (missing)\""},
      {"twospheres_withmats.ms3d", "twosph (no texture)",
       "twospheres_withmats.ms3d: texture coordinates without a texture; its faces are mapped onto the checker in "
       "\"twosph (no texture)\""},
  };
  for (const auto& c : placeholders) {
    SCOPED_TRACE(c.file);
    Project q = OneObject();
    r = Import(q, kCorpus + c.file, work);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(q.maps->texture_count, 1);
    EXPECT_EQ(q.maps->texture_name[0], c.slot);
    EXPECT_TRUE(IsPlaceholderName(q.maps->texture_name[0]));
    EXPECT_EQ(q.maps->texture_width[0], 256);
    EXPECT_EQ(q.maps->pixel_data[0], CheckerPicture().pixels);
    ASSERT_EQ(r.textures.missing.size(), 1u);
    EXPECT_NE(r.textures.missing[0].find(c.line), std::string::npos) << r.textures.missing[0];
    EXPECT_EQ(r.textures.textured_faces, q.objects->face_count[0]);
    EXPECT_EQ(q.objects->face_array[0][0][kShadingKind], kShadeTextured);
    // Without coordinates wanted nothing stands in.
    Project plain = OneObject();
    MeshConversion no_uv;
    no_uv.texture = false;
    r = Import(plain, kCorpus + c.file, work, no_uv);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(plain.maps->texture_count, 0);
    EXPECT_TRUE(r.textures.missing.empty());
  }

  // An image embedded in a glTF comes in through a file of the hand-over, which goes with the
  // hand-over once the image is in its slot: the work folder keeps obj.$$$ alone.
  TempDir embedded_work;
  Project box = OneObject();
  r = Import(box, kCorpus + "BoxTextured.glb", embedded_work);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.textures.new_slots.size(), 1u);
  EXPECT_EQ(kyr::testing::ListDir(embedded_work.path()), std::vector<std::string>{"obj.$$$"});

  // Without texture coordinates nothing but the geometry comes, and vertices join by position.
  Project plain = OneObject();
  MeshConversion no_uv;
  no_uv.texture = false;
  r = Import(plain, kCorpus + "BoxTextured.glb", work, no_uv);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(plain.objects->vertex_count[0], 8);
  EXPECT_EQ(plain.maps->texture_count, 0);
}

TEST(MeshImport, SimplificationBringsAMeshWithinTheLimits) {
  REQUIRE_CONVERTER();
  TempDir work;
  MeshConversion simplify;
  simplify.simplify = true;
  // The converter's report shows the counts before anything is imported.
  ConverterExtent extent;
  std::string error;
  ASSERT_TRUE(MeasureMeshFile(kConv, kCorpus + "fromtruespace_bin32.x", simplify, ConverterRunOptions{}, extent, error))
      << error;
  ASSERT_EQ(extent.meshes.size(), 1u);
  EXPECT_EQ(extent.meshes[0].vertices, 3354);
  EXPECT_EQ(extent.meshes[0].faces, 6656);
  EXPECT_LE(extent.vertices, kMaxVertices);
  EXPECT_LE(extent.faces, kMaxFaces);
  EXPECT_GT(extent.faces, kMaxFaces * 3 / 4);  // as close to the limits as they allow
  Project p = OneObject();
  const Imported r = Import(p, kCorpus + "fromtruespace_bin32.x", work, simplify);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(p.objects->vertex_count[0], extent.vertices);
  EXPECT_EQ(p.objects->face_count[0], extent.faces);
  // A mesh within the limits is not touched.
  Project box = OneObject();
  ASSERT_TRUE(Import(box, kCorpus + "BoxTextured.glb", work, simplify).ok);
  EXPECT_EQ(box.objects->face_count[0], 12);
}

TEST(MeshImport, PicksTakeTheNamedMeshes) {
  REQUIRE_CONVERTER();
  TempDir work;
  MeshConversion second;
  second.picks = {1};
  Project p = OneObject();
  Imported r = Import(p, kCorpus + "VertexColorTest.gltf", work, second);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(p.objects->vertex_count[0], 32);
  EXPECT_EQ(p.objects->face_count[0], 24);
  EXPECT_EQ(p.maps->texture_count, 1);
  second.picks = {2};
  r = Import(p, kCorpus + "VertexColorTest.gltf", work, second);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("there is no mesh 2; the file has 2 meshes"), std::string::npos) << r.error;
}

// A placeholder slot takes the real picture later: the faces then show it as the file maps it,
// exactly as an import with the picture there gives them.
TEST(MeshImport, ThePictureLoadedIntoAPlaceholderShowsAsTheFileMapsIt) {
  REQUIRE_CONVERTER();
  TempDir work;
  WriteFile(work / "shoe.mtl", std::string("newmtl leather\nmap_Kd textures/sandal.png\n"));
  WriteFile(work / "shoe.obj", std::string("mtllib shoe.mtl\nusemtl leather\n"
                                           "v 0 0 0\nv 60 0 0\nv 60 40 0\nv 0 40 0\n"
                                           "vt 0 0\nvt 1 0\nvt 0.7 0.9\nvt 0.2 0.55\nf 1/1 2/2 3/3 4/4\n"));
  Project p = OneObject();
  Imported r = Import(p, work / "shoe.obj", work);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(p.maps->texture_count, 1);
  EXPECT_EQ(p.maps->texture_name[0], "sandal (missing)");
  ASSERT_EQ(r.textures.missing.size(), 1u);
  EXPECT_NE(r.textures.missing[0].find("sandal.png: file not found; its faces are mapped onto the checker in \"sandal "
                                       "(missing)\""),
            std::string::npos)
      << r.textures.missing[0];

  kyr::testing::Scene picture;
  picture.Texture(0, 8, 4, [](int u, int v) { return std::array<uint8_t, 3>{uint8_t(30 * u), uint8_t(60 * v), 9}; });
  std::vector<uint8_t> png;
  std::string error;
  ASSERT_TRUE(EncodeSlotPng(picture.maps, 0, png, error)) << error;
  ASSERT_EQ(::mkdir((work / "textures").c_str(), 0755), 0);
  WriteFile(work / "textures/sandal.png", png);
  ASSERT_TRUE(LoadTextureFile(*p.maps, 0, kPurposeImage, work / "textures/sandal.png", FitPolicy::Refuse).ok);
  RefitTexels(*p.maps, *p.objects, 0, 256, 256);

  Project direct = OneObject();
  ASSERT_TRUE(Import(direct, work / "shoe.obj", work).ok);
  ASSERT_EQ(direct.maps->texture_width[0], 8);
  EXPECT_EQ(TexelFaces(*p.objects), TexelFaces(*direct.objects));
  EXPECT_EQ(ObjectsMappedOnto(*p.objects, 0), std::vector<int>{0});
}

// An object textured in the editor, exported as .glb and as .obj and imported back, has the
// texel coordinates it had.
TEST(MeshImport, TheEditorsOwnExportComesBackWithItsTexels) {
  REQUIRE_CONVERTER();
  kyr::testing::Scene scene;
  InitialiseProject(scene.maps, scene.objects, "");
  scene.objects.object_count = 1;
  scene.objects.frame_count[0] = 1;
  scene.Texture(0, 8, 5, [](int u, int v) { return std::array<uint8_t, 3>{uint8_t(30 * u), uint8_t(50 * v), 90}; });
  const int a = scene.Vertex(-50, -50, 0), b = scene.Vertex(50, -50, 0), c = scene.Vertex(50, 50, 0),
            d = scene.Vertex(-50, 50, 0), e = scene.Vertex(0, 0, 40);
  const int texels[][6] = {{0, 0, 7, 0, 7, 4}, {0, 0, 7, 4, 0, 4}, {2, 1, 5, 3, 3, 2}, {6, 4, 1, 0, 4, 1}};
  const int corners[][3] = {{a, b, c}, {a, c, d}, {a, b, e}, {c, d, e}};
  for (int i = 0; i < 4; ++i) {
    Face& f = scene.AddFace(corners[i][0], corners[i][1], corners[i][2]);
    f[kShadingKind] = kShadeTextured;
    f[kTextureSlot] = 0;
    for (int k = 0; k < 6; ++k) f[kU0 + k] = static_cast<int16_t>(texels[i][k]);
  }
  scene.Commit();
  const auto expected = TexelFaces(scene.objects);
  ASSERT_EQ(expected.size(), 4u);
  for (const char* name : {"round.glb", "round.obj"}) {
    SCOPED_TRACE(name);
    TempDir work;
    ExportOptions options;
    ExportFormatOf(name, options.format);
    options.object = 0;
    ExportResult result;
    std::string error;
    ASSERT_TRUE(ExportProject(work / name, scene.maps, scene.objects, options, result, error)) << error;
    Project back = OneObject();
    MeshConversion conversion;
    conversion.scale = 100;  // the export writes metres, 0.01 per unit
    const Imported r = Import(back, work / name, work, conversion);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(back.maps->texture_count, 1);
    EXPECT_EQ(back.maps->texture_width[0], 8);
    EXPECT_EQ(back.maps->texture_height[0], 5);
    EXPECT_EQ(TexelFaces(*back.objects), expected);
  }
}

// The editor's import from a start folder that takes no files (read-only): the converter writes
// into a private folder under TMPDIR instead, which is gone afterwards; the mesh and its embedded
// image come in, and the start folder gets nothing.
TEST(MeshImport, AStartFolderThatTakesNoFilesConvertsInAPrivateFolder) {
  REQUIRE_CONVERTER();
  TempDir start, tmp;
  kyr::testing::ReadOnlyFolder read_only(start.path());
  if (!read_only.holds()) GTEST_SKIP() << "no folder can be made read-only here";
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string saved = tmpdir ? tmpdir : "";
  ::setenv("TMPDIR", tmp.path().c_str(), 1);
  Project p = OneObject();
  p.objects->start_directory = start.path();
  MeshImportOptions options;
  options.converter = kConv;  // the output is the start folder's obj.$$$: options.output is empty
  ImportReport report;
  MeshTextureReport textures;
  std::string error;
  const bool ok = ImportMeshFile(kCorpus + "BoxTextured.glb", *p.maps, *p.objects, 0, 0, options, report, textures, error);
  if (tmpdir)
    ::setenv("TMPDIR", saved.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(p.objects->face_count[0], 12);
  EXPECT_EQ(textures.new_slots.size(), 1u);  // the embedded image came through the private folder
  EXPECT_EQ(p.maps->texture_width[0], 211);
  EXPECT_EQ(kyr::testing::ListDir(tmp.path()), std::vector<std::string>{});
  EXPECT_EQ(kyr::testing::ListDir(start.path()), std::vector<std::string>{});
}

// A conversion that fails leaves none of its files: not the previous import's obj.$$$, not the
// hand-over, not an image the converter took out of the file before it gave up.
TEST(MeshImport, AFailedConversionLeavesNoneOfItsFiles) {
  REQUIRE_CONVERTER();
  const struct {
    const char* what;
    const char* file;
    double scale;
    const char* reason;
  } cases[] = {
      {"a coordinate beyond 16 bits, after the embedded image was written", "BoxTextured.glb", 100000,
       "outside the 16-bit range"},
      {"over an object's limits", "fromtruespace_bin32.x", 1, "an object holds at most 2250 vertices"},
      {"a converter that crashes", "malformed_skinweights_oob.x", 1, "ended by signal"},
      {"a file that is not a mesh", "SpiderTex.jpg", 1, "SpiderTex.jpg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir work;
    Project p = OneObject();
    ASSERT_TRUE(Import(p, kCorpus + "BoxTextured.glb", work).ok);
    ASSERT_EQ(kyr::testing::ListDir(work.path()), std::vector<std::string>{"obj.$$$"});
    MeshConversion conversion;
    conversion.scale = c.scale;
    const Imported r = Import(p, kCorpus + c.file, work, conversion);
    ASSERT_FALSE(r.ok);
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    EXPECT_EQ(kyr::testing::ListDir(work.path()), std::vector<std::string>{});
  }
  // Converted, then refused by the import (a frame the object does not have): the same.
  TempDir work;
  Project p = OneObject();
  const MeshImportOptions options = Options(work);
  ConvertedMeshFile converted;
  std::string error;
  ASSERT_TRUE(ConvertMeshFile(kCorpus + "BoxTextured.glb", *p.objects, options, converted, error)) << error;
  EXPECT_EQ(kyr::testing::ListDir(work.path()).size(), 3u);  // obj.$$$, its hand-over and the image
  ImportReport report;
  MeshTextureReport textures;
  EXPECT_FALSE(InstallMeshFile(converted, *p.maps, *p.objects, 0, 5, options, report, textures, error));
  EXPECT_EQ(kyr::testing::ListDir(work.path()), std::vector<std::string>{});
}

TEST(MeshImportTool, ImportMeshDoesWhatTheDialogDoes) {
  REQUIRE_CONVERTER();
  TempDir dir;
  // kyr-tool finds conv.exe in its working directory.
  ASSERT_EQ(::symlink(kConv.c_str(), (dir / "conv.exe").c_str()), 0);
  char here[4096];
  ASSERT_NE(::getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  const auto run = [&](std::vector<std::string> args) { return kyr::testing::RunTool(args); };
  ASSERT_EQ(run({"new", dir / "empty.kyr"}).status, 0);
  // scan-mesh says how many frames an animated file holds, and a still one says nothing of them.
  const auto gun = run({"scan-mesh", kCorpus + "gun.md2"});
  EXPECT_NE(gun.out.find("\nframes: 50 (--all-frames imports every one)\n"), std::string::npos) << gun.out;
  EXPECT_EQ(run({"scan-mesh", kCorpus + "box.obj"}).out.find("frames:"), std::string::npos);
  const struct {
    const char* what;
    std::vector<std::string> options;
    const char* file;
    int status;
    int vertices, faces, slots;
    const char* message;  // in stderr
    int frames = 1;
  } cases[] = {
      {"a textured OBJ into a new object", {}, "spider.obj", 0, 894, 1368, 4, ""},
      {"without texture coordinates", {"--no-uv"}, "BoxTextured.glb", 0, 8, 12, 0, ""},
      {"one mesh picked, scaled", {"--pick", "1", "--scale", "100"}, "VertexColorTest.gltf", 0, 32, 24, 1, ""},
      {"a pick beyond the meshes", {"--pick", "0,5"}, "VertexColorTest.gltf", 1, 0, 0, 0,
       "bad value for --pick: 0,5 (expected all or entry numbers 0 … 1"},
      {"over the limits", {}, "fromtruespace_bin32.x", 1, 0, 0, 0,
       "the mesh has 3354 vertices and 6656 faces; an object holds at most 2250 vertices and 4500 faces"},
      {"simplified to fit", {"--simplify"}, "fromtruespace_bin32.x", 0, -1, -1, 1, ""},
      {"a missing skin", {}, "gun.md2", 0, 334, 353, 1, "texture not loaded: "},
      {"every frame", {"--all-frames"}, "gun.md2", 0, 334, 353, 1, "texture not loaded: ", 50},
      {"a converter that crashes", {}, "malformed_skinweights_oob.x", 1, 0, 0, 0, "ended by signal 11"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args{"import-mesh", dir / "empty.kyr", kCorpus + c.file, dir / "out.kyr", "--object", "0"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    std::remove((dir / "out.kyr").c_str());
    const auto r = run(args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    if (c.status != 0) {
      EXPECT_NE(::access((dir / "out.kyr").c_str(), F_OK), 0);
      continue;
    }
    Project p = NewProject();
    std::string error;
    ASSERT_TRUE(ReadProjectFile(dir / "out.kyr", *p.maps, *p.objects, error)) << error;
    EXPECT_EQ(p.objects->object_count, 1);
    if (c.vertices >= 0) {
      EXPECT_EQ(p.objects->vertex_count[0], c.vertices);
    }
    if (c.faces >= 0) {
      EXPECT_EQ(p.objects->face_count[0], c.faces);
    }
    EXPECT_LE(p.objects->vertex_count[0], kMaxVertices);
    EXPECT_LE(p.objects->face_count[0], kMaxFaces);
    EXPECT_EQ(p.maps->texture_count, c.slots);
    EXPECT_EQ(p.objects->frame_count[0], c.frames);
  }
  ASSERT_EQ(::chdir(here), 0);
}

namespace {

// An OBJ grid of n by n squares whose every corner has texture coordinates of its own: 6 n²
// vertices with them, (n + 1)² without.
std::string GridWithOwnCorners(int n) {
  std::ostringstream obj;
  for (int y = 0; y <= n; ++y)
    for (int x = 0; x <= n; ++x) obj << "v " << x << " " << y << " 0\n";
  int corner = 0;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const int a = y * (n + 1) + x + 1, b = a + 1, c = a + n + 1, d = c + 1;
      const std::array<std::array<int, 3>, 2> triangles = {{{a, b, d}, {a, d, c}}};
      for (const std::array<int, 3>& t : triangles) {
        obj << "f";
        for (int v : t) obj << " " << v << "/" << ++corner;
        obj << "\n";
      }
    }
  for (int i = 0; i < corner; ++i) obj << "vt " << i * 1e-4 << " 0.5\n";
  return obj.str();
}

}  // namespace

// kyr-tool refuses a mesh over an object's limits in its own words: "kyr-tool: FILE: reason",
// naming its own --simplify (not the converter's "-S"), and --no-uv when that alone would fit.
TEST(MeshImportTool, OverTheLimitsNamesKyrToolsOwnOptions) {
  REQUIRE_CONVERTER();
  TempDir dir;
  ASSERT_EQ(::symlink(kConv.c_str(), (dir / "conv.exe").c_str()), 0);
  WriteFile(dir / "grid.obj", GridWithOwnCorners(40));
  ASSERT_EQ(kyr::testing::RunTool({"new", dir / "empty.kyr"}).status, 0);
  const std::string limits = "; an object holds at most 2250 vertices and 4500 faces";
  const struct {
    const char* what;
    std::string file;
    std::vector<std::string> options;
    std::string err;
  } cases[] = {
      {"simplification the way out", kCorpus + "fromtruespace_bin32.x", {},
       "kyr-tool: " + kCorpus + "fromtruespace_bin32.x: the mesh has 3354 vertices and 6656 faces" + limits +
           " (--simplify simplifies it to fit)\n"},
      {"without texture coordinates it would fit", dir / "grid.obj", {},
       "kyr-tool: " + dir / "grid.obj" + ": the mesh has 9600 vertices and 3200 faces" + limits +
           " (--no-uv alone makes it fit: without texture coordinates it has 1681 vertices and 3200 faces; "
           "--simplify simplifies it to fit)\n"},
      {"a picked mesh", kCorpus + "fromtruespace_bin32.x", {"--pick", "0"},
       "kyr-tool: " + kCorpus + "fromtruespace_bin32.x: the mesh has 3354 vertices and 6656 faces" + limits +
           " (--simplify simplifies it to fit)\n"},
  };
  char here[4096];
  ASSERT_NE(::getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args{"import-mesh", dir / "empty.kyr", c.file, dir / "out.kyr"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto r = kyr::testing::RunTool(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_NE(::access((dir / "out.kyr").c_str(), F_OK), 0);
  }
  // The grid without texture coordinates comes in whole.
  const auto plain = kyr::testing::RunTool({"import-mesh", dir / "empty.kyr", dir / "grid.obj", dir / "out.kyr", "--no-uv"});
  ASSERT_EQ(::chdir(here), 0);
  EXPECT_EQ(plain.status, 0) << plain.err;
}
