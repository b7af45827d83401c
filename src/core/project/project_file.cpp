#include "project/project_file.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "io/byte_cursor.h"
#include "io/file_stream.h"
#include "io/message.h"
#include "project/stored_frames.h"

namespace kyr {

const char kProjectMagic[12] = "KYR File V1";

namespace {

// A name field: the name's characters cut at `chars`, then spaces up to `chars`.
void WriteName(ByteWriter& w, const std::string& name, size_t chars) {
  const size_t n = std::min(name.size(), chars);
  w.Bytes(name.data(), n);
  w.Fill(' ', chars - n);
}

// The characters of a field up to its first zero byte.
std::string ReadName(const uint8_t* field, size_t bytes) {
  size_t n = 0;
  while (n < bytes && field[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(field), n);
}

// The frames block: its head (magic, version, length), an object entry, the CRC after it.
constexpr char kFramesMagic[8] = {'K', 'Y', 'R', 'F', 'R', 'A', 'M', 'E'};
constexpr uint32_t kFramesVersion = 1;
constexpr size_t kFramesHeadBytes = 8 + 4 + 8;
constexpr size_t kDefinedBitsBytes = kMaxFrames / 8;
constexpr size_t kFramesEntryBytes = 3 * 4 + kDefinedBitsBytes;
constexpr size_t kFramesCrcBytes = 4;
static_assert(kMaxFrames % 8 == 0, "the defined frames fill whole bytes");

// The largest file the limits allow: used to refuse absurd files before reading them. The
// largest frames block holds 255 frames of 2250 vertices beside the classic one for 256 objects.
constexpr uint64_t kMaxClassicBytes =
    kHeaderBytes + uint64_t(kRecordBytes) * (kMaxObjects + kMaxTextures) +
    uint64_t(kMaxObjects) * (12 * kMaxVertices + 60 * kMaxFaces) +
    uint64_t(kMaxTextures) * kMaxTextureSize * kMaxTextureSize * 4;
constexpr uint64_t kMaxFramesBlockBytes =
    kFramesHeadBytes + 4 + uint64_t(kFramesEntryBytes) * kMaxObjects +
    uint64_t(kMaxObjects) * (kMaxFrames - 1) * 12 * kMaxVertices + kFramesCrcBytes;
constexpr uint64_t kMaxProjectBytes = kMaxClassicBytes + kMaxFramesBlockBytes;

// One object's entry in the frames block.
struct FramesEntry {
  int32_t frame_count = 1;
  int32_t current_frame = 0;
  int32_t animation_rate = kDefaultAnimationRate;
  std::array<uint8_t, kDefinedBitsBytes> defined{};

  bool Defined(int f) const { return (defined[f / 8] >> (f % 8)) & 1; }
  int DefinedCount() const {
    int n = 0;
    for (int f = 0; f < kMaxFrames; ++f) n += Defined(f);
    return n;
  }
  // The bytes of the vertex blocks the entry announces for an object of n vertices: every
  // defined frame but the lowest, which the classic part holds.
  uint64_t DataBytes(int n) const { return 12 * uint64_t(n) * uint64_t(std::max(DefinedCount() - 1, 0)); }
};

// Whether the classic part holds all of object o: at most one frame, frame 0 current, the
// default rate. (A reader of the classic part gives every object one frame, frame 0 defined when
// the object has vertices.)
bool ClassicHolds(const object_lib& objects, int o) {
  return objects.frame_count[o] <= 1 && objects.current_frame[o] == 0 &&
         objects.animation_rate[o] == kDefaultAnimationRate;
}

bool NeedsFramesBlock(const object_lib& objects) {
  for (int o = 0; o < objects.object_count; ++o)
    if (!ClassicHolds(objects, o)) return true;
  return false;
}

// Object o's entry as the writer puts it: every value brought into the range a reader accepts.
FramesEntry EntryOf(const object_lib& objects, int o) {
  FramesEntry e;
  e.frame_count = std::clamp(objects.frame_count[o], 0, kMaxFrames);
  e.current_frame = std::clamp(objects.current_frame[o], 0, std::max(e.frame_count, 1) - 1);
  e.animation_rate = std::clamp(objects.animation_rate[o], kMinAnimationRate, kMaxAnimationRate);
  for (int f : DefinedFrames(objects, o)) e.defined[f / 8] |= uint8_t(1 << (f % 8));
  return e;
}

uint64_t FramesContentsBytes(const object_lib& objects) {
  uint64_t bytes = 4 + uint64_t(kFramesEntryBytes) * std::max(objects.object_count, 0);
  for (int o = 0; o < objects.object_count; ++o)
    bytes += EntryOf(objects, o).DataBytes(std::max(objects.vertex_count[o], 0));
  return bytes;
}

// Vertex triples and face records are 16-bit words in memory and little-endian words in the
// file: on a little-endian machine the memory is the file, and blocks move whole.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr bool kWordsInFileOrder = false;
#else
constexpr bool kWordsInFileOrder = true;
#endif
static_assert(sizeof(Vec16) == 3 * sizeof(int16_t) && sizeof(Face) == kFaceWords * sizeof(int16_t),
              "vertex triples and face records are packed 16-bit words");

void SwapWords(uint8_t* bytes, size_t words) {
  for (size_t i = 0; i < words; ++i) std::swap(bytes[2 * i], bytes[2 * i + 1]);
}

// The file's size for the Project, as the writer below lays it out.
uint64_t ProjectFileSize(const mapping_lib& maps, const object_lib& objects) {
  const int m = std::max(objects.object_count, 0);
  const int t = std::max(maps.texture_count, 0);
  uint64_t size = kHeaderBytes + uint64_t(kRecordBytes) * (uint64_t(m) + uint64_t(t));
  for (int o = 0; o < m; ++o)
    size += 12 * uint64_t(std::max(objects.vertex_count[o], 0)) +
            60 * uint64_t(std::max(objects.face_count[o], 0));
  for (int i = 0; i < t; ++i) {
    const uint64_t texels = uint64_t(std::max(maps.texture_width[i], 0)) *
                            uint64_t(std::max(maps.texture_height[i], 0));
    size += texels * (maps.texture_kind[i] == kTextureMasked ? 4 : 3);
  }
  return size + FramesBlockBytes(objects);
}

// Where the writer puts the file: a byte vector, or a file written piece by piece.
struct VectorSink {
  std::vector<uint8_t>& out;
  void Write(const void* data, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(data);
    out.insert(out.end(), b, b + n);
  }
  void Fill(uint8_t byte, size_t n) { out.insert(out.end(), n, byte); }
};

struct FileSink {
  AtomicFileWriter& file;
  // A failed write makes the later ones do nothing; Commit reports it.
  void Write(const void* data, size_t n) { file.Write(data, n); }
  void Fill(uint8_t byte, size_t n) { file.Fill(byte, n); }
};

// A sink that passes everything on to `out` and keeps the CRC-32 of what passed.
template <typename Sink>
struct CrcSink {
  Sink& out;
  uLong crc = crc32_z(0, nullptr, 0);
  void Write(const void* data, size_t n) {
    crc = crc32_z(crc, static_cast<const Bytef*>(data), n);
    out.Write(data, n);
  }
  void Fill(uint8_t byte, size_t n) {
    uint8_t chunk[4096];
    std::memset(chunk, byte, std::min(n, sizeof chunk));
    for (size_t left = n; left > 0;) {
      const size_t piece = std::min(left, sizeof chunk);
      crc = crc32_z(crc, chunk, piece);
      left -= piece;
    }
    out.Fill(byte, n);
  }
};

// `count` 16-bit words from memory, little-endian.
template <typename Sink>
void WriteWords(Sink& out, const void* words, size_t count) {
  if (kWordsInFileOrder) {
    out.Write(words, 2 * count);
    return;
  }
  uint8_t chunk[4096];
  const uint8_t* from = static_cast<const uint8_t*>(words);
  while (count > 0) {
    const size_t n = std::min(count, sizeof chunk / 2);
    std::memcpy(chunk, from, 2 * n);
    SwapWords(chunk, n);
    out.Write(chunk, 2 * n);
    from += 2 * n;
    count -= n;
  }
}

// A vertex block of n vertices: its 2n triples as far as `block` holds them, then zeros.
template <typename Sink>
void WriteVertexBlock(Sink& out, const VertexBlock& block, int n) {
  const size_t triples = 2 * static_cast<size_t>(std::max(n, 0));
  const size_t have = std::min(block.size(), triples);
  WriteWords(out, block.data(), 3 * have);
  out.Fill(0, 6 * (triples - have));
}

// The frames block; `step` after each object's frames.
template <typename Sink, typename Step>
void WriteFramesBlock(Sink& out, const object_lib& objects, Step&& step) {
  const int m = objects.object_count;
  std::vector<uint8_t> fields;
  ByteWriter w(fields);
  w.Bytes(kFramesMagic, sizeof kFramesMagic);
  w.I32(static_cast<int32_t>(kFramesVersion));
  const uint64_t length = FramesContentsBytes(objects);
  w.I32(static_cast<int32_t>(length & 0xFFFFFFFFu));
  w.I32(static_cast<int32_t>(length >> 32));
  out.Write(fields.data(), fields.size());

  CrcSink<Sink> contents{out};
  fields.clear();
  w.I32(m);
  std::vector<FramesEntry> entries(static_cast<size_t>(m));
  for (int o = 0; o < m; ++o) {
    const FramesEntry& e = entries[o] = EntryOf(objects, o);
    w.I32(e.frame_count);
    w.I32(e.current_frame);
    w.I32(e.animation_rate);
    w.Bytes(e.defined.data(), e.defined.size());
  }
  contents.Write(fields.data(), fields.size());
  for (int o = 0; o < m; ++o) {
    bool classic = true;  // the lowest defined frame is in the classic part
    for (int f = 0; f < entries[o].frame_count; ++f) {
      if (!entries[o].Defined(f)) continue;
      if (!classic) WriteVertexBlock(contents, objects.vertex_block[o][f], objects.vertex_count[o]);
      classic = false;
    }
    step();
  }
  fields.clear();
  w.I32(static_cast<int32_t>(static_cast<uint32_t>(contents.crc)));
  out.Write(fields.data(), fields.size());
}

// The file, piece by piece in file order, into `out`; progress after each record and block.
template <typename Sink>
void WriteProject(Sink& out, const mapping_lib& maps, const object_lib& objects,
                  const ProgressFn& progress) {
  const int m = objects.object_count;
  const int t = maps.texture_count;
  const bool frames_block = NeedsFramesBlock(objects);
  const int maximum = 3 * m + 2 * t + (frames_block ? m : 0);
  int position = 0;
  auto step = [&] {
    ++position;
    if (progress) progress(position, maximum);
  };
  if (progress) progress(0, maximum);

  std::vector<uint8_t> fields;
  ByteWriter w(fields);
  w.Bytes(kProjectMagic, 11);
  w.Fill(' ', 9);
  WriteName(w, objects.project_name, kProjectNameFieldChars);
  w.I32(m);
  w.I32(t);
  w.U8(1);
  w.Fill(0, 3);
  out.Write(fields.data(), fields.size());

  for (int o = 0; o < m; ++o) {
    fields.clear();
    w.I32(1);  // only frame 0 is stored
    w.I32(objects.face_count[o]);
    w.I32(objects.vertex_count[o]);
    WriteName(w, objects.object_name[o], kObjectNameFieldChars);
    w.U8(0);
    out.Write(fields.data(), fields.size());
    step();
  }
  for (int i = 0; i < t; ++i) {
    fields.clear();
    w.I32(maps.texture_kind[i]);
    w.I32(maps.texture_width[i]);
    w.I32(maps.texture_height[i]);
    WriteName(w, maps.texture_name[i], kObjectNameFieldChars);
    w.U8(0);
    out.Write(fields.data(), fields.size());
    step();
  }
  for (int o = 0; o < m; ++o) {
    // Frame 0's place holds the lowest defined frame when frame 0 has no geometry.
    WriteVertexBlock(out, objects.vertex_block[o][StoredFrame(objects, o)], objects.vertex_count[o]);
    step();
  }
  for (int o = 0; o < m; ++o) {
    const size_t f = static_cast<size_t>(objects.face_count[o]);
    const FaceArray& faces = objects.face_array[o];
    const size_t have = std::min(faces.size(), f);
    WriteWords(out, faces.data(), kFaceWords * have);
    out.Fill(0, 60 * (f - have));
    step();
  }
  for (int i = 0; i < t; ++i) {
    const size_t texels = static_cast<size_t>(maps.texture_width[i]) * maps.texture_height[i];
    const std::vector<uint8_t>& px = maps.pixel_data[i];
    const size_t have = std::min(px.size(), 3 * texels);
    out.Write(px.data(), have);
    out.Fill(0, 3 * texels - have);
    if (maps.texture_kind[i] == kTextureMasked) {
      const std::vector<uint8_t>& mk = maps.mask_data[i];
      const size_t mhave = std::min(mk.size(), texels);
      out.Write(mk.data(), mhave);
      out.Fill(0, texels - mhave);
    }
    step();
  }
  if (frames_block) WriteFramesBlock(out, objects, step);
}

// Where the parser reads from: the bytes of a file already in memory, or a file read front to
// back. Both know how many bytes are left, so every size is checked before anything is allocated
// or read. Read fails only for a file that cannot be read or that shrank meanwhile
// (io_error() then says so); running past the end is the parser's own check.
class MemorySource {
 public:
  explicit MemorySource(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  uint64_t size() const { return bytes_.size(); }
  uint64_t offset() const { return offset_; }
  uint64_t remaining() const { return bytes_.size() - offset_; }
  bool Read(void* out, size_t n) {
    if (n > remaining()) return false;
    if (n > 0) std::memcpy(out, bytes_.data() + offset_, n);
    offset_ += n;
    return true;
  }
  // n bytes at `at`, the position of Read staying.
  bool PeekAt(uint64_t at, void* out, size_t n) {
    if (at > bytes_.size() || n > bytes_.size() - at) return false;
    if (n > 0) std::memcpy(out, bytes_.data() + at, n);
    return true;
  }
  const std::string& io_error() const { return none_; }

 private:
  const std::vector<uint8_t>& bytes_;
  uint64_t offset_ = 0;
  std::string none_;
};

class FileSource {
 public:
  explicit FileSource(FileReader& file) : file_(file) {}
  uint64_t size() const { return file_.size(); }
  uint64_t offset() const { return offset_; }
  uint64_t remaining() const { return file_.size() - offset_; }
  // Small reads (names, records) come from a buffer filled in large pieces; blocks are read
  // straight into their place.
  bool Read(void* out, size_t n) {
    if (n > remaining()) return false;
    uint8_t* to = static_cast<uint8_t*>(out);
    const size_t buffered = std::min(n, end_ - at_);
    if (buffered > 0) std::memcpy(to, buffer_ + at_, buffered);
    at_ += buffered;
    to += buffered;
    offset_ += buffered;
    n -= buffered;
    if (n == 0) return true;
    if (n >= sizeof buffer_) {
      if (!file_.Read(to, n)) return false;
      offset_ += n;
      return true;
    }
    const size_t fill = static_cast<size_t>(std::min<uint64_t>(sizeof buffer_, remaining()));
    if (!file_.Read(buffer_, fill)) return false;
    at_ = 0;
    end_ = fill;
    std::memcpy(to, buffer_, n);
    at_ = n;
    offset_ += n;
    return true;
  }
  bool PeekAt(uint64_t at, void* out, size_t n) { return file_.ReadAt(at, out, n); }
  const std::string& io_error() const { return file_.error(); }

 private:
  FileReader& file_;
  uint64_t offset_ = 0;
  uint8_t buffer_[1 << 14];
  size_t at_ = 0, end_ = 0;
};

// A source read through `in` that keeps the CRC-32 of the bytes it reads.
template <typename Source>
class CrcSource {
 public:
  explicit CrcSource(Source& in) : in_(in) {}
  uint64_t size() const { return in_.size(); }
  uint64_t offset() const { return in_.offset(); }
  uint64_t remaining() const { return in_.remaining(); }
  bool Read(void* out, size_t n) {
    if (!in_.Read(out, n)) return false;
    crc_ = crc32_z(crc_, static_cast<const Bytef*>(out), n);
    return true;
  }
  const std::string& io_error() const { return in_.io_error(); }
  uint32_t crc() const { return static_cast<uint32_t>(crc_); }

 private:
  Source& in_;
  uLong crc_ = crc32_z(0, nullptr, 0);
};

// `count` 16-bit little-endian words from `in` into memory.
template <typename Source>
bool ReadWords(Source& in, void* words, size_t count) {
  if (!in.Read(words, 2 * count)) return false;
  if (!kWordsInFileOrder) SwapWords(static_cast<uint8_t*>(words), count);
  return true;
}

int32_t I32At(const uint8_t* b) {
  return static_cast<int32_t>(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) |
                              (uint32_t(b[3]) << 24));
}

// How a parse ended: the file is sound, it is not (the error says where and what), or it could
// not be read (the source's error says why).
enum class ParseEnd { kSound, kUnsound, kUnreadable };

uint64_t U64At(const uint8_t* b) {
  return uint64_t(static_cast<uint32_t>(I32At(b))) | (uint64_t(static_cast<uint32_t>(I32At(b + 4))) << 32);
}

std::string Hex32(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(v));
  return text;
}

// The frames block's head and table as first looked at, before the classic part is read.
struct FramesBlockStart {
  uint64_t at = 0;                 // the block's offset: the end of the classic part
  std::vector<uint8_t> head_table; // head, then the contents' object count and entries
  std::vector<FramesEntry> entries;
};

// Checks what follows the classic part, which ends at `at` before the end of the file: a frames
// block whose head and table are sound (read through PeekAt, without moving the source). Fills
// the objects' frame counts, current frames, rates and frame tables in `data` and the block's
// start in `block`.
template <typename Source>
ParseEnd LookAtFramesBlock(Source& in, uint64_t at, ProjectFileData& data, FramesBlockStart& block,
                           std::string& error) {
  const uint64_t tail = in.size() - at;
  const auto unsound = [&](auto&&... what) {
    error = Say("frames block at offset ", at, ": ", what...);
    return ParseEnd::kUnsound;
  };
  uint8_t head[kFramesHeadBytes];
  const bool room = tail >= kFramesHeadBytes + kFramesCrcBytes;
  if (room && !in.PeekAt(at, head, sizeof head)) {
    error = in.io_error();
    return ParseEnd::kUnreadable;
  }
  if (!room || std::memcmp(head, kFramesMagic, sizeof kFramesMagic) != 0) {
    error = Say(tail, " unexpected bytes after the end of the project data at offset ", at);
    return ParseEnd::kUnsound;
  }
  const uint32_t version = static_cast<uint32_t>(I32At(head + 8));
  if (version > kFramesVersion)
    return unsound("version ", version, " is newer than this program reads (", kFramesVersion, ")");
  if (version != kFramesVersion) return unsound("unknown version ", version);
  const uint64_t length = U64At(head + 12);
  const uint64_t between = tail - kFramesHeadBytes - kFramesCrcBytes;
  if (length != between)
    return unsound("its length ", length, " does not fit the file (", between,
                   " bytes between its head and its CRC-32)");
  const size_t m = data.objects.size();
  const uint64_t table_bytes = 4 + kFramesEntryBytes * uint64_t(m);
  if (length < table_bytes)
    return unsound("its length ", length, " is too short for the table of ", m, " objects (",
                   table_bytes, " bytes)");
  block.at = at;
  block.head_table.assign(head, head + sizeof head);
  block.head_table.resize(kFramesHeadBytes + table_bytes);
  if (!in.PeekAt(at + kFramesHeadBytes, block.head_table.data() + kFramesHeadBytes, table_bytes)) {
    error = in.io_error();
    return ParseEnd::kUnreadable;
  }
  const uint8_t* table = block.head_table.data() + kFramesHeadBytes;
  const int32_t count = I32At(table);
  if (count != static_cast<int32_t>(m))
    return unsound("its table is for ", count, " objects, the file has ", m);
  uint64_t expected = table_bytes;
  block.entries.resize(m);
  for (size_t o = 0; o < m; ++o) {
    const uint8_t* b = table + 4 + kFramesEntryBytes * o;
    FramesEntry& e = block.entries[o];
    e.frame_count = I32At(b);
    e.current_frame = I32At(b + 4);
    e.animation_rate = I32At(b + 8);
    std::memcpy(e.defined.data(), b + 12, kDefinedBitsBytes);
    ProjectFileData::Object& obj = data.objects[o];
    if (e.frame_count < 0 || e.frame_count > kMaxFrames)
      return unsound("object ", o, " has ", e.frame_count, " frames (0 … ", kMaxFrames, ")");
    if (e.current_frame < 0 || e.current_frame >= std::max(e.frame_count, 1))
      return unsound("object ", o, " has current frame ", e.current_frame, " of ", e.frame_count, " frames");
    if (e.animation_rate < kMinAnimationRate || e.animation_rate > kMaxAnimationRate)
      return unsound("object ", o, " has the animation rate ", e.animation_rate, " (", kMinAnimationRate,
                     " … ", kMaxAnimationRate, " frames per second)");
    for (int f = 0; f < kMaxFrames; ++f) {
      if (!e.Defined(f)) continue;
      if (f >= e.frame_count)
        return unsound("object ", o, " frame ", f, " is marked defined, the object has ", e.frame_count,
                       " frames");
      if (obj.vertex_count == 0)
        return unsound("object ", o, " frame ", f, " is marked defined, the object has no vertices");
    }
    expected += e.DataBytes(obj.vertex_count);
  }
  if (expected != length)
    return unsound("its length ", length, " does not match its table (", expected, " bytes)");
  data.frames_block = true;
  for (size_t o = 0; o < m; ++o) {
    const FramesEntry& e = block.entries[o];
    ProjectFileData::Object& obj = data.objects[o];
    obj.frame_count = e.frame_count;
    obj.current_frame = e.current_frame;
    obj.animation_rate = e.animation_rate;
    obj.classic_frame = -1;
    for (int f = e.frame_count - 1; f >= 0; --f)
      if (e.Defined(f)) obj.classic_frame = f;
    obj.frames.resize(static_cast<size_t>(e.frame_count));
  }
  return ParseEnd::kSound;
}

// Reads the frames block that LookAtFramesBlock found, from `in` at its start: the vertex blocks
// of every defined frame but the classic one go into data's frames; the CRC-32 must match.
template <typename Source>
ParseEnd ReadFramesBlock(Source& in, const FramesBlockStart& block, ProjectFileData& data,
                         std::string& error) {
  std::vector<uint8_t> again(block.head_table.size());
  CrcSource<Source> contents(in);
  if (!in.Read(again.data(), kFramesHeadBytes) ||
      !contents.Read(again.data() + kFramesHeadBytes, again.size() - kFramesHeadBytes)) {
    error = in.io_error();
    return ParseEnd::kUnreadable;
  }
  if (again != block.head_table) {
    error = Say("frames block at offset ", block.at, " changed while the file was read");
    return ParseEnd::kUnsound;
  }
  for (size_t o = 0; o < data.objects.size(); ++o) {
    ProjectFileData::Object& obj = data.objects[o];
    for (int f = 0; f < obj.frame_count; ++f) {
      if (!block.entries[o].Defined(f) || f == obj.classic_frame) continue;
      obj.frames[f] = MakeVertexBlock(obj.vertex_count);
      if (!ReadWords(contents, obj.frames[f].data(), 3 * obj.frames[f].size())) {
        error = in.io_error();
        return ParseEnd::kUnreadable;
      }
    }
  }
  uint8_t stored[kFramesCrcBytes];
  if (!in.Read(stored, sizeof stored)) {
    error = in.io_error();
    return ParseEnd::kUnreadable;
  }
  const uint32_t crc = static_cast<uint32_t>(I32At(stored));
  if (crc != contents.crc()) {
    error = Say("frames block at offset ", block.at, " is damaged: its CRC-32 is ", Hex32(crc),
                ", its contents give ", Hex32(contents.crc()));
    return ParseEnd::kUnsound;
  }
  return ParseEnd::kSound;
}

// Parses and checks the file from `in` into `data`, reading each block straight into its place.
template <typename Source>
ParseEnd ParseProject(Source& in, ProjectFileData& data, std::string& error) {
  data = ProjectFileData{};
  const auto unreadable = [&] {
    error = in.io_error();
    return ParseEnd::kUnreadable;
  };
  uint8_t header[kHeaderBytes];
  const size_t head = static_cast<size_t>(std::min<uint64_t>(in.size(), kHeaderBytes));
  if (!in.Read(header, head)) return unreadable();
  if (head < 11 || std::memcmp(header, kProjectMagic, 11) != 0) {
    error = "not a project file (it does not start with \"KYR File V1\")";
    return ParseEnd::kUnsound;
  }
  if (head < static_cast<size_t>(kHeaderBytes)) {
    error = Say("truncated header: ", head, " of ", kHeaderBytes, " bytes");
    return ParseEnd::kUnsound;
  }
  data.name = ReadName(header + 20, kProjectNameFieldChars);
  const int32_t m = I32At(header + 40);
  const int32_t t = I32At(header + 44);
  if (m < 0 || m > kMaxObjects) {
    error = Say("object count ", m, " is outside 0 … ", kMaxObjects);
    return ParseEnd::kUnsound;
  }
  if (t < 0 || t > kMaxTextures) {
    error = Say("texture count ", t, " is outside 0 … ", kMaxTextures);
    return ParseEnd::kUnsound;
  }

  uint8_t record[kRecordBytes];
  // The next record, of object or texture i, into `record`; kSound when it was read.
  const auto read_record = [&](const char* what, int i) {
    const uint64_t at = in.offset();
    if (in.remaining() < sizeof record) {
      error = Say("truncated at offset ", at, " (record of ", what, " ", i, ")");
      return ParseEnd::kUnsound;
    }
    return in.Read(record, sizeof record) ? ParseEnd::kSound : unreadable();
  };
  data.objects.resize(m);
  for (int o = 0; o < m; ++o) {
    if (const ParseEnd end = read_record("object", o); end != ParseEnd::kSound) return end;
    ProjectFileData::Object& obj = data.objects[o];
    obj.frames_in_record = I32At(record);
    obj.face_count = I32At(record + 4);
    obj.vertex_count = I32At(record + 8);
    obj.name = ReadName(record + 12, 20);
    if (obj.vertex_count < 0 || obj.vertex_count > kMaxVertices) {
      error = Say("object ", o, " has ", obj.vertex_count, " vertices (at most ", kMaxVertices, ")");
      return ParseEnd::kUnsound;
    }
    if (obj.face_count < 0 || obj.face_count > kMaxFaces) {
      error = Say("object ", o, " has ", obj.face_count, " faces (at most ", kMaxFaces, ")");
      return ParseEnd::kUnsound;
    }
  }
  data.textures.resize(t);
  for (int i = 0; i < t; ++i) {
    if (const ParseEnd end = read_record("texture", i); end != ParseEnd::kSound) return end;
    ProjectFileData::Texture& tex = data.textures[i];
    tex.kind = I32At(record);
    tex.width = I32At(record + 4);
    tex.height = I32At(record + 8);
    tex.name = ReadName(record + 12, 20);
    if (tex.kind < kTextureEmpty || tex.kind > kTextureMasked) {
      error = Say("texture ", i, " has kind ", tex.kind, " (0, 1 or 2 expected)");
      return ParseEnd::kUnsound;
    }
    if (tex.width < 0 || tex.width > kMaxTextureSize || tex.height < 0 ||
        tex.height > kMaxTextureSize) {
      error = Say("texture ", i, " is ", tex.width, " by ", tex.height, " pixels (at most ",
                  kMaxTextureSize, " by ", kMaxTextureSize, ")");
      return ParseEnd::kUnsound;
    }
    if (tex.kind == kTextureEmpty && (tex.width != 0 || tex.height != 0)) {
      error = Say("texture ", i, " is empty (kind 0) but claims ", tex.width, " by ", tex.height,
                  " pixels");
      return ParseEnd::kUnsound;
    }
  }

  // Where the classic part ends; a frames block after it is looked at before any block is read.
  uint64_t classic_end = in.offset();
  for (const ProjectFileData::Object& obj : data.objects)
    classic_end += 12 * uint64_t(obj.vertex_count) + 60 * uint64_t(obj.face_count);
  for (const ProjectFileData::Texture& tex : data.textures)
    classic_end += uint64_t(tex.width) * uint64_t(tex.height) * (tex.kind == kTextureMasked ? 4 : 3);
  FramesBlockStart frames;
  if (in.size() > classic_end) {
    if (const ParseEnd end = LookAtFramesBlock(in, classic_end, data, frames, error); end != ParseEnd::kSound)
      return end;
  }

  for (int o = 0; o < m; ++o) {
    ProjectFileData::Object& obj = data.objects[o];
    const uint64_t at = in.offset();
    const size_t triples = 2 * static_cast<size_t>(obj.vertex_count);
    if (in.remaining() < 6 * triples) {
      error = Say("truncated at offset ", at, " (vertex data of object ", o, ")");
      return ParseEnd::kUnsound;
    }
    obj.vertices = MakeVertexBlock(obj.vertex_count);
    if (!ReadWords(in, obj.vertices.data(), 3 * triples)) return unreadable();
  }
  for (int o = 0; o < m; ++o) {
    ProjectFileData::Object& obj = data.objects[o];
    const uint64_t at = in.offset();
    if (in.remaining() < 60 * static_cast<size_t>(obj.face_count)) {
      error = Say("truncated at offset ", at, " (face data of object ", o, ")");
      return ParseEnd::kUnsound;
    }
    obj.faces = MakeFaceArray(obj.face_count);
    if (!ReadWords(in, obj.faces.data(), kFaceWords * static_cast<size_t>(obj.face_count)))
      return unreadable();
    for (int i = 0; i < obj.face_count; ++i)
      for (int c = 0; c < 3; ++c) {
        const int v = obj.faces[i].corner(c);
        if (v < 0 || v >= obj.vertex_count) {
          error = Say("object ", o, " face ", i, " uses vertex ", v, ", the object has ",
                      obj.vertex_count);
          return ParseEnd::kUnsound;
        }
      }
  }
  for (int i = 0; i < t; ++i) {
    ProjectFileData::Texture& tex = data.textures[i];
    const uint64_t at = in.offset();
    const size_t texels = static_cast<size_t>(tex.width) * tex.height;
    if (in.remaining() < 3 * texels) {
      error = Say("truncated at offset ", at, " (pixels of texture ", i, ")");
      return ParseEnd::kUnsound;
    }
    tex.pixels.resize(3 * texels);
    if (!in.Read(tex.pixels.data(), tex.pixels.size())) return unreadable();
    if (tex.kind == kTextureMasked) {
      const uint64_t mat = in.offset();
      if (in.remaining() < texels) {
        error = Say("truncated at offset ", mat, " (mask of texture ", i, ")");
        return ParseEnd::kUnsound;
      }
      tex.mask.resize(texels);
      if (!in.Read(tex.mask.data(), tex.mask.size())) return unreadable();
    }
  }
  if (data.frames_block) {
    if (const ParseEnd end = ReadFramesBlock(in, frames, data, error); end != ParseEnd::kSound) return end;
  }
  if (in.remaining() != 0) {
    error = Say(in.remaining(), " unexpected bytes after the end of the project data at offset ",
                in.offset());
    return ParseEnd::kUnsound;
  }
  return ParseEnd::kSound;
}

}  // namespace

std::vector<uint8_t> SerializeProject(const mapping_lib& maps, const object_lib& objects,
                                      const ProgressFn& progress) {
  // The exact size, so that the bytes are one block of the file's size, never copied to grow.
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(ProjectFileSize(maps, objects)));
  VectorSink sink{out};
  WriteProject(sink, maps, objects, progress);
  return out;
}

uint64_t FramesBlockBytes(const object_lib& objects) {
  if (!NeedsFramesBlock(objects)) return 0;
  return kFramesHeadBytes + FramesContentsBytes(objects) + kFramesCrcBytes;
}

bool WriteProjectFile(const std::string& path, const mapping_lib& maps, const object_lib& objects,
                      std::string& error, const ProgressFn& progress) {
  AtomicFileWriter file;
  if (!file.Open(path, error)) return false;
  FileSink sink{file};
  WriteProject(sink, maps, objects, progress);
  return file.Commit(error);
}

bool ParseProjectFile(const std::vector<uint8_t>& bytes, ProjectFileData& data, std::string& error) {
  MemorySource in(bytes);
  return ParseProject(in, data, error) == ParseEnd::kSound;
}

void ApplyProjectFile(ProjectFileData&& data, mapping_lib& maps, object_lib& objects) {
  for (int o = 0; o < kMaxObjects; ++o) ClearObjectSlot(objects, o);
  objects.object_count = static_cast<int32_t>(data.objects.size());
  objects.current_object = 0;
  objects.project_name = std::move(data.name);
  for (size_t o = 0; o < data.objects.size(); ++o) {
    ProjectFileData::Object& obj = data.objects[o];
    // Without a frames block the file carries one frame whatever its record says.
    objects.frame_count[o] = obj.frame_count;
    objects.current_frame[o] = obj.current_frame;
    objects.animation_rate[o] = obj.animation_rate;
    objects.vertex_count[o] = obj.vertex_count;
    objects.face_count[o] = obj.face_count;
    objects.object_name[o] = std::move(obj.name);
    for (size_t f = 0; f < obj.frames.size() && f < size_t(kMaxFrames); ++f)
      objects.vertex_block[o][f] = std::move(obj.frames[f]);
    if (obj.classic_frame >= 0 && obj.classic_frame < kMaxFrames)
      objects.vertex_block[o][obj.classic_frame] = std::move(obj.vertices);
    objects.face_array[o] = std::move(obj.faces);
  }
  for (int i = 0; i < kMaxTextures; ++i) ClearTextureSlot(maps, i);
  maps.texture_count = static_cast<int32_t>(data.textures.size());
  maps.current_texture = 0;
  for (size_t i = 0; i < data.textures.size(); ++i) {
    ProjectFileData::Texture& tex = data.textures[i];
    maps.texture_kind[i] = tex.kind;
    maps.texture_width[i] = tex.width;
    maps.texture_height[i] = tex.height;
    maps.texture_name[i] = std::move(tex.name);
    maps.pixel_data[i] = std::move(tex.pixels);
    maps.mask_data[i] = std::move(tex.mask);
  }
}

bool ReadProjectFile(const std::string& path, mapping_lib& maps, object_lib& objects,
                     std::string& error) {
  FileReader file;
  if (!file.Open(path, error, kMaxProjectBytes + 1)) return false;
  FileSource in(file);
  ProjectFileData data;
  switch (ParseProject(in, data, error)) {
    case ParseEnd::kSound:
      break;
    case ParseEnd::kUnsound:
      error = Say(path, ": ", error);
      return false;
    case ParseEnd::kUnreadable:
      return false;  // the error names the file already
  }
  ApplyProjectFile(std::move(data), maps, objects);
  return true;
}

}  // namespace kyr
