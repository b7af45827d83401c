#include "project/project_file.h"

#include <algorithm>
#include <cstring>

#include "io/byte_cursor.h"
#include "io/file_io.h"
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

void WriteTriples(ByteWriter& w, const Vec16* v, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    w.I16(v[i].x);
    w.I16(v[i].y);
    w.I16(v[i].z);
  }
}

// The largest file the limits allow: used to refuse absurd files before reading them.
constexpr uint64_t kMaxProjectBytes =
    kHeaderBytes + uint64_t(kRecordBytes) * (kMaxObjects + kMaxTextures) +
    uint64_t(kMaxObjects) * (12 * kMaxVertices + 60 * kMaxFaces) +
    uint64_t(kMaxTextures) * kMaxTextureSize * kMaxTextureSize * 4;

}  // namespace

std::vector<uint8_t> SerializeProject(const mapping_lib& maps, const object_lib& objects,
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

  // The exact size, so that the bytes are one block of the file's size, never copied to grow.
  uint64_t size = kHeaderBytes + uint64_t(kRecordBytes) * (uint64_t(std::max(m, 0)) + uint64_t(std::max(t, 0)));
  for (int o = 0; o < m; ++o)
    size += 12 * uint64_t(std::max(objects.vertex_count[o], 0)) + 60 * uint64_t(std::max(objects.face_count[o], 0));
  for (int i = 0; i < t; ++i) {
    const uint64_t texels = uint64_t(std::max(maps.texture_width[i], 0)) * uint64_t(std::max(maps.texture_height[i], 0));
    size += texels * (maps.texture_kind[i] == kTextureMasked ? 4 : 3);
  }
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(size));
  ByteWriter w(out);
  w.Bytes(kProjectMagic, 11);
  w.Fill(' ', 9);
  WriteName(w, objects.project_name, kProjectNameFieldChars);
  w.I32(m);
  w.I32(t);
  w.U8(1);
  w.Fill(0, 3);

  for (int o = 0; o < m; ++o) {
    w.I32(1);  // only frame 0 is stored
    w.I32(objects.face_count[o]);
    w.I32(objects.vertex_count[o]);
    WriteName(w, objects.object_name[o], kObjectNameFieldChars);
    w.U8(0);
    step();
  }
  for (int i = 0; i < t; ++i) {
    w.I32(maps.texture_kind[i]);
    w.I32(maps.texture_width[i]);
    w.I32(maps.texture_height[i]);
    WriteName(w, maps.texture_name[i], kObjectNameFieldChars);
    w.U8(0);
    step();
  }
  for (int o = 0; o < m; ++o) {
    const size_t triples = 2 * static_cast<size_t>(objects.vertex_count[o]);
    // Frame 0's place holds the lowest defined frame when frame 0 has no geometry.
    const VertexBlock& block = objects.vertex_block[o][StoredFrame(objects, o)];
    const size_t have = std::min(block.size(), triples);
    WriteTriples(w, block.data(), have);
    w.Fill(0, 6 * (triples - have));
    step();
  }
  for (int o = 0; o < m; ++o) {
    const size_t f = static_cast<size_t>(objects.face_count[o]);
    const FaceArray& faces = objects.face_array[o];
    const size_t have = std::min(faces.size(), f);
    for (size_t i = 0; i < have; ++i)
      for (int k = 0; k < kFaceWords; ++k) w.I16(faces[i][k]);
    w.Fill(0, 60 * (f - have));
    step();
  }
  for (int i = 0; i < t; ++i) {
    const size_t texels = static_cast<size_t>(maps.texture_width[i]) * maps.texture_height[i];
    const std::vector<uint8_t>& px = maps.pixel_data[i];
    const size_t have = std::min(px.size(), 3 * texels);
    w.Bytes(px.data(), have);
    w.Fill(0, 3 * texels - have);
    if (maps.texture_kind[i] == kTextureMasked) {
      const std::vector<uint8_t>& mk = maps.mask_data[i];
      const size_t mhave = std::min(mk.size(), texels);
      w.Bytes(mk.data(), mhave);
      w.Fill(0, texels - mhave);
    }
    step();
  }
  return out;
}

bool WriteProjectFile(const std::string& path, const mapping_lib& maps, const object_lib& objects,
                      std::string& error, const ProgressFn& progress) {
  return WriteFileAtomically(path, SerializeProject(maps, objects, progress), error);
}

bool ParseProjectFile(const std::vector<uint8_t>& bytes, ProjectFileData& data, std::string& error) {
  data = ProjectFileData{};
  ByteCursor in(bytes);
  if (bytes.size() < 11 || std::memcmp(bytes.data(), kProjectMagic, 11) != 0) {
    error = "not a project file (it does not start with \"KYR File V1\")";
    return false;
  }
  if (bytes.size() < static_cast<size_t>(kHeaderBytes)) {
    error = Say("truncated header: ", bytes.size(), " of ", kHeaderBytes, " bytes");
    return false;
  }
  in.Skip(20);
  data.name = ReadName(in.Here(), kProjectNameFieldChars);
  in.Skip(kProjectNameFieldChars);
  const int32_t m = in.I32();
  const int32_t t = in.I32();
  in.Skip(4);
  if (m < 0 || m > kMaxObjects) {
    error = Say("object count ", m, " is outside 0 … ", kMaxObjects);
    return false;
  }
  if (t < 0 || t > kMaxTextures) {
    error = Say("texture count ", t, " is outside 0 … ", kMaxTextures);
    return false;
  }

  data.objects.resize(m);
  for (int o = 0; o < m; ++o) {
    const size_t at = in.offset();
    ProjectFileData::Object& obj = data.objects[o];
    obj.frames_in_record = in.I32();
    obj.face_count = in.I32();
    obj.vertex_count = in.I32();
    if (in.Need(20)) obj.name = ReadName(in.Here(), 20);
    in.Skip(20);
    if (in.failed()) {
      error = Say("truncated at offset ", at, " (record of object ", o, ")");
      return false;
    }
    if (obj.vertex_count < 0 || obj.vertex_count > kMaxVertices) {
      error = Say("object ", o, " has ", obj.vertex_count, " vertices (at most ", kMaxVertices, ")");
      return false;
    }
    if (obj.face_count < 0 || obj.face_count > kMaxFaces) {
      error = Say("object ", o, " has ", obj.face_count, " faces (at most ", kMaxFaces, ")");
      return false;
    }
  }
  data.textures.resize(t);
  for (int i = 0; i < t; ++i) {
    const size_t at = in.offset();
    ProjectFileData::Texture& tex = data.textures[i];
    tex.kind = in.I32();
    tex.width = in.I32();
    tex.height = in.I32();
    if (in.Need(20)) tex.name = ReadName(in.Here(), 20);
    in.Skip(20);
    if (in.failed()) {
      error = Say("truncated at offset ", at, " (record of texture ", i, ")");
      return false;
    }
    if (tex.kind < kTextureEmpty || tex.kind > kTextureMasked) {
      error = Say("texture ", i, " has kind ", tex.kind, " (0, 1 or 2 expected)");
      return false;
    }
    if (tex.width < 0 || tex.width > kMaxTextureSize || tex.height < 0 ||
        tex.height > kMaxTextureSize) {
      error = Say("texture ", i, " is ", tex.width, " by ", tex.height, " pixels (at most ",
                  kMaxTextureSize, " by ", kMaxTextureSize, ")");
      return false;
    }
    if (tex.kind == kTextureEmpty && (tex.width != 0 || tex.height != 0)) {
      error = Say("texture ", i, " is empty (kind 0) but claims ", tex.width, " by ", tex.height,
                  " pixels");
      return false;
    }
  }

  for (int o = 0; o < m; ++o) {
    ProjectFileData::Object& obj = data.objects[o];
    const size_t at = in.offset();
    const size_t triples = 2 * static_cast<size_t>(obj.vertex_count);
    if (!in.Need(6 * triples)) {
      error = Say("truncated at offset ", at, " (vertex data of object ", o, ")");
      return false;
    }
    obj.vertices = MakeVertexBlock(obj.vertex_count);
    for (size_t i = 0; i < triples; ++i) {
      obj.vertices[i].x = in.I16();
      obj.vertices[i].y = in.I16();
      obj.vertices[i].z = in.I16();
    }
  }
  for (int o = 0; o < m; ++o) {
    ProjectFileData::Object& obj = data.objects[o];
    const size_t at = in.offset();
    if (!in.Need(60 * static_cast<size_t>(obj.face_count))) {
      error = Say("truncated at offset ", at, " (face data of object ", o, ")");
      return false;
    }
    obj.faces = MakeFaceArray(obj.face_count);
    for (int i = 0; i < obj.face_count; ++i) {
      Face& face = obj.faces[i];
      for (int k = 0; k < kFaceWords; ++k) face[k] = in.I16();
      for (int c = 0; c < 3; ++c) {
        const int v = face.corner(c);
        if (v < 0 || v >= obj.vertex_count) {
          error = Say("object ", o, " face ", i, " uses vertex ", v, ", the object has ",
                      obj.vertex_count);
          return false;
        }
      }
    }
  }
  for (int i = 0; i < t; ++i) {
    ProjectFileData::Texture& tex = data.textures[i];
    const size_t at = in.offset();
    const size_t texels = static_cast<size_t>(tex.width) * tex.height;
    tex.pixels.resize(3 * texels);
    if (!in.Bytes(tex.pixels.data(), tex.pixels.size())) {
      error = Say("truncated at offset ", at, " (pixels of texture ", i, ")");
      return false;
    }
    if (tex.kind == kTextureMasked) {
      const size_t mat = in.offset();
      tex.mask.resize(texels);
      if (!in.Bytes(tex.mask.data(), tex.mask.size())) {
        error = Say("truncated at offset ", mat, " (mask of texture ", i, ")");
        return false;
      }
    }
  }
  if (in.remaining() != 0) {
    error = Say(in.remaining(), " unexpected bytes after the end of the project data at offset ",
                in.offset());
    return false;
  }
  return true;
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
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes, error, kMaxProjectBytes + 1)) return false;
  ProjectFileData data;
  if (!ParseProjectFile(bytes, data, error)) {
    error = Say(path, ": ", error);
    return false;
  }
  ApplyProjectFile(std::move(data), maps, objects);
  return true;
}

}  // namespace kyr
