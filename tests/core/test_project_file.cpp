#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "model/consistency.h"
#include "model/normals.h"
#include "io/file_io.h"
#include "project/project_file.h"
#include "project/project_info.h"
#include "test_support.h"

using namespace kyr;
using kyr::testing::TempDir;

namespace {

// A project of two objects (the second with three frames) and two textures, one masked.
Project SampleProject() {
  Project p = NewProject();
  object_lib& o = *p.objects;
  mapping_lib& m = *p.maps;
  o.project_name = "demo";
  o.object_count = 2;
  for (int i = 0; i < 2; ++i) {
    const int n = 3 + i;
    o.frame_count[i] = i == 0 ? 1 : 3;
    o.vertex_count[i] = n;
    o.face_count[i] = 1 + i;
    o.object_name[i] = i == 0 ? "abc" : "a-name-of-19-chars!";
    for (int f = 0; f < o.frame_count[i]; ++f) {
      o.vertex_block[i][f] = MakeVertexBlock(n);
      for (int v = 0; v < n; ++v)
        o.vertex_block[i][f][v] = Vec16{int16_t(v * 10 + f), int16_t(-v * 7), int16_t(v == 2 ? 30 : -32768)};
    }
    o.face_array[i] = MakeFaceArray(1 + i);
    for (int f = 0; f < 1 + i; ++f) {
      Face& face = o.face_array[i][f];
      face[kCorner0] = 0;
      face[kCorner1] = 1;
      face[kCorner2] = static_cast<int16_t>(2 + f);
      for (int k = 3; k < kFaceWords; ++k) face[k] = static_cast<int16_t>(k * 1000 - 20000 + f);
    }
    NormalRebuild(o, i, 0);
  }
  m.texture_count = 2;
  for (int t = 0; t < 2; ++t) {
    m.texture_kind[t] = t == 0 ? kTextureImage : kTextureMasked;
    m.texture_width[t] = 3 + t;
    m.texture_height[t] = 2;
    m.texture_name[t] = t == 0 ? "wood" : "";
    m.pixel_data[t].resize(3 * (3 + t) * 2);
    for (size_t b = 0; b < m.pixel_data[t].size(); ++b) m.pixel_data[t][b] = uint8_t(b * 13 + t);
  }
  m.mask_data[1] = {0, 255, 128, 1, 2, 3, 4, 5};
  return p;
}

std::vector<uint8_t> Bytes(const Project& p) { return SerializeProject(*p.maps, *p.objects); }

void ExpectSameDocument(const Project& a, const Project& b) {
  const object_lib &x = *a.objects, &y = *b.objects;
  ASSERT_EQ(x.object_count, y.object_count);
  for (int o = 0; o < x.object_count; ++o) {
    ASSERT_EQ(x.vertex_count[o], y.vertex_count[o]);
    ASSERT_EQ(x.face_count[o], y.face_count[o]);
    // An empty block may have no data at all: compare bytes only when there are some.
    const auto same = [](const void* p, const void* q, size_t n) {
      return n == 0 || std::memcmp(p, q, n) == 0;
    };
    EXPECT_TRUE(same(x.vertex_block[o][0].data(), y.vertex_block[o][0].data(),
                     12 * static_cast<size_t>(x.vertex_count[o])));
    EXPECT_TRUE(same(x.face_array[o].data(), y.face_array[o].data(),
                     60 * static_cast<size_t>(x.face_count[o])));
  }
  const mapping_lib &m = *a.maps, &n = *b.maps;
  ASSERT_EQ(m.texture_count, n.texture_count);
  for (int t = 0; t < m.texture_count; ++t) {
    EXPECT_EQ(m.texture_kind[t], n.texture_kind[t]);
    EXPECT_EQ(m.pixel_data[t], n.pixel_data[t]);
    if (m.texture_kind[t] == kTextureMasked) {
      EXPECT_EQ(m.mask_data[t], n.mask_data[t]);
    }
  }
}

}  // namespace

TEST(ProjectFile, EmptyProjectIs52Bytes) {
  Project p = NewProject();
  const std::vector<uint8_t> b = Bytes(p);
  ASSERT_EQ(b.size(), 52u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 20), "KYR File V1         ");
  EXPECT_EQ(std::string(b.begin() + 20, b.begin() + 40), std::string(20, ' '));
  EXPECT_EQ(b[48], 1);
  EXPECT_EQ(b[49] | b[50] | b[51], 0);
  ProjectFileData data;
  std::string error;
  ASSERT_TRUE(ParseProjectFile(b, data, error)) << error;
  EXPECT_TRUE(data.objects.empty());
  EXPECT_TRUE(data.textures.empty());
}

TEST(ProjectFile, SizeFormulaAndLayout) {
  Project p = SampleProject();
  const std::vector<uint8_t> b = Bytes(p);
  // 52 + 32 × 2 + 32 × 2 + (12 × 3 + 60) + (12 × 4 + 120) + 18 + (24 + 8)
  EXPECT_EQ(b.size(), 52u + 64 + 64 + 96 + 168 + 18 + 32);
  // Object 1's record: frame count 1 although it has three frames; the 19-character name fills
  // bytes 12 to 30 and byte 31 is zero.
  const uint8_t* rec1 = &b[52 + 32];
  EXPECT_EQ(rec1[0], 1);
  EXPECT_EQ(rec1[4], 2);
  EXPECT_EQ(rec1[8], 4);
  EXPECT_EQ(std::string(rec1 + 12, rec1 + 31), "a-name-of-19-chars!");
  EXPECT_EQ(rec1[31], 0);
  const uint8_t* rec0 = &b[52];
  EXPECT_EQ(std::string(rec0 + 12, rec0 + 31), "abc" + std::string(16, ' '));
  // Texture 0 (kind 1) has no mask bytes: texture 1's pixels follow its 18 pixel bytes at once.
  const size_t images = 52 + 128 + 96 + 168;
  EXPECT_EQ(b[images + 17], p.maps->pixel_data[0][17]);
  EXPECT_EQ(b[images + 18], p.maps->pixel_data[1][0]);
  EXPECT_EQ(b[b.size() - 8], 0);  // the mask closes the file
  EXPECT_EQ(b[b.size() - 7], 255);
}

TEST(ProjectFile, OneTriangleIs180Bytes) {
  Project p = NewProject();
  object_lib& o = *p.objects;
  o.object_count = 1;
  o.frame_count[0] = 1;
  o.vertex_count[0] = 3;
  o.face_count[0] = 1;
  o.vertex_block[0][0] = MakeVertexBlock(3);
  o.face_array[0] = MakeFaceArray(1);
  o.face_array[0][0][kCorner2] = 2;
  EXPECT_EQ(Bytes(p).size(), 180u);
}

TEST(ProjectFile, RoundTripThroughAFile) {
  TempDir dir;
  const Project p = SampleProject();
  const std::string path = dir.path() + "/sample.kyr";
  std::vector<std::pair<int, int>> progress;
  std::string error;
  ASSERT_TRUE(WriteProjectFile(path, *p.maps, *p.objects, error,
                               [&](int pos, int max) { progress.push_back({pos, max}); }))
      << error;
  ASSERT_EQ(progress.size(), 1u + 3 * 2 + 2 * 2);
  EXPECT_EQ(progress.front(), std::make_pair(0, 10));
  EXPECT_EQ(progress.back(), std::make_pair(10, 10));

  Project q = NewProject();
  q.objects->current_object = 0;
  q.objects->SelectionFlags[3] = 1;
  ASSERT_TRUE(ReadProjectFile(path, *q.maps, *q.objects, error)) << error;
  ExpectSameDocument(p, q);
  EXPECT_TRUE(CheckConsistency(*q.maps, *q.objects).empty());
  // Names come back padded; the three-frame object comes back with one frame.
  EXPECT_EQ(q.objects->project_name, "demo" + std::string(16, ' '));
  EXPECT_EQ(q.objects->object_name[0], "abc" + std::string(16, ' '));
  EXPECT_EQ(q.objects->object_name[1], "a-name-of-19-chars!");
  EXPECT_EQ(q.maps->texture_name[1], std::string(19, ' '));
  EXPECT_EQ(q.objects->frame_count[1], 1);
  EXPECT_TRUE(q.objects->vertex_block[1][1].empty());
  EXPECT_EQ(q.objects->SelectionFlags[3], 1);  // the selection is left alone
  // Saving again gives the same bytes but for the padded names.
  EXPECT_EQ(Bytes(p).size(), Bytes(q).size());
}

TEST(ProjectFile, NameFields) {
  struct Case {
    std::string name;
    std::string field;
  } cases[] = {
      {"", std::string(20, ' ')},
      {"exactly-twenty-chars", "exactly-twenty-chars"},
      {"a project name of 25 ch.", "a project name of 25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Project p = NewProject();
    p.objects->project_name = c.name;
    const std::vector<uint8_t> b = Bytes(p);
    EXPECT_EQ(std::string(b.begin() + 20, b.begin() + 40), c.field);
    EXPECT_EQ(p.objects->project_name, c.name);  // the writer changes nothing in memory
  }
  // A long object name is cut at 19 in the file only.
  Project p = SampleProject();
  p.objects->object_name[0] = "twenty-five-characters-xx";
  const std::vector<uint8_t> b = Bytes(p);
  EXPECT_EQ(std::string(&b[52 + 12], &b[52 + 31]), "twenty-five-charact");
  // A name field without a zero byte reads as its 20 characters.
  std::vector<uint8_t> c = b;
  c[52 + 31] = 'Z';
  ProjectFileData data;
  std::string error;
  ASSERT_TRUE(ParseProjectFile(c, data, error)) << error;
  EXPECT_EQ(data.objects[0].name, "twenty-five-charactZ");
  EXPECT_EQ(data.objects[0].name.size(), 20u);
}

TEST(ProjectFile, FrameCountOtherThanOneReadsAsOneFrame) {
  std::vector<uint8_t> b = Bytes(SampleProject());
  b[52] = 7;  // object 0 claims seven frames
  Project q = NewProject();
  ProjectFileData data;
  std::string error;
  ASSERT_TRUE(ParseProjectFile(b, data, error)) << error;
  ApplyProjectFile(std::move(data), *q.maps, *q.objects);
  EXPECT_EQ(q.objects->frame_count[0], 1);
  EXPECT_TRUE(CheckConsistency(*q.maps, *q.objects).empty());
}

TEST(ProjectFile, DamagedFilesAreRefusedAndChangeNothing) {
  TempDir dir;
  const std::vector<uint8_t> good = Bytes(SampleProject());
  auto set32 = [](std::vector<uint8_t> b, size_t at, int32_t v) {
    std::memcpy(&b[at], &v, 4);
    return b;
  };
  auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };
  const size_t vertices = 52 + 128, faces = vertices + 12 * 3 + 12 * 4, images = faces + 60 + 120;
  std::vector<uint8_t> bad_magic = good;
  bad_magic[4] = 'X';
  std::vector<uint8_t> corner = good;
  corner[faces + 4] = 3;  // object 0 face 0 corner 2 = 3 of 3 vertices
  std::vector<uint8_t> negative_corner = good;
  negative_corner[faces + 1] = 0xFF;
  std::vector<uint8_t> trailing = good;
  trailing.push_back(0);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"empty", {}, "not a project file"},
      {"wrong magic", bad_magic, "not a project file"},
      {"header cut", cut(30), "truncated header"},
      {"object record cut", cut(52 + 40), "record of object 1"},
      {"texture record cut", cut(52 + 64 + 10), "record of texture 0"},
      {"vertex data cut", cut(vertices + 40), "vertex data of object 1"},
      {"face data cut", cut(faces + 60 + 119), "face data of object 1"},
      {"pixels cut", cut(images + 5), "pixels of texture 0"},
      {"mask cut", cut(good.size() - 1), "mask of texture 1"},
      {"trailing bytes", trailing, "unexpected bytes"},
      {"object count over 256", set32(good, 40, 257), "object count 257"},
      {"negative texture count", set32(good, 44, -1), "texture count -1"},
      {"vertex count over 2250", set32(good, 52 + 8, 2251), "2251 vertices"},
      {"face count over 4500", set32(good, 52 + 4, 4501), "4501 faces"},
      {"texture wider than 256", set32(good, 52 + 64 + 4, 257), "257 by 2"},
      {"texture kind 3", set32(good, 52 + 64, 3), "kind 3"},
      {"empty texture with a size", set32(good, 52 + 64, 0), "empty (kind 0)"},
      {"corner out of range", corner, "face 0 uses vertex 3, the object has 3"},
      {"negative corner", negative_corner, "uses vertex -256"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.path() + "/bad.kyr";
    {
      std::ofstream f(path, std::ios::binary);
      f.write(reinterpret_cast<const char*>(c.bytes.data()), c.bytes.size());
    }
    Project q = SampleProject();
    const std::vector<uint8_t> before = Bytes(q);
    std::string error;
    EXPECT_FALSE(ReadProjectFile(path, *q.maps, *q.objects, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(Bytes(q), before);
    EXPECT_EQ(q.objects->frame_count[1], 3);
  }
}

TEST(ProjectFile, MissingFileAndFailedWrite) {
  TempDir dir;
  Project q = SampleProject();
  std::string error;
  EXPECT_FALSE(ReadProjectFile(dir.path() + "/none.kyr", *q.maps, *q.objects, error));
  EXPECT_NE(error.find("file not found"), std::string::npos);
  EXPECT_EQ(q.objects->object_count, 2);

  // A failed write leaves the old file intact and no temporary file behind.
  const std::string path = dir.path() + "/keep.kyr";
  ASSERT_TRUE(WriteProjectFile(path, *q.maps, *q.objects, error)) << error;
  const std::vector<uint8_t> old = Bytes(q);
  EXPECT_FALSE(WriteProjectFile(dir.path() + "/no-such-folder/x.kyr", *q.maps, *q.objects, error));
  EXPECT_NE(error.find("no-such-folder/x.kyr"), std::string::npos) << error;
  if (geteuid() != 0) {  // root writes into read-only folders anyway
    chmod(dir.path().c_str(), 0500);
    Project empty = NewProject();
    EXPECT_FALSE(WriteProjectFile(path, *empty.maps, *empty.objects, error));
    chmod(dir.path().c_str(), 0700);
  }
  std::vector<uint8_t> now;
  ASSERT_TRUE(ReadWholeFile(path, now, error));
  EXPECT_EQ(now, old);
  EXPECT_EQ(kyr::testing::ListDir(dir.path()), std::vector<std::string>{"keep.kyr"});
}

TEST(ProjectFile, UndefinedFrameZeroIsWrittenFromTheLowestDefinedFrame) {
  Project p = SampleProject();
  p.objects->vertex_block[1][0].clear();  // only frames 1 and 2 defined
  const std::vector<uint8_t> b = Bytes(p);
  ProjectFileData data;
  std::string error;
  ASSERT_TRUE(ParseProjectFile(b, data, error)) << error;
  const VertexBlock& frame1 = p.objects->vertex_block[1][1];
  ASSERT_EQ(data.objects[1].vertices.size(), frame1.size());
  EXPECT_EQ(0, std::memcmp(data.objects[1].vertices.data(), frame1.data(), 6 * frame1.size()));
  // With no frame defined at all, the file holds zeros.
  p.objects->vertex_block[1][1].clear();
  p.objects->vertex_block[1][2].clear();
  ASSERT_TRUE(ParseProjectFile(Bytes(p), data, error)) << error;
  for (const Vec16& v : data.objects[1].vertices) EXPECT_EQ(v.x | v.y | v.z, 0);
}

// Blocks far larger than the writer's and the reader's buffers, every texture kind, an object
// without faces: the file written and read in pieces is the serialized one, byte for byte.
TEST(ProjectFile, LargeBlocksAreWrittenAndReadInPieces) {
  Project p = NewProject();
  object_lib& o = *p.objects;
  mapping_lib& m = *p.maps;
  o.project_name = "large";
  uint32_t seed = 7;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  const int sizes[][2] = {{kMaxVertices, kMaxFaces}, {5, 2}, {3, 0}};
  o.object_count = 3;
  for (int i = 0; i < 3; ++i) {
    const int n = sizes[i][0], f = sizes[i][1];
    o.frame_count[i] = 1;
    o.vertex_count[i] = n;
    o.face_count[i] = f;
    o.object_name[i] = "object " + std::to_string(i);
    o.vertex_block[i][0] = MakeVertexBlock(n);
    for (Vec16& v : o.vertex_block[i][0])
      v = Vec16{int16_t(next()), int16_t(next()), int16_t(next())};
    o.face_array[i] = MakeFaceArray(f);
    for (Face& face : o.face_array[i]) {
      for (int k = 0; k < kFaceWords; ++k) face[k] = static_cast<int16_t>(next());
      for (int c = 0; c < 3; ++c) face[kCorner0 + c] = static_cast<int16_t>(next() % n);
    }
  }
  const int textures[][3] = {{kTextureMasked, 256, 256}, {kTextureImage, 256, 256},
                             {kTextureImage, 3, 5}, {kTextureEmpty, 0, 0}};
  m.texture_count = 4;
  for (int t = 0; t < 4; ++t) {
    m.texture_kind[t] = textures[t][0];
    m.texture_width[t] = textures[t][1];
    m.texture_height[t] = textures[t][2];
    const size_t texels = size_t(textures[t][1]) * textures[t][2];
    m.pixel_data[t].resize(3 * texels);
    for (uint8_t& b : m.pixel_data[t]) b = static_cast<uint8_t>(next());
    if (textures[t][0] == kTextureMasked) {
      m.mask_data[t].resize(texels);
      for (uint8_t& b : m.mask_data[t]) b = static_cast<uint8_t>(next());
    }
  }
  const std::vector<uint8_t> bytes = Bytes(p);
  EXPECT_EQ(bytes.size(), 52u + 7 * 32 + 12 * (kMaxVertices + 8) + 60 * (kMaxFaces + 2) +
                              4 * 65536 + 3 * 65536 + 45);

  TempDir dir;
  const std::string path = dir / "large.kyr";
  std::string error;
  ASSERT_TRUE(WriteProjectFile(path, *p.maps, *p.objects, error)) << error;
  EXPECT_TRUE(kyr::testing::ReadFile(path) == bytes);
  Project q = NewProject();
  ASSERT_TRUE(ReadProjectFile(path, *q.maps, *q.objects, error)) << error;
  ExpectSameDocument(p, q);
  EXPECT_TRUE(Bytes(q) == bytes);
  ProjectFileData data;
  ASSERT_TRUE(ParseProjectFile(bytes, data, error)) << error;
  EXPECT_EQ(0, std::memcmp(data.objects[0].faces.data(), p.objects->face_array[0].data(),
                           60 * kMaxFaces));
}

TEST(ProjectInfo, Figures) {
  Project p = NewProject();
  ProjectFigures f = ComputeProjectFigures(*p.maps, *p.objects);
  EXPECT_EQ(f.texture_size + f.object_size + f.texture_description + f.object_description + f.file_size, 0);

  p.maps->texture_count = 1;
  p.maps->texture_kind[0] = kTextureMasked;
  p.maps->texture_width[0] = p.maps->texture_height[0] = 256;
  f = ComputeProjectFigures(*p.maps, *p.objects);
  EXPECT_EQ(f.texture_size, 262144);
  EXPECT_EQ(f.texture_description, 30);
  EXPECT_EQ(f.file_size, 256);

  Project q = NewProject();
  q.objects->object_count = 1;
  q.objects->vertex_count[0] = 8;
  q.objects->face_count[0] = 12;
  f = ComputeProjectFigures(*q.maps, *q.objects);
  EXPECT_EQ(f.object_size, 816);
  EXPECT_EQ(f.object_description, 30);
  EXPECT_EQ(f.file_size, 0);
  EXPECT_EQ(f.file_bytes, 846);
}

TEST(ProjectInfo, SizesWithUnits) {
  const struct {
    int64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0 bytes"},           {1, "1 byte"},          {262, "262 bytes"},
      {10239, "10239 bytes"},   {10240, "10 KiB"},      {12800, "12.5 KiB"},
      {12901, "12.5 KiB"},      {262144, "256 KiB"},    {10485759, "10239.9 KiB"},
      {10485760, "10 MiB"},     {150157312, "143.2 MiB"},
  };
  for (const auto& c : cases) EXPECT_EQ(ByteSizeText(c.bytes), c.text) << c.bytes;
  EXPECT_EQ(ExactByteSizeText(262144), "262144 bytes");
}
