#include "project/project_file.h"

#include <algorithm>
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

// The largest file the limits allow: used to refuse absurd files before reading them.
constexpr uint64_t kMaxProjectBytes =
    kHeaderBytes + uint64_t(kRecordBytes) * (kMaxObjects + kMaxTextures) +
    uint64_t(kMaxObjects) * (12 * kMaxVertices + 60 * kMaxFaces) +
    uint64_t(kMaxTextures) * kMaxTextureSize * kMaxTextureSize * 4;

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
  return size;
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

// The file, piece by piece in file order, into `out`; progress after each record and block.
template <typename Sink>
void WriteProject(Sink& out, const mapping_lib& maps, const object_lib& objects,
                  const ProgressFn& progress) {
  const int m = objects.object_count;
  const int t = maps.texture_count;
  const int maximum = 3 * m + 2 * t;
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
    const size_t triples = 2 * static_cast<size_t>(objects.vertex_count[o]);
    // Frame 0's place holds the lowest defined frame when frame 0 has no geometry.
    const VertexBlock& block = objects.vertex_block[o][StoredFrame(objects, o)];
    const size_t have = std::min(block.size(), triples);
    WriteWords(out, block.data(), 3 * have);
    out.Fill(0, 6 * (triples - have));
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
  const std::string& io_error() const { return file_.error(); }

 private:
  FileReader& file_;
  uint64_t offset_ = 0;
  uint8_t buffer_[1 << 14];
  size_t at_ = 0, end_ = 0;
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
    // The file carries one frame whatever its record says.
    objects.frame_count[o] = 1;
    objects.current_frame[o] = 0;
    objects.vertex_count[o] = obj.vertex_count;
    objects.face_count[o] = obj.face_count;
    objects.object_name[o] = std::move(obj.name);
    objects.vertex_block[o][0] = std::move(obj.vertices);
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
