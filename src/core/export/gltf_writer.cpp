#include "export/gltf_writer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "export/export_files.h"
#include "io/file_stream.h"
#include "io/message.h"

namespace kyr {
namespace {

using nlohmann::json;

// glTF's numbers for component types, buffer targets and sampler settings.
constexpr int kUnsignedShort = 5123;
constexpr int kFloat = 5126;
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;
constexpr int kNearest = 9728;
constexpr int kRepeat = 10497;

constexpr uint32_t kGlbMagic = 0x46546C67;  // "glTF"
constexpr uint32_t kJsonChunk = 0x4E4F534A;  // "JSON"
constexpr uint32_t kBinChunk = 0x004E4942;   // "BIN\0"
constexpr uint64_t kGlbHeaderBytes = 12;
constexpr uint64_t kChunkHeaderBytes = 8;

uint64_t Padded(uint64_t n) { return (n + 3) & ~uint64_t{3}; }

// The binary buffer, laid out by a first walk over the scene and written by a second: each walk
// adds the same pieces in the same order. The first builds the JSON and measures, the second
// writes the pieces' bytes (each padded to 4 bytes) to `out`.
class Buffer {
 public:
  explicit Buffer(json& doc) : doc_(doc) {}

  void StartWriting(AtomicFileWriter* out) {
    out_ = out;
    offset_ = 0;
  }
  bool writing() const { return out_ != nullptr; }
  uint64_t size() const { return offset_; }

  // One buffer view holding `bytes`; returns its index.
  int View(const std::vector<uint8_t>& bytes, int target) {
    const int index = static_cast<int>(doc_["bufferViews"].size());
    if (writing()) {
      out_->Write(bytes.data(), bytes.size());
      out_->Fill(0, Padded(bytes.size()) - bytes.size());
    } else {
      json view = {{"buffer", 0}, {"byteOffset", offset_}, {"byteLength", bytes.size()}};
      if (target) view["target"] = target;
      doc_["bufferViews"].push_back(view);
    }
    offset_ += Padded(bytes.size());
    return index;
  }

  // An accessor over a view of `bytes`: `count` elements of `type` ("VEC3") of `component`.
  // With `bounds`, its min and max (float elements of `width` components), as POSITION needs.
  int Accessor(const std::vector<uint8_t>& bytes, int component, const char* type, size_t count,
               int target, bool bounds = false, int width = 1) {
    const int view = View(bytes, target);
    if (writing()) return -1;
    json accessor = {{"bufferView", view}, {"componentType", component}, {"count", count}, {"type", type}};
    if (bounds) {
      std::vector<float> low(width, std::numeric_limits<float>::max());
      std::vector<float> high(width, std::numeric_limits<float>::lowest());
      const float* values = reinterpret_cast<const float*>(bytes.data());
      for (size_t i = 0; i < count; ++i)
        for (int k = 0; k < width; ++k) {
          low[k] = std::min(low[k], values[i * width + k]);
          high[k] = std::max(high[k], values[i * width + k]);
        }
      accessor["min"] = low;
      accessor["max"] = high;
    }
    doc_["accessors"].push_back(accessor);
    return static_cast<int>(doc_["accessors"].size()) - 1;
  }

 private:
  json& doc_;
  AtomicFileWriter* out_ = nullptr;
  uint64_t offset_ = 0;
};

template <typename T>
void PutValues(std::vector<uint8_t>& bytes, const T* values, size_t count) {
  const size_t at = bytes.size();
  bytes.resize(at + count * sizeof(T));
  std::memcpy(bytes.data() + at, values, count * sizeof(T));
}

class GltfBuilder {
 public:
  GltfBuilder(const ExportScene& scene, const object_lib& objects, const mapping_lib& maps,
              const std::vector<std::vector<uint8_t>>& pngs, bool binary, const std::string& path)
      : scene_(scene), objects_(objects), maps_(maps), pngs_(pngs), binary_(binary), path_(path) {}

  json doc;
  int steps = 0;

  // One walk over the scene (see Buffer); `progress` after each mesh and image while writing.
  void Walk(Buffer& buffer, const ExportProgressFn& progress) {
    doc = json::object();
    doc["asset"] = {{"version", "2.0"}, {"generator", "KYR editor 0.1b"}};
    doc["extensionsUsed"] = json::array({"KHR_materials_unlit"});
    doc["bufferViews"] = json::array();
    doc["accessors"] = json::array();
    int done = 0;
    steps = static_cast<int>(scene_.meshes.size() + (binary_ ? pngs_.size() : 0));
    json nodes = json::array(), meshes = json::array(), animations = json::array(), scene_nodes = json::array();
    for (const ExportMesh& mesh : scene_.meshes) {
      const int node = static_cast<int>(nodes.size());
      meshes.push_back(Mesh(buffer, mesh));
      nodes.push_back({{"name", mesh.name}, {"mesh", node}});
      scene_nodes.push_back(node);
      if (mesh.frames.size() > 1) animations.push_back(Animation(buffer, mesh, node));
      if (buffer.writing() && progress) progress(++done, steps);
    }
    json images = json::array(), textures = json::array();
    for (size_t i = 0; i < scene_.slots.size(); ++i) {
      json image = {{"name", Say("texture ", scene_.slots[i])}};
      if (binary_) {
        image["bufferView"] = buffer.View(pngs_[i], 0);
        image["mimeType"] = "image/png";
        if (buffer.writing() && progress) progress(++done, steps);
      } else {
        image["uri"] = UriOfFileName(FileNameOf(TexturePath(path_, scene_.slots[i])));
      }
      images.push_back(image);
      textures.push_back({{"sampler", 0}, {"source", static_cast<int>(i)}});
    }
    json materials = json::array();
    for (const ExportMaterial& m : scene_.materials) materials.push_back(Material(m));

    doc["scene"] = 0;
    doc["scenes"] = json::array({{{"nodes", scene_nodes}}});
    doc["nodes"] = nodes;
    doc["meshes"] = meshes;
    doc["materials"] = materials;
    if (!animations.empty()) doc["animations"] = animations;
    if (!images.empty()) {
      doc["images"] = images;
      doc["textures"] = textures;
      doc["samplers"] = json::array({{{"magFilter", kNearest}, {"minFilter", kNearest}, {"wrapS", kRepeat},
                                      {"wrapT", kRepeat}}});
    }
    json buffer_entry = {{"byteLength", std::max<uint64_t>(buffer.size(), 4)}};
    if (!binary_) buffer_entry["uri"] = UriOfFileName(FileNameOf(SiblingPath(path_, ".bin")));
    doc["buffers"] = json::array({buffer_entry});
  }

 private:
  int SlotIndex(int slot) const {
    return static_cast<int>(std::lower_bound(scene_.slots.begin(), scene_.slots.end(), slot) - scene_.slots.begin());
  }

  json Material(const ExportMaterial& m) const {
    json pbr = {{"metallicFactor", 0.0}, {"roughnessFactor", 1.0}};
    // A half transparent face is averaged 50 : 50 with what lies behind it: blending at alpha 0.5.
    pbr["baseColorFactor"] = json::array({1.0, 1.0, 1.0, IsBlended(m.look) ? 0.5 : 1.0});
    if (IsTextured(m.look)) pbr["baseColorTexture"] = {{"index", SlotIndex(m.slot)}};
    json material = {{"name", m.name},
                     {"pbrMetallicRoughness", pbr},
                     {"extensions", {{"KHR_materials_unlit", json::object()}}}};
    if (IsBlended(m.look)) material["alphaMode"] = "BLEND";
    if (m.look == Look::kTextureMask) {
      material["alphaMode"] = "MASK";
      material["alphaCutoff"] = 0.5;
    }
    return material;
  }

  // Positions and normals of the corners in frame f.
  void Geometry(const ExportMesh& mesh, const ExportPrimitive& p, int f, std::vector<float>& positions,
                std::vector<float>& normals) const {
    const int n = objects_.vertex_count[mesh.object];
    const VertexBlock& block = *FrameBlock(objects_, mesh.object, f);
    const Face* faces = objects_.face_array[mesh.object].data();
    positions.clear();
    normals.clear();
    for (const ExportCorner& c : p.corners) {
      const std::array<float, 3> at = ExportPosition(block[c.vertex], scene_.scale);
      const std::array<float, 3> normal = ExportNormal(c, faces, block, n);
      positions.insert(positions.end(), at.begin(), at.end());
      normals.insert(normals.end(), normal.begin(), normal.end());
    }
  }

  json Mesh(Buffer& buffer, const ExportMesh& mesh) {
    json primitives = json::array();
    std::vector<uint8_t> bytes;
    std::vector<float> positions, normals, target_positions, target_normals;
    for (const ExportPrimitive& p : mesh.primitives) {
      const ExportMaterial& material = scene_.materials[p.material];
      const size_t count = p.corners.size();
      json attributes;
      bytes.clear();
      PutValues(bytes, p.indices.data(), p.indices.size());
      const int indices = buffer.Accessor(bytes, kUnsignedShort, "SCALAR", p.indices.size(), kElementArrayBuffer);

      Geometry(mesh, p, mesh.frames[0], positions, normals);
      bytes.clear();
      PutValues(bytes, positions.data(), positions.size());
      attributes["POSITION"] = buffer.Accessor(bytes, kFloat, "VEC3", count, kArrayBuffer, true, 3);
      bytes.clear();
      PutValues(bytes, normals.data(), normals.size());
      attributes["NORMAL"] = buffer.Accessor(bytes, kFloat, "VEC3", count, kArrayBuffer);

      bytes.clear();
      if (IsTextured(material.look)) {
        const int w = maps_.texture_width[material.slot], h = maps_.texture_height[material.slot];
        for (const ExportCorner& c : p.corners) {
          const std::array<float, 2> uv = TexelCentre(c.u, c.v, w, h);
          PutValues(bytes, uv.data(), 2);
        }
        attributes["TEXCOORD_0"] = buffer.Accessor(bytes, kFloat, "VEC2", count, kArrayBuffer);
      } else {
        for (const ExportCorner& c : p.corners) {
          const float rgb[3] = {LinearFromSrgb(c.rgb[0]), LinearFromSrgb(c.rgb[1]), LinearFromSrgb(c.rgb[2])};
          PutValues(bytes, rgb, 3);
        }
        attributes["COLOR_0"] = buffer.Accessor(bytes, kFloat, "VEC3", count, kArrayBuffer);
      }

      json targets = json::array();
      for (size_t t = 1; t < mesh.frames.size(); ++t) {
        Geometry(mesh, p, mesh.frames[t], target_positions, target_normals);
        for (size_t i = 0; i < target_positions.size(); ++i) {
          target_positions[i] -= positions[i];
          target_normals[i] -= normals[i];
        }
        json target;
        bytes.clear();
        PutValues(bytes, target_positions.data(), target_positions.size());
        target["POSITION"] = buffer.Accessor(bytes, kFloat, "VEC3", count, kArrayBuffer, true, 3);
        bytes.clear();
        PutValues(bytes, target_normals.data(), target_normals.size());
        target["NORMAL"] = buffer.Accessor(bytes, kFloat, "VEC3", count, kArrayBuffer);
        targets.push_back(target);
      }
      json primitive = {{"attributes", attributes}, {"indices", indices}, {"material", p.material}, {"mode", 4}};
      if (!targets.empty()) primitive["targets"] = targets;
      primitives.push_back(primitive);
    }
    json out = {{"name", mesh.name}, {"primitives", primitives}};
    if (mesh.frames.size() > 1) {
      json names = json::array();
      for (size_t t = 1; t < mesh.frames.size(); ++t) names.push_back(Say("frame ", mesh.frames[t]));
      out["extras"] = {{"targetNames", names}};
    }
    return out;
  }

  // The frames in order, frame i from i / rate seconds: weights all 0 (the mesh's own pose), then
  // target i − 1 alone at 1.
  json Animation(Buffer& buffer, const ExportMesh& mesh, int node) {
    const size_t keys = mesh.frames.size(), targets = keys - 1;
    const double rate = std::clamp(mesh.rate, kMinAnimationRate, kMaxAnimationRate);
    std::vector<float> times(keys), weights(keys * targets, 0.0f);
    for (size_t i = 0; i < keys; ++i) {
      times[i] = static_cast<float>(i / rate);
      if (i > 0) weights[i * targets + (i - 1)] = 1.0f;
    }
    std::vector<uint8_t> bytes;
    PutValues(bytes, times.data(), times.size());
    const int input = buffer.Accessor(bytes, kFloat, "SCALAR", keys, 0, true, 1);
    bytes.clear();
    PutValues(bytes, weights.data(), weights.size());
    const int output = buffer.Accessor(bytes, kFloat, "SCALAR", weights.size(), 0);
    return {{"name", mesh.name},
            {"samplers", json::array({{{"input", input}, {"output", output}, {"interpolation", "STEP"}}})},
            {"channels", json::array({{{"sampler", 0}, {"target", {{"node", node}, {"path", "weights"}}}}})}};
  }

  const ExportScene& scene_;
  const object_lib& objects_;
  const mapping_lib& maps_;
  const std::vector<std::vector<uint8_t>>& pngs_;
  bool binary_;
  std::string path_;
};

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::string TooLarge(const std::string& path, uint64_t bytes) {
  return Say(path, ": too large for a .glb file (", bytes, " bytes, at most 4294967295); export fewer "
             "objects or frames, or as .gltf");
}

}  // namespace

bool WriteGltf(const std::string& path, ExportFormat format, const ExportScene& scene,
               const object_lib& objects, const mapping_lib& maps,
               const std::vector<std::vector<uint8_t>>& pngs, ExportResult& result, std::string& error,
               const ExportProgressFn& progress) {
  const bool binary = format == ExportFormat::kGlb;
  GltfBuilder builder(scene, objects, maps, pngs, binary, path);
  Buffer layout(builder.doc);
  builder.Walk(layout, nullptr);
  const uint64_t bin_bytes = std::max<uint64_t>(layout.size(), 4);
  std::string text = builder.doc.dump();
  text.append(Padded(text.size()) - text.size(), ' ');

  if (!binary) {
    for (size_t i = 0; i < scene.slots.size(); ++i)
      if (!WriteExportFile(TexturePath(path, scene.slots[i]), pngs[i], result, error)) return false;
    const std::string bin_path = SiblingPath(path, ".bin");
    AtomicFileWriter bin;
    if (!bin.Open(bin_path, error)) return false;
    json again;
    Buffer writer(again);
    writer.StartWriting(&bin);
    builder.Walk(writer, progress);
    bin.Fill(0, bin_bytes - writer.size());
    if (!bin.Commit(error)) return false;
    result.files.push_back(bin_path);
    return WriteExportFile(path, std::vector<uint8_t>(text.begin(), text.end()), result, error);
  }

  const uint64_t total = kGlbHeaderBytes + kChunkHeaderBytes + text.size() + kChunkHeaderBytes + bin_bytes;
  if (total > std::numeric_limits<uint32_t>::max()) {
    error = TooLarge(path, total);
    return false;
  }
  AtomicFileWriter glb;
  if (!glb.Open(path, error)) return false;
  std::vector<uint8_t> head;
  PutU32(head, kGlbMagic);
  PutU32(head, 2);
  PutU32(head, static_cast<uint32_t>(total));
  PutU32(head, static_cast<uint32_t>(text.size()));
  PutU32(head, kJsonChunk);
  glb.Write(head.data(), head.size());
  glb.Write(text.data(), text.size());
  head.clear();
  PutU32(head, static_cast<uint32_t>(bin_bytes));
  PutU32(head, kBinChunk);
  glb.Write(head.data(), head.size());
  json again;
  Buffer writer(again);
  writer.StartWriting(&glb);
  builder.Walk(writer, progress);
  glb.Fill(0, bin_bytes - writer.size());
  if (!glb.Commit(error)) return false;
  result.files.push_back(path);
  return true;
}

}  // namespace kyr
