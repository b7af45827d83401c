#include "export/obj_writer.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "export/export_files.h"
#include "io/file_stream.h"
#include "io/message.h"

namespace kyr {
namespace {

// Text gathered and handed to the file in pieces, so a large OBJ is never held whole.
class TextOut {
 public:
  explicit TextOut(AtomicFileWriter& file) : file_(file) {}
  ~TextOut() { Flush(); }
  TextOut& operator<<(const char* s) {
    text_ += s;
    return Check();
  }
  TextOut& operator<<(const std::string& s) {
    text_ += s;
    return Check();
  }
  TextOut& operator<<(char c) {
    text_ += c;
    return Check();
  }
  TextOut& operator<<(size_t v) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    text_.append(buffer, end);
    return *this;
  }
  // The shortest text that reads back as the same float, whatever the locale.
  TextOut& operator<<(float v) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    text_.append(buffer, end);
    return *this;
  }
  void Flush() {
    file_.Write(text_.data(), text_.size());
    text_.clear();
  }

 private:
  TextOut& Check() {
    if (text_.size() > (1u << 20)) Flush();
    return *this;
  }
  AtomicFileWriter& file_;
  std::string text_;
};

std::string FramePath(const std::string& path, int frame) {
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, "_f%03d.obj", frame);
  return SiblingPath(path, suffix);
}

// The frame of `mesh` shown at frame number `number` of an export of all frames.
int PoseAt(const ExportMesh& mesh, int number) {
  int pose = mesh.frames[0];
  for (int f : mesh.frames)
    if (f <= number) pose = f;
  return pose;
}

// The line numbers of an object's v, vt or vn lines by their keys: open addressing in one block,
// as the keys of one object are few (at most a few times its corners) and looked up once per corner.
class LineNumbers {
 public:
  explicit LineNumbers(size_t expected) {
    size_t size = 16;
    while (size < 2 * expected) size *= 2;
    Size(size);
  }
  // The number stored for `key`, or 0 when there is none yet (numbers start at 1).
  size_t& operator[](uint64_t key) {
    if (2 * (used_ + 1) > slots_.size()) Grow();
    size_t i = Start(key);
    while (slots_[i].number != 0 && slots_[i].key != key) i = (i + 1) & (slots_.size() - 1);
    if (slots_[i].number == 0) {
      slots_[i].key = key;
      ++used_;
    }
    return slots_[i].number;
  }

 private:
  struct Slot {
    uint64_t key = 0;
    size_t number = 0;
  };
  // The top bits of the key times 2^64 / φ: every bit of the key counts.
  size_t Start(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_); }
  void Size(size_t size) {
    slots_.assign(size, Slot{});
    shift_ = 64;
    while (size > 1) size /= 2, --shift_;
  }
  void Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    Size(old.size() * 2);
    for (const Slot& s : old)
      if (s.number != 0) {
        size_t i = Start(s.key);
        while (slots_[i].number != 0) i = (i + 1) & (slots_.size() - 1);
        slots_[i] = s;
      }
  }
  std::vector<Slot> slots_;  // a power of two of them
  int shift_ = 64;           // 64 − log2 of their count
  size_t used_ = 0;
};

uint64_t FloatBits(float a, float b) {
  uint32_t x, y;
  std::memcpy(&x, &a, 4);
  std::memcpy(&y, &b, 4);
  return uint64_t{x} << 32 | y;
}

class ObjFile {
 public:
  ObjFile(const ExportScene& scene, const object_lib& objects, const mapping_lib& maps, TextOut& out)
      : scene_(scene), objects_(objects), maps_(maps), out_(out) {
    for (const ExportMaterial& m : scene.materials) colours_ = colours_ || !IsTextured(m.look);
  }

  // One object in its frame `frame`; returns the triangles written.
  size_t Object(const ExportMesh& mesh, int frame) {
    const int n = objects_.vertex_count[mesh.object];
    const VertexBlock& block = *FrameBlock(objects_, mesh.object, frame);
    const Face* faces = objects_.face_array[mesh.object].data();
    size_t corners = 0;
    for (const ExportPrimitive& p : mesh.primitives) corners += p.corners.size();
    LineNumbers positions(corners), coordinates(corners), normals(static_cast<size_t>(n));
    out_ << "o " << mesh.name << '\n';
    size_t triangles = 0;
    for (const ExportPrimitive& p : mesh.primitives) {
      const ExportMaterial& material = scene_.materials[p.material];
      const bool textured = IsTextured(material.look);
      std::vector<std::array<size_t, 3>> refs(p.corners.size());
      for (size_t i = 0; i < p.corners.size(); ++i) {
        const ExportCorner& c = p.corners[i];
        const uint8_t white[3] = {255, 255, 255};
        const uint8_t* rgb = textured ? white : c.rgb;
        const uint64_t v_key = uint64_t{c.vertex} << 24 | uint64_t{rgb[0]} << 16 | uint64_t{rgb[1]} << 8 | rgb[2];
        refs[i][0] = Index(positions, v_key, v_count_, [&] {
          const std::array<float, 3> at = ExportPosition(block[c.vertex], scene_.scale);
          out_ << "v " << at[0] << ' ' << at[1] << ' ' << at[2];
          if (colours_) out_ << ' ' << rgb[0] / 255.0f << ' ' << rgb[1] / 255.0f << ' ' << rgb[2] / 255.0f;
          out_ << '\n';
        });
        if (textured) {
          const std::array<float, 2> uv =
              TexelCentre(c.u, c.v, maps_.texture_width[material.slot], maps_.texture_height[material.slot]);
          const float up = 1.0f - uv[1];
          refs[i][1] = Index(coordinates, FloatBits(uv[0], up), vt_count_,
                             [&] { out_ << "vt " << uv[0] << ' ' << up << '\n'; });
        }
        const uint64_t n_key = uint64_t{c.vertex} << 16 | static_cast<uint16_t>(c.normal_face);
        refs[i][2] = Index(normals, n_key, vn_count_, [&] {
          const std::array<float, 3> normal = ExportNormal(c, faces, block, n);
          out_ << "vn " << normal[0] << ' ' << normal[1] << ' ' << normal[2] << '\n';
        });
      }
      out_ << "usemtl " << material.name << '\n';
      for (size_t t = 0; t + 2 < p.indices.size(); t += 3) {
        out_ << 'f';
        for (int k = 0; k < 3; ++k) {
          const std::array<size_t, 3>& r = refs[p.indices[t + k]];
          out_ << ' ' << r[0] << '/';
          if (textured) out_ << r[1];
          out_ << '/' << r[2];
        }
        out_ << '\n';
        ++triangles;
      }
    }
    return triangles;
  }

 private:
  // The 1-based number of the line `key` names, writing the line first when it is new.
  template <typename WriteLine>
  size_t Index(LineNumbers& known, uint64_t key, size_t& count, WriteLine write) {
    size_t& number = known[key];
    if (number == 0) {
      write();
      number = ++count;
    }
    return number;
  }

  const ExportScene& scene_;
  const object_lib& objects_;
  const mapping_lib& maps_;
  TextOut& out_;
  bool colours_ = false;
  size_t v_count_ = 0, vt_count_ = 0, vn_count_ = 0;
};

std::vector<uint8_t> MtlText(const std::string& path, const ExportScene& scene) {
  std::string text = "# KYR editor: materials\n";
  for (const ExportMaterial& m : scene.materials) {
    text += "\nnewmtl " + m.name + "\nillum 0\nKa 0 0 0\nKd 1 1 1\nKs 0 0 0\n";
    if (IsBlended(m.look)) text += "d 0.5\n";
    if (IsTextured(m.look)) {
      const std::string png = FileNameOf(TexturePath(path, m.slot));
      text += "map_Kd " + png + "\n";
      if (m.look == Look::kTextureMask) text += "map_d " + png + "\n";
    }
  }
  return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace

bool WriteObj(const std::string& path, bool all_frames, const ExportScene& scene, const object_lib& objects,
              const mapping_lib& maps, SlotPngs& pngs, ExportResult& result, std::string& error,
              const ExportProgressFn& progress) {
  std::string reason;
  if (!pngs.Wait(reason)) {
    error = Say(path, ": ", reason);
    return false;
  }
  ExportFiles files;
  for (size_t i = 0; i < scene.slots.size(); ++i)
    if (!files.Add(TexturePath(path, scene.slots[i]), pngs[i], error)) return false;
  const std::string mtl = SiblingPath(path, ".mtl");
  if (!files.Add(mtl, MtlText(path, scene), error)) return false;

  // The files: one with each mesh's own pose, or one per frame number.
  std::vector<int> numbers;
  if (all_frames) {
    for (const ExportMesh& mesh : scene.meshes) numbers.insert(numbers.end(), mesh.frames.begin(), mesh.frames.end());
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  } else {
    numbers.push_back(-1);
  }
  const int steps = static_cast<int>(numbers.size() * scene.meshes.size());
  int done = 0;
  result.triangles = 0;
  for (int number : numbers) {
    const std::string file = number < 0 ? path : FramePath(path, number);
    AtomicFileWriter* writer = files.Open(file, error);
    if (!writer) return false;
    int64_t triangles = 0;
    {
      TextOut out(*writer);
      out << "# KYR editor: " << std::to_string(scene.meshes.size()) << " objects, "
          << (number < 0 ? std::string("their current frames") : Say("frame ", number)) << '\n';
      out << "mtllib " << FileNameOf(mtl) << '\n';
      ObjFile obj(scene, objects, maps, out);
      for (const ExportMesh& mesh : scene.meshes) {
        triangles += static_cast<int64_t>(obj.Object(mesh, number < 0 ? mesh.frames[0] : PoseAt(mesh, number)));
        if (progress) progress(++done, steps);
      }
    }
    result.triangles = triangles;
  }
  return files.Commit(result, error);
}

}  // namespace kyr
