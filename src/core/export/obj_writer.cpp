#include "export/obj_writer.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <unordered_map>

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
    text_ += std::to_string(v);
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
    std::unordered_map<uint64_t, size_t> positions, coordinates, normals;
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
  size_t Index(std::unordered_map<uint64_t, size_t>& known, uint64_t key, size_t& count, WriteLine write) {
    auto found = known.find(key);
    if (found != known.end()) return found->second;
    write();
    known.emplace(key, ++count);
    return count;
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
