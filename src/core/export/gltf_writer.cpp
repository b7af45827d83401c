#include "export/gltf_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>
#include <nlohmann/json.hpp>

#include "export/export_files.h"
#include "export/parts_in_order.h"
#include "io/file_stream.h"
#include "export/png_image.h"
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

// An sRGB byte as a linear value in 0 … 65535.
uint16_t LinearShort(uint8_t byte) {
  static const std::array<uint16_t, 256> table = [] {
    std::array<uint16_t, 256> t{};
    for (int i = 0; i < 256; ++i)
      t[i] = static_cast<uint16_t>(std::lround(LinearFromSrgb(static_cast<uint8_t>(i)) * 65535.0));
    return t;
  }();
  return table[byte];
}

// One element after the other (the vector is reserved for them all: push_back stays inline where a
// range insert would not).
template <size_t N>
void Append(std::vector<float>& out, const std::array<float, N>& v) {
  for (float x : v) out.push_back(x);
}

void AppendDifference(std::vector<float>& out, const std::array<float, 3>& a, const std::array<float, 3>& b) {
  for (int k = 0; k < 3; ++k) out.push_back(a[k] - b[k]);
}

// The binary buffer, laid out by a first walk over the scene and written by a second: each walk
// adds the same pieces in the same order. The first builds the JSON and measures (a piece's
// values are made only where its bounds are needed), the second makes every piece's values and
// writes them (each piece padded to 4 bytes) to `out`.
class Buffer {
 public:
  explicit Buffer(json& doc) : doc_(doc) {}

  // From now on the pieces' bytes are appended to `out`.
  void StartWriting(std::vector<uint8_t>* out) {
    out_ = out;
    offset_ = 0;
  }
  bool writing() const { return out_ != nullptr; }
  uint64_t size() const { return offset_; }

  // One buffer view of `size` bytes at `data` (read only while writing); returns its index.
  int View(const void* data, size_t size, int target) {
    if (writing()) {
      const uint8_t* bytes = static_cast<const uint8_t*>(data);
      out_->insert(out_->end(), bytes, bytes + size);
      out_->resize(out_->size() + (Padded(size) - size), 0);
      offset_ += Padded(size);
      return -1;
    }
    json view = {{"buffer", 0}, {"byteOffset", offset_}, {"byteLength", size}};
    if (target) view["target"] = target;
    doc_["bufferViews"].push_back(std::move(view));
    offset_ += Padded(size);
    return static_cast<int>(doc_["bufferViews"].size()) - 1;
  }

  // An accessor of `count` float elements of `width` components (`type` "VEC3" …) whose values
  // `fill` appends to the vector it is given; with `bounds` its min and max, as POSITION needs.
  template <typename Fill>
  int Floats(const char* type, int width, size_t count, int target, bool bounds, Fill&& fill) {
    const bool make = writing() || bounds;
    if (make) {
      floats_.clear();
      floats_.reserve(count * width);
      fill(floats_);
    }
    const int view = View(floats_.data(), count * width * sizeof(float), target);
    if (writing()) return -1;
    json accessor = {{"bufferView", view}, {"componentType", kFloat}, {"count", count}, {"type", type}};
    if (bounds) {
      std::vector<float> low(width, std::numeric_limits<float>::max());
      std::vector<float> high(width, std::numeric_limits<float>::lowest());
      for (size_t i = 0; i < count; ++i)
        for (int k = 0; k < width; ++k) {
          low[k] = std::min(low[k], floats_[i * width + k]);
          high[k] = std::max(high[k], floats_[i * width + k]);
        }
      accessor["min"] = low;
      accessor["max"] = high;
    }
    return Add(std::move(accessor));
  }

  // The COLOR_0 accessor of some corners: linear red, green, blue and an alpha of 1 as
  // normalised 16-bit numbers, two thirds of the bytes of floats and as exact as the sRGB bytes
  // they come from (their darkest steps are over 19 apart).
  int Colours(const std::vector<ExportCorner>& corners) {
    if (writing()) {
      shorts_.clear();
      shorts_.reserve(4 * corners.size());
      for (const ExportCorner& c : corners) {
        for (int k = 0; k < 3; ++k) shorts_.push_back(LinearShort(c.rgb[k]));
        shorts_.push_back(0xFFFF);
      }
    }
    const int view = View(shorts_.data(), 4 * corners.size() * sizeof(uint16_t), kArrayBuffer);
    if (writing()) return -1;
    return Add({{"bufferView", view},
                {"componentType", kUnsignedShort},
                {"normalized", true},
                {"count", corners.size()},
                {"type", "VEC4"}});
  }

  // The accessor of a primitive's indices.
  int Indices(const std::vector<uint16_t>& indices) {
    const int view = View(indices.data(), indices.size() * sizeof(uint16_t), kElementArrayBuffer);
    if (writing()) return -1;
    return Add({{"bufferView", view}, {"componentType", kUnsignedShort}, {"count", indices.size()}, {"type", "SCALAR"}});
  }

 private:
  int Add(json accessor) {
    doc_["accessors"].push_back(std::move(accessor));
    return static_cast<int>(doc_["accessors"].size()) - 1;
  }

  // Each thread keeps its values' memory from mesh to mesh: fresh memory for each would cost a
  // page fault per 4 kB.
  template <typename T>
  static std::vector<T>& Scratch() {
    thread_local std::vector<T> values;
    return values;
  }

  json& doc_;
  std::vector<uint8_t>* out_ = nullptr;
  uint64_t offset_ = 0;
  std::vector<float>& floats_ = Scratch<float>();
  std::vector<uint16_t>& shorts_ = Scratch<uint16_t>();
};

// Numbers of the JSON known only after it has been written: each stands in the dump as a
// placeholder of ten digits (an unsigned 32-bit number has at most ten) and is written over it
// later, its digits followed by spaces, which JSON allows between a value and what follows. So
// the JSON's length is known before those numbers are.
class LateNumbers {
 public:
  // The placeholder of a new number (number i for the i-th call), to put in the JSON.
  uint64_t Add() {
    values_.push_back(0);
    return kFirst + values_.size() - 1;
  }
  void Set(size_t i, uint64_t value) { values_[i] = value; }

  // Finds every placeholder in the dumped `text`; false when one is missing. A placeholder is
  // found as the value of "byteOffset" or "byteLength": inside a JSON string that pattern cannot
  // occur (the quote before the colon would be escaped there), so a name never matches.
  bool Find(const std::string& text) {
    at_.assign(values_.size(), std::string::npos);
    size_t found = 0;
    for (size_t pos = text.find("\":9"); pos != std::string::npos; pos = text.find("\":9", pos + 1)) {
      const size_t digits = pos + 2;
      if (pos < 11 || digits + kDigits >= text.size()) continue;
      const std::string key = text.substr(pos - 11, 11);
      if (key != "\"byteOffset" && key != "\"byteLength") continue;
      uint64_t value = 0;
      size_t k = 0;
      for (; k < kDigits && text[digits + k] >= '0' && text[digits + k] <= '9'; ++k)
        value = value * 10 + static_cast<uint64_t>(text[digits + k] - '0');
      const char after = text[digits + k];
      if (k != kDigits || (after != ',' && after != '}') || value < kFirst || value >= kFirst + values_.size())
        continue;
      if (at_[value - kFirst] == std::string::npos) ++found;
      at_[value - kFirst] = digits;
    }
    return found == values_.size();
  }

  // Writes each number over its placeholder in `text` (each must fit in ten digits).
  void WriteInto(std::string& text) const {
    for (size_t i = 0; i < values_.size(); ++i) {
      const std::string digits = std::to_string(values_[i]);
      text.replace(at_[i], kDigits, digits + std::string(kDigits - std::min(digits.size(), kDigits), ' '));
    }
  }

 private:
  static constexpr uint64_t kFirst = 9000000000;  // above every number a .glb can hold
  static constexpr size_t kDigits = 10;
  std::vector<uint64_t> values_;
  std::vector<size_t> at_;  // where each placeholder's digits start in the text
};

// The meshes built so far, in order: the walk that makes the JSON follows the building.
class BuiltMeshes {
 public:
  void Done(size_t i) {
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = i + 1;
    changed_.notify_all();
  }
  void WaitFor(size_t i) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return done_ > i; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  size_t done_ = 0;
};

class GltfBuilder {
 public:
  GltfBuilder(const ExportScene& scene, const object_lib& objects, const mapping_lib& maps, bool binary,
              const std::string& path)
      : scene_(scene), objects_(objects), maps_(maps), binary_(binary), path_(path) {}
  ~GltfBuilder() {
    if (releaser_.joinable()) releaser_.join();
  }
  GltfBuilder(const GltfBuilder&) = delete;
  GltfBuilder& operator=(const GltfBuilder&) = delete;

  json doc;

  // The layout walk over the scene (see Buffer): the JSON in `doc` and the size of the meshes'
  // part of the buffer; a .glb's image places go to `late`. With `built`, each mesh is walked
  // once it is built.
  void Walk(Buffer& buffer, LateNumbers* late, BuiltMeshes* built = nullptr) {
    doc = json::object();
    doc["asset"] = {{"version", "2.0"}, {"generator", "KYR editor 0.1b"}};
    doc["extensionsUsed"] = json::array({"KHR_materials_unlit"});
    doc["bufferViews"] = json::array();
    doc["accessors"] = json::array();
    json nodes = json::array(), meshes = json::array(), scene_nodes = json::array();
    json samplers = json::array(), channels = json::array();
    for (const ExportMesh& mesh : scene_.meshes) {
      const int node = static_cast<int>(nodes.size());
      if (built) built->WaitFor(static_cast<size_t>(node));
      meshes.push_back(Mesh(buffer, mesh));
      nodes.push_back({{"name", mesh.name}, {"mesh", node}});
      scene_nodes.push_back(node);
      if (mesh.frames.size() > 1) Animation(buffer, mesh, node, &samplers, &channels);
    }
    // A .glb's images follow the meshes in its buffer; where each lies is known only once the
    // PNGs are made: LateNumbers 2i and 2i + 1 (offset, length of image i), then the buffer's
    // length.
    json images = json::array(), textures = json::array();
    for (size_t i = 0; i < scene_.slots.size(); ++i) {
      json image = {{"name", Say("texture ", scene_.slots[i])}};
      if (binary_) {
        doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", late->Add()}, {"byteLength", late->Add()}});
        image["bufferView"] = doc["bufferViews"].size() - 1;
        image["mimeType"] = "image/png";
      } else {
        image["uri"] = UriOfFileName(FileNameOf(TexturePath(path_, scene_.slots[i])));
      }
      images.push_back(std::move(image));
      textures.push_back({{"sampler", 0}, {"source", static_cast<int>(i)}});
    }
    json materials = json::array();
    for (const ExportMaterial& m : scene_.materials) materials.push_back(Material(m));

    doc["scene"] = 0;
    doc["scenes"] = json::array({{{"nodes", std::move(scene_nodes)}}});
    doc["nodes"] = std::move(nodes);
    doc["meshes"] = std::move(meshes);
    doc["materials"] = std::move(materials);
    // One animation plays every object's frames together, as the editor does: a player that
    // plays one animation at a time (Blender) shows them all.
    if (!channels.empty())
      doc["animations"] = json::array(
          {{{"name", kAnimationName}, {"samplers", std::move(samplers)}, {"channels", std::move(channels)}}});
    if (!images.empty()) {
      doc["images"] = std::move(images);
      doc["textures"] = std::move(textures);
      doc["samplers"] = json::array({{{"magFilter", kNearest}, {"minFilter", kNearest}, {"wrapS", kRepeat},
                                      {"wrapT", kRepeat}}});
    }
    json buffer_entry;
    if (binary_) {
      buffer_entry["byteLength"] = late->Add();
    } else {
      buffer_entry["byteLength"] = std::max<uint64_t>(buffer.size(), 4);
      buffer_entry["uri"] = UriOfFileName(FileNameOf(SiblingPath(path_, ".bin")));
    }
    doc["buffers"] = json::array({std::move(buffer_entry)});
  }

  // Room for the JSON Walk makes of a .glb, known before the meshes are built (from their face
  // counts), in whole words: each of its objects at its longest (every index and offset with as
  // many digits as the largest can have, every float 25 characters, every byte of a name escaped
  // to six; the images' places are ten-digit placeholders). Walk's text must never be longer:
  // the tests hold them together.
  uint64_t JsonRoom() const {
    auto digits = [](uint64_t n) {
      uint64_t d = 1;
      for (; n >= 10; n /= 10) ++d;
      return d;
    };
    auto name = [](const std::string& text) { return 6 * uint64_t{text.size()} + 2; };
    uint64_t accessors = 0, bytes = 0, count = 0;
    for (const ExportMesh& mesh : scene_.meshes) {
      const uint64_t targets = mesh.frames.size() - 1;
      accessors += mesh.primitives.size() * (4 + 2 * targets) + (targets > 0 ? 2 : 0);
      bytes += MostBytes(mesh);
      count = std::max<uint64_t>(count, (targets + 1) * (targets + 1));
      for (const ExportPrimitive& p : mesh.primitives) count = std::max<uint64_t>(count, 3 * uint64_t(p.face_count));
    }
    const uint64_t index = digits(accessors + scene_.slots.size()), offset = digits(bytes);
    const uint64_t accessor = 62 + index + digits(count), view = 56 + 2 * offset, bounds = 2 * 86;
    uint64_t room = 512;  // the top object, its keys, the asset, the sampler and the buffer
    for (const ExportMesh& mesh : scene_.meshes) {
      const uint64_t targets = mesh.frames.size() - 1;
      room += 32 + name(mesh.name) + 2 * index;  // node and its place in the scene
      room += 40 + name(mesh.name);              // mesh; a primitive with "normalized" colours
      room += mesh.primitives.size() * (100 + 18 + 4 * index + targets * (32 + 2 * index) +
                                        (4 + 2 * targets) * (accessor + view) + (1 + targets) * bounds);
      if (targets > 0) {
        room += 32 + 16 * targets;  // the targets' names
        // Its sampler and channel, their accessors (the times' with bounds) and views.
        room += 260 + 2 * (accessor + view + index);
      }
    }
    room += 128;  // the animation round the samplers and channels
    for (const ExportMaterial& m : scene_.materials) room += 256 + index + name(m.name);
    room += scene_.slots.size() * (100 + 2 * index + 60 + 10 + 10 + 40);  // image, its view, texture
    return Padded(room);
  }

  // The JSON's text, padded with spaces to whole words. The tree (tens of thousands of nodes) is
  // let go on a thread of its own while the caller writes the files.
  std::string Text() {
    // A name that is not UTF-8 (from an older file) shows a replacement character for each bad
    // byte, as the editor shows it.
    std::string text = doc.dump(-1, ' ', false, json::error_handler_t::replace);
    text.append(Padded(text.size()) - text.size(), ' ');
    releaser_ = std::thread([tree = std::move(doc)]() mutable { json().swap(tree); });
    doc = json();
    return text;
  }

  // The bytes of mesh i's part of the buffer (its accessors, and its animation's), as the layout
  // walk places them, appended to `out`. Independent of the walk: made while it runs.
  void MeshBytes(size_t i, std::vector<uint8_t>& out) {
    json unused;
    Buffer buffer(unused);
    out.reserve(out.size() + MostBytes(scene_.meshes[i]));
    buffer.StartWriting(&out);
    const ExportMesh& mesh = scene_.meshes[i];
    Mesh(buffer, mesh);
    if (mesh.frames.size() > 1) Animation(buffer, mesh, static_cast<int>(i), nullptr, nullptr);
  }

 private:
  int SlotIndex(int slot) const {
    return static_cast<int>(std::lower_bound(scene_.slots.begin(), scene_.slots.end(), slot) - scene_.slots.begin());
  }

  // Room for a mesh's part: per frame at most 12 bytes of position, 12 of normal and 12 of colour
  // or 8 of coordinates a corner, its indices, and the animation's keys.
  // Known before the mesh is built: a primitive has at most three corners a face.
  static size_t MostBytes(const ExportMesh& mesh) {
    const size_t frames = mesh.frames.size();
    size_t bytes = 8 * frames * frames;
    for (const ExportPrimitive& p : mesh.primitives) {
      const size_t corners = 3 * static_cast<size_t>(p.face_count);
      bytes += 36 * frames * corners + 2 * corners + 8;
    }
    return bytes;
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

  // The exported positions and unit normals of the mesh's vertices in one frame (vertex normals;
  // a corner whose normal a face stands in for takes its own): the corners that share a vertex
  // then share the work.
  struct Pose {
    const VertexBlock* block = nullptr;
    std::vector<std::array<float, 3>> positions, normals;
  };

  // Valid until the thread's next call (each thread keeps their memory from mesh to mesh).
  const std::vector<Pose>& Poses(const ExportMesh& mesh, bool make) const {
    thread_local std::vector<Pose> poses;
    poses.resize(mesh.frames.size());
    if (!make) return poses;
    const int n = objects_.vertex_count[mesh.object];
    for (size_t t = 0; t < mesh.frames.size(); ++t) {
      Pose& pose = poses[t];
      pose.block = FrameBlock(objects_, mesh.object, mesh.frames[t]);
      const Vec16* stored = pose.block->data();
      pose.positions.resize(static_cast<size_t>(n));
      pose.normals.resize(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) {
        pose.positions[i] = ExportPosition(stored[i], scene_.scale);
        pose.normals[i] = UnitVertexNormal(stored[n + i]);
      }
    }
    return poses;
  }

  std::array<float, 3> Normal(const ExportMesh& mesh, const Pose& pose, const ExportCorner& c) const {
    if (c.normal_face < 0) return pose.normals[c.vertex];
    return ExportNormal(c, objects_.face_array[mesh.object].data(), *pose.block, objects_.vertex_count[mesh.object]);
  }

  json Mesh(Buffer& buffer, const ExportMesh& mesh) {
    // Per thread: two threads make meshes' bytes at once.
    // The layout walk needs them only for the bounds of the morph targets' positions.
    const std::vector<Pose>& poses = Poses(mesh, buffer.writing() || mesh.frames.size() > 1);
    json primitives = json::array();
    for (const ExportPrimitive& p : mesh.primitives) {
      const ExportMaterial& material = scene_.materials[p.material];
      const size_t count = p.corners.size();
      json attributes;
      const int indices = buffer.Indices(p.indices);
      // The scene knows the positions' bounds: only the writing makes the positions.
      attributes["POSITION"] = buffer.Floats("VEC3", 3, count, kArrayBuffer, false, [&](std::vector<float>& out) {
        for (const ExportCorner& c : p.corners) Append(out, poses[0].positions[c.vertex]);
      });
      if (!buffer.writing()) {
        json& accessor = doc["accessors"][attributes["POSITION"].get<int>()];
        accessor["min"] = p.low;
        accessor["max"] = p.high;
      }
      attributes["NORMAL"] = buffer.Floats("VEC3", 3, count, kArrayBuffer, false, [&](std::vector<float>& out) {
        for (const ExportCorner& c : p.corners) Append(out, Normal(mesh, poses[0], c));
      });
      if (IsTextured(material.look)) {
        const int w = maps_.texture_width[material.slot], h = maps_.texture_height[material.slot];
        attributes["TEXCOORD_0"] = buffer.Floats("VEC2", 2, count, kArrayBuffer, false, [&](std::vector<float>& out) {
          for (const ExportCorner& c : p.corners) Append(out, TexelCentre(c.u, c.v, w, h));
        });
      } else {
        attributes["COLOR_0"] = buffer.Colours(p.corners);
      }
      // Morph targets hold each further frame as offsets from the mesh's own pose.
      json targets = json::array();
      for (size_t t = 1; t < mesh.frames.size(); ++t) {
        json target;
        target["POSITION"] = buffer.Floats("VEC3", 3, count, kArrayBuffer, true, [&](std::vector<float>& out) {
          for (const ExportCorner& c : p.corners)
            AppendDifference(out, poses[t].positions[c.vertex], poses[0].positions[c.vertex]);
        });
        target["NORMAL"] = buffer.Floats("VEC3", 3, count, kArrayBuffer, false, [&](std::vector<float>& out) {
          for (const ExportCorner& c : p.corners)
            AppendDifference(out, Normal(mesh, poses[t], c), Normal(mesh, poses[0], c));
        });
        targets.push_back(std::move(target));
      }
      json primitive = {
          {"attributes", std::move(attributes)}, {"indices", indices}, {"material", p.material}, {"mode", 4}};
      if (!targets.empty()) primitive["targets"] = std::move(targets);
      primitives.push_back(std::move(primitive));
    }
    json out = {{"name", mesh.name}, {"primitives", std::move(primitives)}};
    if (mesh.frames.size() > 1) {
      json names = json::array();
      for (size_t t = 1; t < mesh.frames.size(); ++t) names.push_back(Say("frame ", mesh.frames[t]));
      out["extras"] = {{"targetNames", std::move(names)}};
    }
    return out;
  }

  // The mesh's frames as a sampler and a channel of the scene's animation (added to `samplers`
  // and `channels` by the layout walk; null while writing). Frame i shows from i / rate seconds
  // for 1 / rate: STEP keys at 0, 1 / rate, …, (n − 1) / rate and one more at n / rate holding
  // the last frame, so the n frames last n / rate and a player that loops the clip shows the
  // last as long as the others. Weights all 0 are the mesh's own pose (frame 0), target i − 1
  // alone at 1 frame i.
  void Animation(Buffer& buffer, const ExportMesh& mesh, int node, json* samplers, json* channels) {
    const size_t frames = mesh.frames.size(), targets = frames - 1, keys = frames + 1;
    const double rate = std::clamp(mesh.rate, kMinAnimationRate, kMaxAnimationRate);
    std::vector<float> times(keys), weights(keys * targets, 0.0f);
    for (size_t i = 0; i < keys; ++i) {
      times[i] = static_cast<float>(i / rate);
      const size_t frame = std::min(i, frames - 1);
      if (frame > 0) weights[i * targets + (frame - 1)] = 1.0f;
    }
    const int input = buffer.Floats("SCALAR", 1, keys, 0, true,
                                    [&](std::vector<float>& out) { out.insert(out.end(), times.begin(), times.end()); });
    const int output = buffer.Floats("SCALAR", 1, weights.size(), 0, false,
                                     [&](std::vector<float>& out) { out.insert(out.end(), weights.begin(), weights.end()); });
    if (!samplers) return;
    channels->push_back({{"sampler", samplers->size()}, {"target", {{"node", node}, {"path", "weights"}}}});
    samplers->push_back({{"input", input}, {"output", output}, {"interpolation", "STEP"}});
  }

  const ExportScene& scene_;
  std::thread releaser_;  // lets the JSON tree go (Text)
  const object_lib& objects_;
  const mapping_lib& maps_;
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

// Writes the meshes' part of the buffer to `out` in the order the layout walk places them, each
// mesh built (by `scenes`, unless null: already built) and its part made by two threads taking
// the meshes in turn while the file takes the parts before. `progress` after each mesh, of
// `steps`. Returns the bytes written.
uint64_t WriteMeshes(AtomicFileWriter& out, GltfBuilder& builder, ExportSceneBuilder* scenes, size_t meshes,
                     int steps, const ExportProgressFn& progress, BuiltMeshes* built = nullptr) {
  uint64_t written = 0;
  MakePartsInOrder<std::vector<uint8_t>>(
      meshes,
      [&](size_t i, std::vector<uint8_t>& part) {
        if (scenes) scenes->BuildMesh(i);
        part.clear();
        builder.MeshBytes(i, part);
      },
      [&](size_t i, const std::vector<uint8_t>& part) {
        if (built) built->Done(i);
        written += part.size();
        // After a failed write the commit reports it; the makers need not go on.
        if (!out.Write(part.data(), part.size())) return false;
        if (progress) progress(static_cast<int>(i + 1), steps);
        return true;
      });
  return written;
}

// A .glb's header (its length 0 until the end) and the JSON chunk's header for `json_bytes`.
void StartGlb(AtomicFileWriter& glb, uint64_t json_bytes) {
  std::vector<uint8_t> head;
  PutU32(head, kGlbMagic);
  PutU32(head, 2);
  PutU32(head, 0);
  PutU32(head, static_cast<uint32_t>(json_bytes));
  PutU32(head, kJsonChunk);
  glb.Write(head.data(), head.size());
}

// The binary chunk's header, its length 0 until the end.
void StartBinChunk(AtomicFileWriter& glb) {
  std::vector<uint8_t> head;
  PutU32(head, 0);
  PutU32(head, kBinChunk);
  glb.Write(head.data(), head.size());
}

// One slot's PNG as the image writing makes it.
struct SlotPng {
  std::vector<uint8_t> bytes;
  std::string error;  // why it failed; empty when it was made
};

// The PNGs of the scene's slots after the meshes' `mesh_bytes`, each padded to whole words, and
// what makes the buffer 4 bytes at least. Two threads encode them in turn while the file takes
// each as soon as it and those before it are made, so only a few are ever held. Sets `sizes` (of
// each PNG) and `bin_bytes` (the buffer's length); false with `error` when a PNG fails.
// `progress` after each, of `steps`.
bool WriteImages(AtomicFileWriter& glb, const ExportScene& scene, const mapping_lib& maps, uint64_t mesh_bytes,
                 int steps, const ExportProgressFn& progress, std::vector<uint64_t>& sizes, uint64_t& bin_bytes,
                 std::string& error) {
  uint64_t end = mesh_bytes;
  sizes.assign(scene.slots.size(), 0);
  MakePartsInOrder<SlotPng>(
      scene.slots.size(),
      [&](size_t i, SlotPng& png) {
        png.error.clear();
        EncodeSlotPng(maps, scene.slots[i], png.bytes, png.error);
      },
      [&](size_t i, const SlotPng& png) {
        if (!png.error.empty()) {
          error = png.error;
          return false;
        }
        sizes[i] = png.bytes.size();
        glb.Write(png.bytes.data(), png.bytes.size());
        glb.Fill(0, Padded(png.bytes.size()) - png.bytes.size());
        end += Padded(png.bytes.size());
        if (progress) progress(static_cast<int>(scene.meshes.size() + i + 1), steps);
        return true;
      });
  bin_bytes = std::max<uint64_t>(end, 4);
  glb.Fill(0, bin_bytes - end);
  return error.empty();
}

// The .glb: header, JSON chunk, binary chunk of the meshes and then the PNGs. Each mesh goes to
// the file as soon as it is built; the JSON, which comes first, is made once they all are, while
// the PNGs go to the file, and is written over a room of JsonRoom bytes kept for it, the spaces
// after it (which JSON allows) filling the room. Its numbers for where the images lie
// (LateNumbers) are filled in then.
bool WriteGlb(const std::string& path, GltfBuilder& builder, ExportSceneBuilder& scenes, const mapping_lib& maps,
              ExportResult& result, std::string& error, const ExportProgressFn& progress) {
  const ExportScene& scene = scenes.scene();
  const uint64_t room = builder.JsonRoom();
  const int steps = static_cast<int>(scene.meshes.size() + scene.slots.size());
  AtomicFileWriter glb;
  if (!glb.Open(path, error)) return false;
  StartGlb(glb, room);
  glb.Fill(' ', room);
  StartBinChunk(glb);
  const uint64_t mesh_bytes = WriteMeshes(glb, builder, &scenes, scene.meshes.size(), steps, progress);

  Buffer layout(builder.doc);
  LateNumbers late;
  std::string text;
  bool found = false;
  std::thread walker([&] {
    builder.Walk(layout, &late);
    text = builder.Text();
    found = late.Find(text);
  });
  std::string reason;
  std::vector<uint64_t> png_sizes;
  uint64_t bin_bytes = 0;
  const bool images = WriteImages(glb, scene, maps, mesh_bytes, steps, progress, png_sizes, bin_bytes, reason);
  walker.join();
  if (!images) {
    error = Say(path, ": ", reason);
    return false;
  }
  if (glb.failed()) {
    // A failed write stopped the meshes: the commit says why and removes the file.
    glb.Commit(error);
    return false;
  }
  if (!found || layout.size() != mesh_bytes) {
    error = Say(path, ": the JSON does not match the meshes written");
    return false;
  }
  uint64_t json_room = room;
  AtomicFileWriter in_order;
  AtomicFileWriter* file = &glb;
  if (text.size() > room) {
    // The JSON outgrew its room (which JsonRoom must prevent): the file is written again in order.
    if (!in_order.Open(path, error)) return false;
    file = &in_order;
    json_room = text.size();
    StartGlb(in_order, json_room);
    in_order.Write(text.data(), text.size());
    StartBinChunk(in_order);
    WriteMeshes(in_order, builder, nullptr, scene.meshes.size(), steps, progress);
    if (!WriteImages(in_order, scene, maps, mesh_bytes, steps, progress, png_sizes, bin_bytes, reason)) {
      error = Say(path, ": ", reason);
      return false;
    }
  }
  const uint64_t json_at = kGlbHeaderBytes + kChunkHeaderBytes;
  const uint64_t bin_header_at = json_at + json_room;
  const uint64_t total = bin_header_at + kChunkHeaderBytes + bin_bytes;
  if (total > std::numeric_limits<uint32_t>::max()) {
    error = TooLarge(path, total);
    return false;
  }
  uint64_t at = mesh_bytes;
  for (size_t i = 0; i < scene.slots.size(); ++i) {
    late.Set(2 * i, at);
    late.Set(2 * i + 1, png_sizes[i]);
    at += Padded(png_sizes[i]);
  }
  late.Set(2 * scene.slots.size(), bin_bytes);
  late.WriteInto(text);
  text.resize(json_room, ' ');
  std::vector<uint8_t> head;
  PutU32(head, static_cast<uint32_t>(total));
  file->Overwrite(8, head.data(), 4);
  file->Overwrite(json_at, text.data(), text.size());
  head.clear();
  PutU32(head, static_cast<uint32_t>(bin_bytes));
  file->Overwrite(bin_header_at, head.data(), 4);
  if (!file->Commit(error)) return false;
  result.files.push_back(path);
  return true;
}

// The .gltf, its .bin and a PNG per slot: the .bin (each mesh as soon as it is built) and the
// PNGs at once (the threads that make the PNGs write them), the .gltf, which names the others and
// is made once every mesh is built, last.
bool WriteGltfFiles(const std::string& path, GltfBuilder& builder, ExportSceneBuilder& scenes, const mapping_lib& maps,
                    ExportResult& result, std::string& error, const ExportProgressFn& progress) {
  const ExportScene& scene = scenes.scene();
  ExportFiles files;
  SlotPngs pngs(maps, scene.slots, PngFiles(files, path, scene.slots));
  AtomicFileWriter* bin = files.Open(SiblingPath(path, ".bin"), error);
  if (!bin) return false;
  // The JSON is made beside the writing, each mesh once it is built.
  BuiltMeshes built;
  Buffer layout(builder.doc);
  std::string text;
  std::thread walker([&] {
    builder.Walk(layout, nullptr, &built);
    text = builder.Text();
  });
  const uint64_t mesh_bytes = WriteMeshes(*bin, builder, &scenes, scene.meshes.size(),
                                          static_cast<int>(scene.meshes.size()), progress, &built);
  // Should the writing stop early, the walk must not wait for meshes that are never built.
  built.Done(scene.meshes.size());
  walker.join();
  // An empty buffer still has its 4 bytes.
  bin->Fill(0, std::max<uint64_t>(mesh_bytes, 4) - mesh_bytes);
  if (!WaitForPngFiles(pngs, files, path, error)) return false;
  if (!files.Add(path, std::vector<uint8_t>(text.begin(), text.end()), error)) return false;
  return files.Commit(result, error);
}

}  // namespace

bool WriteGltf(const std::string& path, ExportFormat format, ExportSceneBuilder& scenes, const object_lib& objects,
               const mapping_lib& maps, ExportResult& result, std::string& error, const ExportProgressFn& progress) {
  const bool binary = format == ExportFormat::kGlb;
  GltfBuilder builder(scenes.scene(), objects, maps, binary, path);
  return binary ? WriteGlb(path, builder, scenes, maps, result, error, progress)
                : WriteGltfFiles(path, builder, scenes, maps, result, error, progress);
}

}  // namespace kyr
