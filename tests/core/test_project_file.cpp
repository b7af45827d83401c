/*
 * Tests the project file: SerializeProject and ParseProjectFile on bytes in memory,
 * WriteProjectFile and ReadProjectFile on disk, ApplyProjectFile, and the size figures of the
 * project info. A file has a classic part with a 52-byte header, 32-byte object and texture
 * records, vertex, face, pixel and mask data. A frames block headed "KYRFRAME" follows it when an
 * object has extra frames, a current frame other than 0, or a non-default rate. SampleProject and
 * FramedProject build the inputs, and ClassicPart predicts what the classic part holds. Damage and
 * ExpectRefused run tables of broken files and check that every refused read leaves the open
 * project byte for byte unchanged.
 */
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
#include "project/stored_frames.h"
#include "test_support.h"

using namespace kyr;
using kyr::testing::TempDir;

namespace {

// A project of two objects (the second with `frames` frames, all defined) and two textures, one
// masked.
Project SampleProject(int frames = 3) {
  // Object 0 has 3 vertices, 1 face and 1 frame. Object 1 has 4 vertices, 2 faces and `frames`
  // frames, all allocated. Every z other than vertex 2's is −32768, so the int16 minimum goes
  // through the file.
  Project p = NewProject();
  object_lib& o = *p.objects;
  mapping_lib& m = *p.maps;
  o.project_name = "demo";
  o.object_count = 2;
  for (int i = 0; i < 2; ++i) {
    const int n = 3 + i;
    o.frame_count[i] = i == 0 ? 1 : frames;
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
      // Face f uses corners 0, 1 and 2 + f, so object 1's second face reaches vertex 3, the last
      // of its four.
      face[kCorner2] = static_cast<int16_t>(2 + f);
      // The words after the corners get distinct values that also differ by face index, so any
      // misplaced word changes the bytes.
      for (int k = 3; k < kFaceWords; ++k) face[k] = static_cast<int16_t>(k * 1000 - 20000 + f);
    }
    // This runs after the faces are filled, because the rebuild writes the face normal words and
    // the vertex normals from the positions.
    NormalRebuild(o, i, 0);
  }
  m.texture_count = 2;
  for (int t = 0; t < 2; ++t) {
    m.texture_kind[t] = t == 0 ? kTextureImage : kTextureMasked;
    m.texture_width[t] = 3 + t;
    m.texture_height[t] = 2;
    m.texture_name[t] = t == 0 ? "wood" : "";
    // Pixel data is 3 bytes per texel: 3 × 3 × 2 = 18 bytes for texture 0 and 3 × 4 × 2 = 24 bytes
    // for texture 1.
    m.pixel_data[t].resize(3 * (3 + t) * 2);
    for (size_t b = 0; b < m.pixel_data[t].size(); ++b) m.pixel_data[t][b] = uint8_t(b * 13 + t);
  }
  // There is one mask byte per texel of the 4 × 2 masked texture, 8 bytes in all.
  m.mask_data[1] = {0, 255, 128, 1, 2, 3, 4, 5};
  return p;
}

std::vector<uint8_t> Bytes(const Project& p) { return SerializeProject(*p.maps, *p.objects); }

// Two empty blocks count as equal without calling memcmp, whose pointers might be null for empty
// vectors.
bool SameBlock(const VertexBlock& a, const VertexBlock& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
}

// One object of a project with frames: `vertices` vertices, `frames` frames of which `defined`
// hold data (x = 100 × frame + vertex, the rest drawn from the frame), current frame and rate.
struct FramedObject {
  int vertices;
  int frames;
  // These are the frame indices whose vertex blocks are allocated. Every other frame up to
  // `frames` stays empty, that is, undefined.
  std::vector<int> defined;
  int current;
  int rate;
};

// The builder starts from the one-frame sample so its two textures come along. It clears every
// object slot, including the ones past the new count, so nothing of the sample's objects survives.
// An object with at least three vertices gets one face on vertices 0, 1 and 2. Smaller objects get
// none.
Project FramedProject(const std::vector<FramedObject>& objects) {
  Project p = SampleProject(1);
  object_lib& o = *p.objects;
  o.object_count = static_cast<int>(objects.size());
  for (int i = o.object_count; i < kMaxObjects; ++i) ClearObjectSlot(o, i);
  for (int i = 0; i < o.object_count; ++i) {
    const FramedObject& spec = objects[i];
    ClearObjectSlot(o, i);
    o.object_name[i] = "framed " + std::to_string(i);
    o.vertex_count[i] = spec.vertices;
    o.frame_count[i] = spec.frames;
    o.current_frame[i] = spec.current;
    o.animation_rate[i] = spec.rate;
    o.face_count[i] = spec.vertices >= 3 ? 1 : 0;
    o.face_array[i] = MakeFaceArray(o.face_count[i]);
    if (o.face_count[i] == 1) {
      o.face_array[i][0][kCorner1] = 1;
      o.face_array[i][0][kCorner2] = 2;
    }
    for (int f : spec.defined) {
      o.vertex_block[i][f] = MakeVertexBlock(spec.vertices);
      // The loop writes 2 × vertices entries, covering the normals as well as the positions. For
      // example, frame 5 vertex 2 gets x = 502 and y = 33, and z = i − f ties the block to its
      // object.
      for (int v = 0; v < 2 * spec.vertices; ++v)
        o.vertex_block[i][f][v] = Vec16{int16_t(100 * f + v), int16_t(f * 7 - v), int16_t(i - f)};
    }
  }
  return p;
}

// What a reader of the classic part alone makes of `p`: each object one frame (the one the classic
// part stores), frame 0 current, the default rate.
Project ClassicPart(const Project& p) {
  // Maps are copied whole, and each object's counts, names and faces are copied too. Only the
  // frame StoredFrame picks becomes frame 0. An undefined pick is replaced by a fresh block of the
  // right size, because the classic part always carries vertex data. The current frame and rate
  // keep NewProject's values.
  Project c = NewProject();
  *c.maps = *p.maps;
  const object_lib& o = *p.objects;
  object_lib& k = *c.objects;
  k.project_name = o.project_name;
  k.object_count = o.object_count;
  for (int i = 0; i < o.object_count; ++i) {
    k.object_name[i] = o.object_name[i];
    k.vertex_count[i] = o.vertex_count[i];
    k.face_count[i] = o.face_count[i];
    k.face_array[i] = o.face_array[i];
    k.frame_count[i] = 1;
    k.vertex_block[i][0] = o.vertex_block[i][StoredFrame(o, i)];
    if (k.vertex_block[i][0].empty()) k.vertex_block[i][0] = MakeVertexBlock(o.vertex_count[i]);
  }
  return c;
}

// Every frame, frame count, current frame and rate of every object are the same.
void ExpectSameFrames(const object_lib& a, const object_lib& b) {
  // The check walks all kMaxFrames slots, not just up to frame_count, so a stray block beyond the
  // count also fails it.
  ASSERT_EQ(a.object_count, b.object_count);
  for (int o = 0; o < a.object_count; ++o) {
    SCOPED_TRACE("object " + std::to_string(o));
    EXPECT_EQ(a.frame_count[o], b.frame_count[o]);
    EXPECT_EQ(a.current_frame[o], b.current_frame[o]);
    EXPECT_EQ(a.animation_rate[o], b.animation_rate[o]);
    for (int f = 0; f < kMaxFrames; ++f) EXPECT_TRUE(SameBlock(a.vertex_block[o][f], b.vertex_block[o][f])) << "frame " << f;
  }
}

// This compares vertex counts, face counts, frame-0 blocks, face bytes, texture kinds, pixels and,
// for masked textures only, masks. Names are left out because they come back padded.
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
    EXPECT_TRUE(SameBlock(x.vertex_block[o][0], y.vertex_block[o][0]));
    // Each face is 60 bytes in memory, the same as in the file.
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

// Changed copies of a file's bytes, for tables of damaged files.
struct Damage {
  // Every method returns a changed copy and leaves `good` untouched, so one Damage can build a
  // whole table of cases. Set32 copies v's bytes in host order over bytes at to at + 3.
  std::vector<uint8_t> good;
  std::vector<uint8_t> Set32(size_t at, int32_t v) const {
    std::vector<uint8_t> b = good;
    std::memcpy(&b[at], &v, 4);
    return b;
  }
  std::vector<uint8_t> Flip(size_t at) const {
    std::vector<uint8_t> b = good;
    // This XORs bit 4 of one byte, so the byte always changes.
    b[at] ^= 0x10;
    return b;
  }
  std::vector<uint8_t> Cut(size_t n) const { return std::vector<uint8_t>(good.begin(), good.begin() + n); }
  std::vector<uint8_t> Longer() const {
    std::vector<uint8_t> b = good;
    b.push_back(0);
    return b;
  }
};

struct Refusal {
  // `what` labels the case in the trace. `reason` is a substring the error text must contain.
  const char* what;
  std::vector<uint8_t> bytes;
  const char* reason;
};

// Each file is refused by ReadProjectFile with its name and the reason, and the open project (the
// sample, with its three-frame object) stays as it was; ParseProjectFile refuses the bytes alike.
void ExpectRefused(const std::vector<Refusal>& cases) {
  // Each case reads into a fresh three-frame sample. A partial apply would show either in the
  // serialized bytes or in object 1's frame count. The raw bytes also go through ParseProjectFile,
  // so the refusal is shown to come from parsing and not from file handling.
  TempDir dir;
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir / "bad.kyr";
    kyr::testing::WriteFile(path, c.bytes);
    Project q = SampleProject();
    const std::vector<uint8_t> before = Bytes(q);
    std::string error;
    EXPECT_FALSE(ReadProjectFile(path, *q.maps, *q.objects, error));
    // An rfind at position 0 is a starts-with test: the message has to begin with the path and a
    // colon.
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_TRUE(Bytes(q) == before);
    EXPECT_EQ(q.objects->frame_count[1], 3);
    ProjectFileData parsed;
    EXPECT_FALSE(ParseProjectFile(c.bytes, parsed, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace

// The header is a 20-byte magic padded with spaces, then a 20-byte name field (all spaces for an
// empty name), then the object and texture counts at bytes 40 and 44, then byte 48 set to 1 and
// three zero bytes.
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
  // The classic part: 52 + 32 × 2 + 32 × 2 + (12 × 3 + 60) + (12 × 4 + 120) + 18 + (24 + 8); the
  // frames block of object 1's other frames follows it.
  const size_t classic = 52u + 64 + 64 + 96 + 168 + 18 + 32;
  EXPECT_EQ(b.size(), classic + FramesBlockBytes(*p.objects));
  // The frames block is a 20-byte head, a 4-byte object count, a 44-byte table entry per object,
  // 48 bytes (12 × 4 vertices) for each of object 1's frames 1 and 2, and a 4-byte CRC: 212 bytes.
  EXPECT_EQ(FramesBlockBytes(*p.objects), 20u + 4 + 2 * 44 + 2 * 48 + 4);
  // Object 1's record: frame count 1 although it has three frames; the 19-character name fills
  // bytes 12 to 30 and byte 31 is zero.
  const uint8_t* rec1 = &b[52 + 32];
  // A record starts with 32-bit fields: frame count at byte 0, face count at 4, vertex count at 8.
  EXPECT_EQ(rec1[0], 1);
  EXPECT_EQ(rec1[4], 2);
  EXPECT_EQ(rec1[8], 4);
  EXPECT_EQ(std::string(rec1 + 12, rec1 + 31), "a-name-of-19-chars!");
  EXPECT_EQ(rec1[31], 0);
  const uint8_t* rec0 = &b[52];
  // A short name is padded with spaces to 19 characters.
  EXPECT_EQ(std::string(rec0 + 12, rec0 + 31), "abc" + std::string(16, ' '));
  // Texture 0 (kind 1) has no mask bytes: texture 1's pixels follow its 18 pixel bytes at once.
  const size_t images = 52 + 128 + 96 + 168;
  EXPECT_EQ(b[images + 17], p.maps->pixel_data[0][17]);
  EXPECT_EQ(b[images + 18], p.maps->pixel_data[1][0]);
  // The 8 mask bytes of texture 1 are the last bytes of the classic part.
  EXPECT_EQ(b[classic - 8], 0);  // the mask closes the classic part
  EXPECT_EQ(b[classic - 7], 255);
  EXPECT_EQ(std::string(b.begin() + classic, b.begin() + classic + 8), "KYRFRAME");
}

// One triangle takes 52 header bytes, a 32-byte record, 36 vertex bytes (12 × 3) and 60 face
// bytes: 180 in all.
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
  // 3 M + 2 T steps, and M more for the frames block.
  ASSERT_EQ(progress.size(), 1u + 3 * 2 + 2 * 2 + 2);
  EXPECT_EQ(progress.front(), std::make_pair(0, 12));
  EXPECT_EQ(progress.back(), std::make_pair(12, 12));

  Project q = NewProject();
  // The target project starts with a selection set, so the test can show that reading keeps it.
  q.objects->current_object = 0;
  q.objects->SelectionFlags[3] = 1;
  ASSERT_TRUE(ReadProjectFile(path, *q.maps, *q.objects, error)) << error;
  ExpectSameDocument(p, q);
  EXPECT_TRUE(CheckConsistency(*q.maps, *q.objects).empty());
  // Names come back padded; the three-frame object comes back with its three frames.
  EXPECT_EQ(q.objects->project_name, "demo" + std::string(16, ' '));
  EXPECT_EQ(q.objects->object_name[0], "abc" + std::string(16, ' '));
  EXPECT_EQ(q.objects->object_name[1], "a-name-of-19-chars!");
  EXPECT_EQ(q.maps->texture_name[1], std::string(19, ' '));
  EXPECT_EQ(q.objects->frame_count[1], 3);
  EXPECT_TRUE(SameBlock(q.objects->vertex_block[1][2], p.objects->vertex_block[1][2]));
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
  // An object name takes bytes 12 to 30 of its record, and byte 31 holds a zero.
  EXPECT_EQ(std::string(&b[52 + 12], &b[52 + 31]), "twenty-five-charact");
  // A name field without a zero byte reads as its 20 characters.
  std::vector<uint8_t> c = b;
  // Overwriting that zero makes the name run the whole 20-byte field.
  c[52 + 31] = 'Z';
  ProjectFileData data;
  std::string error;
  ASSERT_TRUE(ParseProjectFile(c, data, error)) << error;
  EXPECT_EQ(data.objects[0].name, "twenty-five-charactZ");
  EXPECT_EQ(data.objects[0].name.size(), 20u);
}

TEST(ProjectFile, FrameCountOtherThanOneReadsAsOneFrame) {
  std::vector<uint8_t> b = Bytes(SampleProject(1));
  // The reader treats any frame count in the classic record as one frame. Extra frames come only
  // from the frames block.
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
  const Damage d{Bytes(SampleProject(1))};  // a file without a frames block
  const std::vector<uint8_t>& good = d.good;
  // Vertex data starts after four records. Face data starts after 12 bytes per vertex for 3 + 4
  // vertices. Pixels start after 60 bytes per face for 1 + 2 faces.
  const size_t vertices = 52 + 128, faces = vertices + 12 * 3 + 12 * 4, images = faces + 60 + 120;
  std::vector<uint8_t> bad_magic = good;
  bad_magic[4] = 'X';
  std::vector<uint8_t> corner = good;
  // Bytes faces + 0, + 2 and + 4 are the three 16-bit corners of object 0's face 0, so this sets
  // corner 2 to 3.
  corner[faces + 4] = 3;  // object 0 face 0 corner 2 = 3 of 3 vertices
  std::vector<uint8_t> negative_corner = good;
  // The high byte of corner 0 becomes 0xFF, so the little-endian value 0 reads as −256.
  negative_corner[faces + 1] = 0xFF;
  // Texture records begin at 52 + 64, after the two object records, with the kind at byte 0 and
  // the width at byte 4. The limits tested are 256 objects, 2250 vertices, 4500 faces and a side
  // of 256.
  ExpectRefused({
      {"empty", {}, "not a project file"},
      {"wrong magic", bad_magic, "not a project file"},
      {"header cut", d.Cut(30), "truncated header"},
      {"object record cut", d.Cut(52 + 40), "record of object 1"},
      {"texture record cut", d.Cut(52 + 64 + 10), "record of texture 0"},
      {"vertex data cut", d.Cut(vertices + 40), "vertex data of object 1"},
      {"face data cut", d.Cut(faces + 60 + 119), "face data of object 1"},
      {"pixels cut", d.Cut(images + 5), "pixels of texture 0"},
      {"mask cut", d.Cut(good.size() - 1), "mask of texture 1"},
      {"trailing bytes", d.Longer(), "unexpected bytes"},
      {"object count over 256", d.Set32(40, 257), "object count 257"},
      {"negative texture count", d.Set32(44, -1), "texture count -1"},
      {"vertex count over 2250", d.Set32(52 + 8, 2251), "2251 vertices"},
      {"face count over 4500", d.Set32(52 + 4, 4501), "4501 faces"},
      {"texture wider than 256", d.Set32(52 + 64 + 4, 257), "257 by 2"},
      {"texture kind 3", d.Set32(52 + 64, 3), "kind 3"},
      {"empty texture with a size", d.Set32(52 + 64, 0), "empty (kind 0)"},
      {"corner out of range", corner, "face 0 uses vertex 3, the object has 3"},
      {"negative corner", negative_corner, "uses vertex -256"},
  });
}

TEST(ProjectFile, MissingFileAndFailedWrite) {
  TempDir dir;
  Project q = SampleProject();
  std::string error;
  EXPECT_FALSE(ReadProjectFile(dir.path() + "/none.kyr", *q.maps, *q.objects, error));
  EXPECT_NE(error.find("file not found"), std::string::npos);
  // The failed read leaves the two-object sample as it was.
  EXPECT_EQ(q.objects->object_count, 2);

  // A failed write leaves the old file intact and no temporary file behind.
  const std::string path = dir.path() + "/keep.kyr";
  // The first write succeeds. The later failed writes must leave exactly these bytes in keep.kyr
  // and no other file in the folder.
  ASSERT_TRUE(WriteProjectFile(path, *q.maps, *q.objects, error)) << error;
  const std::vector<uint8_t> old = Bytes(q);
  EXPECT_FALSE(WriteProjectFile(dir.path() + "/no-such-folder/x.kyr", *q.maps, *q.objects, error));
  EXPECT_NE(error.find("no-such-folder/x.kyr"), std::string::npos) << error;
  if (geteuid() != 0) {  // root writes into read-only folders anyway
    // The folder is made read-only for the write, and its mode is restored afterwards so TempDir
    // can remove it.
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
  // When frame 0 is undefined, the classic part stores the lowest defined frame, here frame 1. The
  // comparison covers 6 bytes per Vec16.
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
    // A fixed-seed linear congruential step makes the data the same on every run. The shift drops
    // the weakest low bits.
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
      // Corners are taken modulo n so they stay in range, while every other face word is random.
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
  // The 7 records are 3 objects and 4 textures. Vertex data is 12 bytes per vertex for
  // kMaxVertices + 5 + 3 vertices, and face data is 60 bytes per face for kMaxFaces + 2 faces. The
  // masked 256 × 256 texture takes 4 bytes per texel, the image 3, and the 3 × 5 image 45. The
  // empty texture adds nothing.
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

// The figures come from the counts and sizes alone: texture 0 has no pixels allocated and still
// counts. A masked 256 × 256 texture is 4 × 65536 = 262144 bytes, and file_size is that figure in
// KiB, 256. Each record adds 30 bytes of description.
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
  // 8 vertices × 12 + 12 faces × 60 = 816. Adding the 30-byte record gives 846 bytes, which is
  // under 1024, so file_size is 0.
  EXPECT_EQ(f.object_size, 816);
  EXPECT_EQ(f.object_description, 30);
  EXPECT_EQ(f.file_size, 0);
  EXPECT_EQ(f.file_bytes, 846);
}

// The file size counts the frames block; the figures leave out the header and count 30 bytes per
// record, so with those added they give the file's exact size.
TEST(ProjectInfo, FileSizeCountsTheFramesBlock) {
  for (const Project& p : {SampleProject(1), SampleProject(3), FramedProject({{kMaxVertices, 40, {0, 5, 39}, 5, 3}})}) {
    const ProjectFigures f = ComputeProjectFigures(*p.maps, *p.objects);
    EXPECT_EQ(f.frames_block, int64_t(FramesBlockBytes(*p.objects)));
    // Each record is 32 bytes in the file but counts 30 in the figures, so adding 2 per record and
    // the 52-byte header gives back the exact size.
    EXPECT_EQ(f.file_bytes + 52 + 2 * (f.object_number + f.texture_number), int64_t(Bytes(p).size()));
    EXPECT_EQ(f.file_size, f.file_bytes / 1024);
  }
  EXPECT_EQ(ComputeProjectFigures(*SampleProject(1).maps, *SampleProject(1).objects).frames_block, 0);
}

// Sizes below 10 units stay in the smaller unit. Fractions are cut, not rounded, to one decimal,
// and whole values show none. For example, 12901 / 1024 = 12.598 shows as "12.5", and 10485759
// bytes is 10239.999 KiB, shown as "10239.9".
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

// Projects whose frames the classic layout cannot hold: the file gives back every frame, frame
// count, current frame and rate exactly; its part before the frames block is the classic file of
// the same project, byte for byte.
TEST(ProjectFile, EveryFrameRateAndCurrentFrameComeBack) {
  std::vector<int> all_256(kMaxFrames);
  for (int f = 0; f < kMaxFrames; ++f) all_256[f] = f;
  const struct {
    const char* what;
    std::vector<FramedObject> objects;
  } cases[] = {
      {"several frames per object", {{4, 3, {0, 1, 2}, 1, 12}, {3, 2, {0, 1}, 0, 10}}},
      {"undefined frames between defined ones", {{5, 7, {0, 3, 6}, 3, 10}, {3, 1, {0}, 0, 10}}},
      {"frame 0 undefined", {{3, 4, {2, 3}, 0, 10}}},
      {"nothing defined in an object with vertices", {{3, 3, {}, 2, 10}, {3, 2, {1}, 1, 10}}},
      {"256 frames", {{kMaxVertices, kMaxFrames, all_256, kMaxFrames - 1, kMaxAnimationRate}}},
      {"only a rate", {{3, 1, {0}, 0, kMinAnimationRate}}},
      {"only a current frame", {{3, 2, {0}, 1, 10}}},
      {"an object without frames beside one with frames", {{0, 0, {}, 0, 10}, {3, 2, {0, 1}, 0, 10}, {0, 3, {}, 2, 29}}},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Project p = FramedProject(c.objects);
    // Every built project must pass the checker first, so a failure below comes from the file and
    // not from the setup.
    ASSERT_TRUE(CheckConsistency(*p.maps, *p.objects).empty());
    const std::string path = dir / "framed.kyr";
    std::string error;
    ASSERT_TRUE(WriteProjectFile(path, *p.maps, *p.objects, error)) << error;
    const std::vector<uint8_t> file = kyr::testing::ReadFile(path);
    EXPECT_TRUE(file == Bytes(p));

    // A reader of only the classic part must see exactly the file ClassicPart predicts, with the
    // frames block appended after it.
    const std::vector<uint8_t> classic = Bytes(ClassicPart(p));
    ASSERT_GT(FramesBlockBytes(*p.objects), 0u);
    EXPECT_EQ(FramesBlockBytes(*ClassicPart(p).objects), 0u);
    ASSERT_EQ(file.size(), classic.size() + FramesBlockBytes(*p.objects));
    EXPECT_TRUE(std::equal(classic.begin(), classic.end(), file.begin()));

    // Reading into the three-frame sample shows that every old frame is replaced and none is left
    // behind.
    Project q = SampleProject();
    ASSERT_TRUE(ReadProjectFile(path, *q.maps, *q.objects, error)) << error;
    ExpectSameFrames(*p.objects, *q.objects);
    ExpectSameDocument(p, q);
    EXPECT_TRUE(CheckConsistency(*q.maps, *q.objects).empty());
    EXPECT_TRUE(Bytes(q) == file);
  }
}

TEST(ProjectFile, ProjectsOfOneFrameEachAreWrittenWithoutAFramesBlock) {
  for (const Project& p : {SampleProject(1), NewProject(), FramedProject({{3, 1, {0}, 0, 10}, {0, 0, {}, 0, 10}})}) {
    EXPECT_EQ(FramesBlockBytes(*p.objects), 0u);
    const std::vector<uint8_t> b = Bytes(p);
    // The end iterator is stepped back one to leave out the string literal's terminating zero.
    EXPECT_EQ(std::search(b.begin(), b.end(), std::begin("KYRFRAME"), std::end("KYRFRAME") - 1), b.end());
  }
  // The one-frame sample is the classic file its size formula gives.
  EXPECT_EQ(Bytes(SampleProject(1)).size(), 52u + 64 + 64 + 96 + 168 + 18 + 32);
}

// Values out of range in memory are written brought into range, so the file is always read back.
TEST(ProjectFile, OutOfRangeRatesAndCurrentFramesAreWrittenInRange) {
  Project p = FramedProject({{3, 2, {0, 1}, 0, 10}});
  // A rate of 99 is written as kMaxAnimationRate, and current frame 7 of 2 frames is written as
  // the last frame, 1.
  p.objects->animation_rate[0] = 99;
  p.objects->current_frame[0] = 7;
  ProjectFileData data;
  std::string error;
  ASSERT_TRUE(ParseProjectFile(Bytes(p), data, error)) << error;
  EXPECT_EQ(data.objects[0].animation_rate, kMaxAnimationRate);
  EXPECT_EQ(data.objects[0].current_frame, 1);
}

// Every way a frames block can be damaged is refused with the file's name and the reason, and the
// open project stays as it was. A tail that is not a frames block is refused as before.
TEST(ProjectFile, DamagedFramesBlocksAreRefusedAndChangeNothing) {
  // Object 0: frames 0, 2 and 3 of 4 defined; object 1: 2 frames, none defined, no vertices.
  const Project framed = FramedProject({{3, 4, {0, 2, 3}, 2, 12}, {0, 2, {}, 1, 10}});
  const Damage d{Bytes(framed)};
  const std::vector<uint8_t>& good = d.good;
  // The head holds the magic at bytes 0–7, the version at 8, and the length in two 32-bit words at
  // 12 and 16. The object count follows at 20. Each 44-byte table entry holds the frame count at
  // 0, the current frame at 4, the rate at 8 and a defined-frames bitmask at 12: 0x0D sets bits 0,
  // 2 and 3. The data holds 36 bytes (12 × 3) for each of object 0's frames 2 and 3.
  const size_t block = good.size() - FramesBlockBytes(*framed.objects);
  const size_t table = block + 20 + 4, entry0 = table, entry1 = table + 44, data = table + 88;
  // The offset data + 12 × 3 + 5 falls inside the second stored frame, which is frame 3. Rate 11
  // is still in range, so only the CRC catches that change. Masks 0x1D, 0x0F and 0x05 add frame 4,
  // add frame 1, and drop frame 3.
  ExpectRefused({
      {"a vertex of frame 3 changed", d.Flip(data + 12 * 3 + 5), "is damaged: its CRC-32 is"},
      {"the CRC changed", d.Flip(good.size() - 2), "is damaged: its CRC-32 is"},
      {"a table entry changed within range", d.Set32(entry0 + 8, 11), "is damaged: its CRC-32 is"},
      {"a version from the future", d.Set32(block + 8, 2), "version 2 is newer than this program reads (1)"},
      {"version 0", d.Set32(block + 8, 0), "unknown version 0"},
      {"the length one more", d.Set32(block + 12, 44 * 2 + 4 + 2 * 36 + 1), "does not fit the file"},
      {"the length's high word", d.Set32(block + 16, 1), "does not fit the file"},
      {"the CRC cut off", d.Cut(good.size() - 1), "does not fit the file"},
      {"a byte after the block", d.Longer(), "does not fit the file"},
      {"the table cut short", d.Cut(block + 20 + 4 + 10), "does not fit the file"},
      {"another magic", d.Flip(block + 3), "unexpected bytes after the end of the project data"},
      {"a tail shorter than a head", d.Cut(block + 5), "5 unexpected bytes"},
      {"the table for another object count", d.Set32(table - 4, 3), "its table is for 3 objects, the file has 2"},
      {"257 frames", d.Set32(entry0, 257), "object 0 has 257 frames (0 … 256)"},
      {"negative frames", d.Set32(entry0, -1), "object 0 has -1 frames"},
      {"the current frame beyond the frames", d.Set32(entry0 + 4, 4), "object 0 has current frame 4 of 4 frames"},
      {"the current frame of an object without frames", d.Set32(entry1 + 4, 2), "object 1 has current frame 2 of 2"},
      {"rate 0", d.Set32(entry0 + 8, 0), "object 0 has the animation rate 0 (1 … 30 frames per second)"},
      {"rate 31", d.Set32(entry0 + 8, 31), "animation rate 31"},
      {"a frame defined beyond the frame count", d.Set32(entry0 + 12, 0x1D), "object 0 frame 4 is marked defined, the object has 4 frames"},
      {"fewer frames than are defined", d.Set32(entry0, 3), "object 0 frame 3 is marked defined, the object has 3 frames"},
      {"a frame defined in an object without vertices", d.Set32(entry1 + 12, 1), "object 1 frame 0 is marked defined, the object has no vertices"},
      {"one frame more defined than the data", d.Set32(entry0 + 12, 0x0F), "does not match its table"},
      {"one frame fewer defined than the data", d.Set32(entry0 + 12, 0x05), "does not match its table"},
  });
  TempDir dir;
  // The good file is read.
  kyr::testing::WriteFile(dir / "good.kyr", good);
  Project q = NewProject();
  std::string error;
  ASSERT_TRUE(ReadProjectFile(dir / "good.kyr", *q.maps, *q.objects, error)) << error;
  ExpectSameFrames(*framed.objects, *q.objects);
}
