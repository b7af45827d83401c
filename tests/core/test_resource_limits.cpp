// Inputs at and beyond the limits, made on the fly in a temporary folder (sparse where the content
// allows, never stored): the largest project the format allows, ASE files of 2 GiB, of 255 MiB and
// of ten million object lines, and a BMP claiming 65535 by 65535 pixels. Each is read or refused;
// kyr-tool, run on it as a child process, stays within memory bounded by what the file can bring
// into the Project: about the file's size once for ASE text, the document's own size for a project
// file (the largest is 143 MB), and nothing large for what is refused by its header or size.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "import/ase_import.h"
#include "io/byte_cursor.h"
#include "io/file_io.h"
#include "project/project_file.h"
#include "test_support.h"
#include "texture/texture_slots.h"

using namespace kyr;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

constexpr uint64_t kMiB = 1 << 20;

// A folder for big files: in memory, so that writing hundreds of megabytes does not wait for the
// disk.
class BigFolder : public kyr::testing::MemoryTempDir {
 public:
  BigFolder() : MemoryTempDir("kyr-limits") {}
};

// Writes a file piece by piece: `head`, then `body` repeated until the file holds at least
// `size` bytes, then `tail`.
void WriteRepeated(const std::string& path, const std::string& head, const std::string& body, uint64_t size,
                   const std::string& tail) {
  std::ofstream f(path, std::ios::binary);
  f << head;
  std::string block;
  while (block.size() < kMiB) block += body;
  uint64_t written = head.size();
  while (written + block.size() <= size) {
    f.write(block.data(), static_cast<std::streamsize>(block.size()));
    written += block.size();
  }
  while (written < size) {
    f << body;
    written += body.size();
  }
  f << tail;
}

// Makes `path` `size` bytes long; what is not written reads as zero bytes and takes no room.
void ExtendSparse(const std::string& path, uint64_t size) { ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(size)), 0); }

uint64_t FileSize(const std::string& path) {
  std::ifstream f(path, std::ios::binary | std::ios::ate);
  return static_cast<uint64_t>(f.tellg());
}

struct Measured {
  int status = -1;
  std::string out, err;
  uint64_t peak_bytes = 0;  // the child's largest resident size
  double seconds = 0;       // from the start of the child to its end
};

// "peak 143 MiB in 0.41 s", for the figures each test prints.
std::string Figures(const Measured& m) {
  char text[64];
  std::snprintf(text, sizeof text, "peak %llu MiB in %.2f s", static_cast<unsigned long long>(m.peak_bytes / kMiB),
                m.seconds);
  return text;
}

// Runs kyr-tool with `args` as a child process and measures its peak memory.
Measured RunToolMeasured(const BigFolder& dir, const std::vector<std::string>& args) {
  const std::string out = dir / "tool.out", err = dir / "tool.err";
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(o, 1);
    ::dup2(e, 2);
    std::vector<char*> argv = {const_cast<char*>(KYR_TOOL)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(KYR_TOOL, argv.data());
    ::_exit(127);
  }
  Measured m;
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) m.status = WEXITSTATUS(status);
  m.peak_bytes = static_cast<uint64_t>(usage.ru_maxrss) * 1024;
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  auto slurp = [](const std::string& p) {
    std::ifstream f(p);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  m.out = slurp(out);
  m.err = slurp(err);
  ::unlink(out.c_str());
  ::unlink(err.c_str());
  return m;
}

// kyr-tool's own memory before it reads anything large (the Project's records and work buffers);
// every bound below adds it.
constexpr uint64_t kToolBase = 48 * kMiB;

// The memory bound holds for the program as built; the sanitizers' shadow and quarantine
// memory is not the program's.
void ExpectPeakAtMost(const Measured& m, uint64_t bytes, const char* what) {
  if (kSanitized) return;
  EXPECT_LE(m.peak_bytes, bytes) << what << ": peak " << m.peak_bytes / kMiB << " MiB";
}

// ---- project files ------------------------------------------------------------------------

// The largest project: 256 objects of 2250 vertices and 4500 faces, 256 masked textures of 256 by
// 256 pixels.
constexpr uint64_t kLargestProjectBytes = 52 + 32 * 512 + 256 * (12 * 2250 + 60 * 4500) + 256 * (256 * 256 * 4);

// The header and records of the largest project; what follows (all zero) is left to the caller.
std::vector<uint8_t> LargestProjectHead(int objects = 256) {
  std::vector<uint8_t> out;
  ByteWriter w(out);
  w.Bytes(kProjectMagic, 11);
  w.Fill(' ', 9);
  w.Bytes("largest", 7);
  w.Fill(' ', 13);
  w.I32(objects);
  w.I32(256);
  w.U8(1);
  w.Fill(0, 3);
  for (int o = 0; o < objects; ++o) {
    w.I32(1);
    w.I32(kMaxFaces);
    w.I32(kMaxVertices);
    w.Fill('o', 19);
    w.U8(0);
  }
  for (int t = 0; t < 256; ++t) {
    w.I32(kTextureMasked);
    w.I32(256);
    w.I32(256);
    w.Fill('t', 19);
    w.U8(0);
  }
  return out;
}

TEST(ResourceLimits, TheLargestProjectFileIsReadWithinTheDocumentsOwnSize) {
  BigFolder dir;
  const std::string path = dir / "largest.kyr";
  kyr::testing::WriteFile(path, LargestProjectHead());
  ExtendSparse(path, kLargestProjectBytes);
  EXPECT_EQ(kLargestProjectBytes, 143157300u);

  Project p = NewProject();
  std::string error;
  ASSERT_TRUE(ReadProjectFile(path, *p.maps, *p.objects, error)) << error;
  EXPECT_EQ(p.objects->object_count, 256);
  EXPECT_EQ(p.maps->texture_count, 256);
  EXPECT_EQ(p.objects->face_count[255], kMaxFaces);
  EXPECT_EQ(p.objects->vertex_block[255][0].size(), 2u * kMaxVertices);
  EXPECT_EQ(p.maps->mask_data[255].size(), 256u * 256u);

  const Measured m = RunToolMeasured(dir, {"info", path});
  EXPECT_EQ(m.status, 0) << m.err;
  EXPECT_NE(m.out.find("object 255: frames=1 vertices=2250 faces=4500"), std::string::npos) << m.out;
  EXPECT_NE(m.out.find("texture 255: kind=2 width=256 height=256"), std::string::npos) << m.out;
  // The file's bytes and the document they become.
  ExpectPeakAtMost(m, 2 * kLargestProjectBytes + kToolBase, "kyr-tool info on the largest project");
  std::printf("largest project (%llu bytes): kyr-tool info %s\n", static_cast<unsigned long long>(kLargestProjectBytes),
              Figures(m).c_str());
}

TEST(ResourceLimits, TheLargestProjectIsWrittenAndReadBackWhole) {
  BigFolder dir;
  Project p = NewProject();
  object_lib& o = *p.objects;
  mapping_lib& t = *p.maps;
  o.object_count = t.texture_count = 256;
  for (int k = 0; k < 256; ++k) {
    o.frame_count[k] = 1;
    o.vertex_count[k] = kMaxVertices;
    o.face_count[k] = kMaxFaces;
    o.vertex_block[k][0] = MakeVertexBlock(kMaxVertices);
    for (size_t i = 0; i < o.vertex_block[k][0].size(); ++i)
      o.vertex_block[k][0][i] = Vec16{int16_t(i + k), int16_t(i * 3), int16_t(-k)};
    o.face_array[k] = MakeFaceArray(kMaxFaces);
    for (int i = 0; i < kMaxFaces; ++i)
      for (int w = 0; w < kFaceWords; ++w) o.face_array[k][i][w] = int16_t(w < 3 ? (i + w + k) % kMaxVertices : i ^ w);
    t.texture_kind[k] = kTextureMasked;
    t.texture_width[k] = t.texture_height[k] = 256;
    t.pixel_data[k].assign(256 * 256 * 3, uint8_t(k));
    t.mask_data[k].assign(256 * 256, uint8_t(255 - k));
  }
  std::string error;
  ASSERT_TRUE(WriteProjectFile(dir / "out.kyr", t, o, error)) << error;
  EXPECT_EQ(FileSize(dir / "out.kyr"), kLargestProjectBytes);
  Project back = NewProject();
  ASSERT_TRUE(ReadProjectFile(dir / "out.kyr", *back.maps, *back.objects, error)) << error;
  for (int k : {0, 128, 255}) {
    SCOPED_TRACE(k);
    ASSERT_EQ(back.objects->vertex_block[k][0].size(), o.vertex_block[k][0].size());
    EXPECT_EQ(std::memcmp(back.objects->vertex_block[k][0].data(), o.vertex_block[k][0].data(), 12 * kMaxVertices), 0);
    EXPECT_EQ(std::memcmp(back.objects->face_array[k].data(), o.face_array[k].data(), 60 * kMaxFaces), 0);
    EXPECT_EQ(back.maps->pixel_data[k], t.pixel_data[k]);
    EXPECT_EQ(back.maps->mask_data[k], t.mask_data[k]);
  }
}

// The largest project with frames: the largest project's 256 objects with 256 defined frames
// each, 1 905 728 592 bytes. Its frames block: head, table, 255 vertex blocks per object (all
// zero here) and the CRC-32 of the contents.
constexpr uint64_t kFramesBlockOfLargest = 20 + 4 + 44 * 256 + 256ull * 255 * 12 * 2250 + 4;

void WriteAt(const std::string& path, uint64_t offset, const std::vector<uint8_t>& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

TEST(ResourceLimits, TheLargestProjectWithFramesIsReadWithinItsOwnSizeAndATenth) {
  if (kSanitized) GTEST_SKIP() << "1.9 GB under the sanitizers' shadow memory";
  BigFolder dir;
  const std::string path = dir / "largest-frames.kyr";
  const uint64_t size = kLargestProjectBytes + kFramesBlockOfLargest;
  EXPECT_EQ(size, 1905728592u);
  kyr::testing::WriteFile(path, LargestProjectHead());
  ExtendSparse(path, size);
  std::vector<uint8_t> head;
  ByteWriter w(head);
  w.Bytes("KYRFRAME", 8);
  w.I32(1);
  const uint64_t length = kFramesBlockOfLargest - 24;
  w.I32(static_cast<int32_t>(length & 0xFFFFFFFF));
  w.I32(static_cast<int32_t>(length >> 32));
  w.I32(256);
  for (int o = 0; o < 256; ++o) {
    w.I32(256);
    w.I32(255);
    w.I32(30);
    w.Fill(0xFF, 32);
  }
  uLong crc = crc32_z(0, head.data() + 20, head.size() - 20);
  const std::vector<uint8_t> zeros(1 << 20, 0);
  for (uint64_t left = length - (head.size() - 20); left > 0;) {
    const size_t piece = static_cast<size_t>(std::min<uint64_t>(left, zeros.size()));
    crc = crc32_z(crc, zeros.data(), piece);
    left -= piece;
  }
  WriteAt(path, kLargestProjectBytes, head);
  std::vector<uint8_t> tail;
  ByteWriter(tail).I32(static_cast<int32_t>(static_cast<uint32_t>(crc)));
  WriteAt(path, size - 4, tail);

  const Measured m = RunToolMeasured(dir, {"info", path});
  EXPECT_EQ(m.status, 0) << m.err;
  EXPECT_NE(m.out.find("object 255: frames=256 defined=0,1,2,"), std::string::npos) << m.out.substr(0, 400);
  EXPECT_NE(m.out.find(",254,255 vertices=2250 faces=4500"), std::string::npos);
  // The document is the file's size; a tenth more for the reader's own needs.
  ExpectPeakAtMost(m, size + size / 10 + kToolBase, "kyr-tool info on the largest project with frames");
  std::printf("largest project with frames (%llu bytes): kyr-tool info %s\n", static_cast<unsigned long long>(size),
              Figures(m).c_str());
}

TEST(ResourceLimits, ProjectFilesBeyondTheLimitsAreRefusedBeforeTheirBlocksAreTaken) {
  BigFolder dir;
  struct Case {
    const char* what;
    std::vector<uint8_t> head;
    uint64_t size;  // the file is made this long, sparse
    const char* refusal;
  };
  const std::vector<uint8_t> head = LargestProjectHead();
  const Case cases[] = {
      {"one byte more than the largest project", head, kLargestProjectBytes + 1, ""},
      {"the largest project's records and nothing else", head, head.size(), "truncated"},
      {"257 objects", LargestProjectHead(257), 0, "object count 257"},
      {"a gigabyte of zeros after the largest project's data", head, 1ull << 30,
       "unexpected bytes after the end of the project data at offset 143157300"},
      {"two gigabytes", head, 1ull << 31, "file too large (2147483648 bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir / "beyond.kyr";
    kyr::testing::WriteFile(path, c.head);
    if (c.size > c.head.size()) ExtendSparse(path, c.size);
    Project p = NewProject();
    std::string error;
    EXPECT_FALSE(ReadProjectFile(path, *p.maps, *p.objects, error));
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
    EXPECT_EQ(p.objects->object_count, 0);

    const Measured m = RunToolMeasured(dir, {"info", path});
    EXPECT_EQ(m.status, 1);
    EXPECT_NE(m.err.find(c.refusal), std::string::npos) << m.err;
    // None brings its blocks in: what follows the largest project's data is looked at first.
    ExpectPeakAtMost(m, kToolBase, c.what);
  }
}

// ---- ASE files ----------------------------------------------------------------------------

TEST(ResourceLimits, AnAseFileOf2GiBOfRepeatedLinesIsRefusedBeforeItIsRead) {
  BigFolder dir;
  const std::string path = dir / "2gib.ase";
  // Repeated vertex lines for the first MiB; the rest of the 2 GiB takes no room.
  WriteRepeated(path, "", "\t\t\t*MESH_VERTEX    0\t1.0000\t2.0000\t3.0000\n", kMiB, "");
  ExtendSparse(path, 2048 * kMiB);
  AseScan scan;
  std::string error;
  EXPECT_FALSE(ScanAseFile(path, scan, error));
  EXPECT_EQ(error, path + ": file too large (2147483648 bytes)");
  const Measured m = RunToolMeasured(dir, {"scan-ase", path});
  EXPECT_EQ(m.status, 1);
  EXPECT_NE(m.err.find("file too large (2147483648 bytes)"), std::string::npos) << m.err;
  ExpectPeakAtMost(m, kToolBase, "scan-ase on 2 GiB");
  std::printf("2 GiB ASE: kyr-tool scan-ase %s\n", Figures(m).c_str());
}

TEST(ResourceLimits, AnAseFileUpToTheLimitIsScannedAndImportedInItsOwnSize) {
  // 512 objects without lists, then CR LF lines up to just under 256 MiB, then one object's lists:
  // the file of the fault where every picked object searched to the end of the file.
  BigFolder dir;
  const std::string path = dir / "255mib.ase";
  std::string head;
  for (int i = 0; i < 512; ++i)
    head += "*GEOMOBJECT {\r\n\t*NODE_NAME \"E" + std::to_string(i) + "\"\r\n\t*MESH {\r\n\t\t*MESH_NUMVERTEX 1\r\n"
            "\t\t*MESH_NUMFACES 1\r\n\t}\r\n}\r\n";
  const std::string tail =
      "\t\t*MESH_VERTEX_LIST {\r\n\t\t\t*MESH_VERTEX    0\t1.0000\t2.0000\t3.0000\r\n\t\t}\r\n"
      "\t\t*MESH_FACE_LIST {\r\n\t\t\t*MESH_FACE    0:    A:    0 B:    0 C:    0\r\n\t\t}\r\n";
  WriteRepeated(path, head, "\t\t\t*MESH_TVERT    0\t0.5000\t0.5000\t0.0000\r\n", kMaxAseFileBytes - kMiB, tail);
  const uint64_t size = FileSize(path);
  ASSERT_LE(size, kMaxAseFileBytes);

  const Measured scan = RunToolMeasured(dir, {"scan-ase", path});
  EXPECT_EQ(scan.status, 0) << scan.err;
  EXPECT_NE(scan.out.find("E511       1       1\nobjects: 512\n"), std::string::npos);
  ExpectPeakAtMost(scan, size + size / 10 + kToolBase, "scan-ase on 255 MiB");

  ASSERT_EQ(RunToolMeasured(dir, {"new", dir / "in.kyr"}).status, 0);
  const Measured import = RunToolMeasured(dir, {"import-ase", dir / "in.kyr", path, dir / "out.kyr", "--pick", "all"});
  EXPECT_EQ(import.status, 1);
  EXPECT_NE(import.err.find(path + ": object \"E0\" (line 1): no vertex list before the next object (line 8)"),
            std::string::npos)
      << import.err;
  ExpectPeakAtMost(import, size + size / 10 + kToolBase, "import-ase on 255 MiB");
  std::printf("255 MiB ASE (%llu bytes): scan-ase %s, import-ase %s\n", static_cast<unsigned long long>(size),
              Figures(scan).c_str(), Figures(import).c_str());
}

TEST(ResourceLimits, AnAseFileOfTenMillionObjectLinesIsScannedInItsOwnSize) {
  BigFolder dir;
  const std::string path = dir / "headers.ase";
  const std::string line = "*GEOMOBJECT {\n";
  WriteRepeated(path, "", line, 10000000 * line.size(), "");
  const uint64_t size = FileSize(path);
  ASSERT_EQ(size, 10000000 * line.size());

  AseScan scan;
  std::string error;
  ASSERT_TRUE(ScanAseFile(path, scan, error)) << error;
  // Each object line takes the next one as its name line and finds no count lines after it.
  EXPECT_TRUE(scan.entries.empty());
  EXPECT_EQ(scan.reads, 10000000);

  const Measured m = RunToolMeasured(dir, {"scan-ase", path});
  EXPECT_EQ(m.status, 0) << m.err;
  EXPECT_EQ(m.out, "objects: 0\n");
  ExpectPeakAtMost(m, size + size / 10 + kToolBase, "scan-ase on ten million object lines");
  std::printf("ten million object lines (%llu bytes): scan-ase %s\n", static_cast<unsigned long long>(size),
              Figures(m).c_str());
}

// ---- BMP files ----------------------------------------------------------------------------

// A 24-bit BMP header claiming `w` by `h` pixels, pixels at byte 54.
std::vector<uint8_t> BmpHead(int32_t w, int32_t h) {
  std::vector<uint8_t> out;
  ByteWriter b(out);
  b.U8('B');
  b.U8('M');
  const uint64_t stride = (uint64_t(w) * 3 + 3) / 4 * 4;
  b.I32(static_cast<int32_t>(std::min<uint64_t>(54 + stride * h, INT32_MAX)));
  b.I32(0);
  b.I32(54);
  b.I32(40);
  b.I32(w);
  b.I32(h);
  b.I16(1);
  b.I16(24);
  b.Fill(0, 24);
  return out;
}

TEST(ResourceLimits, ABmpClaiming65535By65535PixelsIsRefusedFromItsHeader) {
  BigFolder dir;
  const std::string path = dir / "huge.bmp";
  const uint64_t claimed = 54 + uint64_t(65535 * 3 + 3) / 4 * 4 * 65535;  // 12.9 GB
  struct Case {
    const char* what;
    uint64_t size;
    const char* refusal;       // of the classic reader
    const char* tool_refusal;  // of kyr-tool, which would read every BMP the program can read
  };
  const Case cases[] = {
      {"the header alone", 54, "the picture is 65535 by 65535 pixels; at most 256 by 256 can be loaded",
       "the picture is 65535 by 65535 pixels, larger than the 8192 by 8192"},
      {"60 MiB: under the file size limit", 60 * kMiB,
       "the picture is 65535 by 65535 pixels; at most 256 by 256 can be loaded",
       "the picture is 65535 by 65535 pixels, larger than the 8192 by 8192"},
      {"the whole claimed size", claimed, "file too large", "file too large"},
  };
  ASSERT_EQ(RunToolMeasured(dir, {"new", dir / "in.kyr"}).status, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kyr::testing::WriteFile(path, BmpHead(65535, 65535));
    if (c.size > 54) ExtendSparse(path, c.size);
    Project p = NewProject();
    p.maps->texture_count = 1;
    p.maps->bitmap_dialog_purpose = kPurposeImage;
    const BitmapVerdict v = CheckBitmapFile(path, *p.maps);
    EXPECT_FALSE(v.ok_enabled);
    EXPECT_NE(v.refusal.find(c.refusal), std::string::npos) << v.refusal;
    const BitmapLoadResult r = LoadBitmapFile(*p.maps, 0, kPurposeImage, path);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(c.refusal), std::string::npos) << r.error;
    EXPECT_TRUE(p.maps->pixel_data[0].empty());

    const Measured m = RunToolMeasured(dir, {"add-texture", dir / "in.kyr", path, dir / "out.kyr"});
    EXPECT_EQ(m.status, 1);
    EXPECT_NE(m.err.find(c.tool_refusal), std::string::npos) << m.err;
    ExpectPeakAtMost(m, kToolBase, c.what);
    std::printf("BMP claiming 65535 by 65535, %s: add-texture %s\n", c.what, Figures(m).c_str());
  }
}

TEST(ResourceLimits, ABmpIsReadOnlyUpToItsLastPixelRow) {
  // A 256 by 256 picture followed by 60 MiB that no reader uses.
  BigFolder dir;
  const std::string path = dir / "tail.bmp";
  std::vector<uint8_t> bytes = BmpHead(256, 256);
  for (int i = 0; i < 256 * 256 * 3; ++i) bytes.push_back(uint8_t(i % 251));
  kyr::testing::WriteFile(path, bytes);
  ExtendSparse(path, 60 * kMiB);
  Project p = NewProject();
  p.maps->texture_count = 1;
  const BitmapLoadResult r = LoadBitmapFile(*p.maps, 0, kPurposeImage, path);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(p.maps->pixel_data[0][3 * 256 * 255], 0);  // the bottom row is the file's first: its byte 0

  ASSERT_EQ(RunToolMeasured(dir, {"new", dir / "in.kyr"}).status, 0);
  const Measured m = RunToolMeasured(dir, {"add-texture", dir / "in.kyr", path, dir / "out.kyr"});
  EXPECT_EQ(m.status, 0) << m.err;
  ExpectPeakAtMost(m, kToolBase, "add-texture of a picture with 60 MiB after it");
}

}  // namespace
