#include "export/export_scene.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <thread>
#include <utility>

#include "io/message.h"
#include "io/name_text.h"
#include "model/normals.h"
#include "project/stored_frames.h"
#include "render/render_view.h"
#include "render/transform.h"

namespace kyr {
namespace {

uint8_t LowByte(int16_t word) { return static_cast<uint8_t>(word & 0xFF); }

// The look a face shows in the MAP drawing, or false when the editor does not draw it.
struct FaceLook {
  Look look = Look::kColour;
  int slot = -1;
  bool corner_colours = false;   // kind 2: each corner its own colour
  bool environment_dropped = false;
};

bool LookOf(const mapping_lib& maps, const Face& face, FaceLook& out) {
  int kind = LowByte(face[kShadingKind]);
  bool transparent = LowByte(face[kTransparent]) != 0;
  bool environment = LowByte(face[kEnvOn]) != 0;
  if (kind > kShadeCorners) return false;
  if (kind == kShadeTextured) {
    const TexelSource texels = TextureTexels(maps, face[kTextureSlot]);
    if (texels.pixels == nullptr)
      kind = kShadeFlat;
    else if (transparent && texels.mask == nullptr)
      transparent = false;
  }
  if (environment && TextureTexels(maps, face[kEnvSlot]).pixels == nullptr) environment = false;
  out = FaceLook{};
  if (kind == kShadeTextured) {
    out.look = transparent ? Look::kTextureMask : Look::kTexture;
    out.slot = face[kTextureSlot];
    out.environment_dropped = environment;
  } else if (kind == kShadeFlat && environment) {
    out.look = transparent ? Look::kEnvironmentBlend : Look::kEnvironment;
    out.slot = face[kEnvSlot];
  } else {
    out.look = transparent ? Look::kColourBlend : Look::kColour;
    out.corner_colours = kind == kShadeCorners;
    out.environment_dropped = environment;
  }
  return true;
}

// The look of a face whose corners lie inside the object's n vertices; false when the editor
// does not draw it.
bool DrawnLook(const mapping_lib& maps, const Face& face, int n, FaceLook& out) {
  for (int k = 0; k < 3; ++k)
    if (face[kCorner0 + k] < 0 || face[kCorner0 + k] >= n) return false;
  return LookOf(maps, face, out);
}

// The objects an export takes: first … end − 1.
void ExportedObjects(const object_lib& objects, const ExportOptions& options, int& first, int& end) {
  const int count = std::clamp(objects.object_count, 0, kMaxObjects);
  first = options.object < 0 ? 0 : options.object;
  end = options.object < 0 ? count : std::min(options.object + 1, count);
}

// The frames of object o an export takes that hold geometry: its current one, or every defined one.
std::vector<int> ExportedFrames(const object_lib& objects, int o, const ExportOptions& options) {
  std::vector<int> frames;
  if (options.all_frames) {
    for (int f : DefinedFrames(objects, o))
      if (FrameBlock(objects, o, f)) frames.push_back(f);
  } else if (FrameBlock(objects, o, objects.current_frame[o])) {
    frames.push_back(objects.current_frame[o]);
  }
  return frames;
}

std::string MaterialName(Look look, int slot) {
  switch (look) {
    case Look::kColour: return "colour";
    case Look::kColourBlend: return "colour_half_transparent";
    case Look::kTexture: return Say("texture_", slot);
    case Look::kTextureMask: return Say("texture_", slot, "_masked");
    case Look::kEnvironment: return Say("environment_", slot);
    case Look::kEnvironmentBlend: return Say("environment_", slot, "_half_transparent");
  }
  return std::string();
}

// The object's name as the files carry it: UTF-8 (name_text.h), control characters (which would
// end an OBJ line) as spaces, without the spaces round it; "object N" when that leaves nothing.
std::string MeshName(const object_lib& objects, int o) {
  std::string name = Utf8Name(objects.object_name[o]);
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  const size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return Say("object ", o);
  const size_t last = name.find_last_not_of(' ');
  return name.substr(first, last - first + 1);
}

// The colour a look gives corner k of a face (red, green, blue): corner 0's for one colour, each
// corner its own for corner colours.
void CornerRgb(const Face& face, const FaceLook& look, int k, uint8_t rgb[3]) {
  const int colour = look.corner_colours ? kColour0 + 3 * k : kColour0;
  // The face keeps blue, green, red.
  rgb[0] = LowByte(face[colour + 2]);
  rgb[1] = LowByte(face[colour + 1]);
  rgb[2] = LowByte(face[colour]);
}

// The one colour of a colour look's face (0xRRGGBB), or −1 when its corners differ.
int64_t SingleColour(const Face& face, const FaceLook& look) {
  uint8_t rgb[3][3];
  for (int k = 0; k < 3; ++k) CornerRgb(face, look, k, rgb[k]);
  for (int k = 1; k < 3; ++k)
    if (std::memcmp(rgb[k], rgb[0], 3) != 0) return -1;
  return PackedRgb(rgb[0]);
}

bool IsZero(const Vec16& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

// The corners of a primitive by vertex: each vertex's corners in a chain, so finding a corner
// looks at the few of its own vertex.
struct CornerChains {
  std::vector<int32_t> head;  // per vertex: its latest corner, −1 for none
  std::vector<int32_t> next;  // per corner: the vertex's corner before it, −1 at the end

  CornerChains(int vertices, size_t corners) : head(static_cast<size_t>(vertices), -1) { next.reserve(corners); }

  // The index of `c` among `corners`, adding it when it is new.
  uint16_t Find(const ExportCorner& c, std::vector<ExportCorner>& corners) {
    for (int32_t i = head[c.vertex]; i >= 0; i = next[i])
      if (corners[i] == c) return static_cast<uint16_t>(i);
    const int32_t added = static_cast<int32_t>(corners.size());
    corners.push_back(c);
    next.push_back(head[c.vertex]);
    head[c.vertex] = added;
    return static_cast<uint16_t>(added);
  }
};

// What the scan keeps of an object for building its mesh's corners: each face's look and
// primitive (−1: not drawn).
struct ObjectScan {
  std::vector<FaceLook> looks;
  std::vector<int> primitive_of_face;
};

// The scan of objects on one thread: each object's primitives (its materials, numbered in this
// scanner's own table) and the looks of its faces.
class MeshScanner {
 public:
  // With `colours`, the materials of colour looks learn the colours of their faces.
  MeshScanner(const mapping_lib& maps, const object_lib& objects, ExportScene& scene,
              std::map<std::pair<Look, int>, int>& materials, bool colours)
      : maps_(maps), objects_(objects), scene_(scene), materials_(materials), colours_(colours) {}

  int not_drawn = 0;
  int environment_dropped = 0;

  // Object o's mesh without its corners, and its faces' looks; false when it has nothing to draw.
  bool Scan(int o, const std::vector<int>& frames, ExportMesh& mesh, ObjectScan& scan) {
    const int n = objects_.vertex_count[o];
    const FaceArray& faces = objects_.face_array[o];
    const int face_count = std::min<int>(objects_.face_count[o], static_cast<int>(faces.size()));
    mesh.object = o;
    mesh.name = MeshName(objects_, o);
    mesh.frames = frames;
    mesh.rate = objects_.animation_rate[o];
    scan.looks.assign(static_cast<size_t>(std::max(face_count, 0)), FaceLook{});
    scan.primitive_of_face.assign(scan.looks.size(), -1);
    std::vector<int> primitive_of(scene_.materials.size() + 8, -1);
    for (int fi = 0; fi < face_count; ++fi) {
      FaceLook& look = scan.looks[fi];
      if (!DrawnLook(maps_, faces[fi], n, look)) {
        ++not_drawn;
        continue;
      }
      if (look.environment_dropped) ++environment_dropped;
      if (look.look == Look::kEnvironment || look.look == Look::kEnvironmentBlend) scene_.environment = true;
      const int material = MaterialIndex(look.look, look.slot);
      if (material >= static_cast<int>(primitive_of.size())) primitive_of.resize(material + 1, -1);
      if (primitive_of[material] < 0) {
        primitive_of[material] = static_cast<int>(mesh.primitives.size());
        mesh.primitives.push_back(ExportPrimitive{});
        mesh.primitives.back().material = material;
      }
      scan.primitive_of_face[fi] = primitive_of[material];
      ++mesh.primitives[primitive_of[material]].face_count;
      if (colours_ && !IsTextured(look.look)) AddColour(scene_.materials[material], SingleColour(faces[fi], look));
    }
    return !mesh.primitives.empty();
  }

 private:
  int MaterialIndex(Look look, int slot) {
    // Slots of drawn looks are −1 … kMaxTextures − 1: a table by look and slot finds the known ones.
    int& cached = known_[static_cast<size_t>(look) * (kMaxTextures + 1) + static_cast<size_t>(slot + 1)];
    if (cached < 0) cached = MaterialOf(look, slot);
    return cached;
  }

  int MaterialOf(Look look, int slot) {
    const auto key = std::make_pair(look, slot);
    auto found = materials_.find(key);
    if (found != materials_.end()) return found->second;
    const int index = static_cast<int>(scene_.materials.size());
    scene_.materials.push_back(ExportMaterial{look, slot, MaterialName(look, slot), {}, false});
    materials_.emplace(key, index);
    return index;
  }

  // The faces of a colour often come one after the other: a colour is kept once for each run.
  static void AddColour(ExportMaterial& m, int64_t colour) {
    if (colour < 0)
      m.mixed_colours = true;
    else if (m.single_colours.empty() || m.single_colours.back() != colour)
      m.single_colours.push_back(static_cast<uint32_t>(colour));
  }

  const mapping_lib& maps_;
  const object_lib& objects_;
  ExportScene& scene_;
  std::map<std::pair<Look, int>, int>& materials_;
  bool colours_;
  std::vector<int> known_ = std::vector<int>(6 * (kMaxTextures + 1), -1);  // MaterialIndex's table
};

// The corners, indices and faces of a scanned mesh's primitives, and their bounds.
void BuildCorners(const object_lib& objects, const ViewControls& view, double scale, const ObjectScan& scan,
                  ExportMesh& mesh) {
  const int o = mesh.object;
  const int n = objects.vertex_count[o];
  const FaceArray& faces = objects.face_array[o];
  // A vertex whose normal has length 0 in any exported frame takes its faces' normals.
  std::vector<bool> zero_normal(static_cast<size_t>(n), false);
  for (int f : mesh.frames) {
    const Vec16* normals = FrameBlock(objects, o, f)->data() + n;
    for (int i = 0; i < n; ++i)
      if (IsZero(normals[i])) zero_normal[i] = true;
  }
  // Environment coordinates: the rotated normals of the mesh's own pose, as the view draws them.
  const VertexBlock& pose = *FrameBlock(objects, o, mesh.frames[0]);
  const Vec16* base_normals = pose.data() + n;
  const Rotation rotation = RotationOf(view);

  std::vector<CornerChains> lookup;
  for (ExportPrimitive& primitive : mesh.primitives) {
    const size_t corners = 3 * static_cast<size_t>(primitive.face_count);
    primitive.corners.reserve(corners);
    primitive.indices.reserve(corners);
    primitive.faces.reserve(static_cast<size_t>(primitive.face_count));
    lookup.emplace_back(n, corners);
  }
  for (size_t fi = 0; fi < scan.looks.size(); ++fi) {
    if (scan.primitive_of_face[fi] < 0) continue;
    const Face& face = faces[fi];
    const FaceLook& look = scan.looks[fi];
    ExportPrimitive& primitive = mesh.primitives[scan.primitive_of_face[fi]];
    CornerChains& known = lookup[scan.primitive_of_face[fi]];
    // Corners 0, 2, 1: counter-clockwise seen from the front in the mirrored frame.
    for (int k : {0, 2, 1}) {
      const int vertex = face[kCorner0 + k];
      ExportCorner c{};
      c.vertex = static_cast<uint16_t>(vertex);
      c.normal_face = zero_normal[vertex] ? static_cast<int16_t>(fi) : int16_t(-1);
      if (look.look == Look::kTexture || look.look == Look::kTextureMask) {
        c.u = face[kU0 + 2 * k];
        c.v = face[kV0 + 2 * k];
      } else if (IsTextured(look.look)) {
        const Vec16 turned = RotateTriple(base_normals[vertex], rotation);
        c.u = static_cast<int16_t>(turned.x + 128);
        c.v = static_cast<int16_t>(turned.y + 128);
      } else {
        CornerRgb(face, look, k, c.rgb);
      }
      primitive.indices.push_back(known.Find(c, primitive.corners));
    }
    primitive.faces.push_back(static_cast<int>(fi));
  }
  for (ExportPrimitive& p : mesh.primitives) {
    p.low.fill(std::numeric_limits<float>::max());
    p.high.fill(std::numeric_limits<float>::lowest());
    for (const ExportCorner& c : p.corners) {
      const std::array<float, 3> at = ExportPosition(pose[c.vertex], scale);
      for (int k = 0; k < 3; ++k) {
        p.low[k] = std::min(p.low[k], at[k]);
        p.high[k] = std::max(p.high[k], at[k]);
      }
    }
  }
}

std::string FacesText(int count) { return count == 1 ? "1 face" : Say(count, " faces"); }

}  // namespace

const VertexBlock* FrameBlock(const object_lib& objects, int o, int f) {
  if (o < 0 || o >= kMaxObjects || f < 0 || f >= kMaxFrames || f >= objects.frame_count[o]) return nullptr;
  const int n = objects.vertex_count[o];
  if (n <= 0 || n > kMaxVertices) return nullptr;
  const VertexBlock& block = objects.vertex_block[o][f];
  return block.size() >= 2 * static_cast<size_t>(n) ? &block : nullptr;
}

std::array<float, 3> ExportPosition(const Vec16& p, double scale) {
  return {static_cast<float>(-p.x * scale), static_cast<float>(p.y * scale),
          static_cast<float>(p.z * scale)};
}

namespace {

// (x, y, z) of unit length, mirrored as positions are; (0, 0, 1) for length 0.
std::array<float, 3> UnitMirrored(double x, double y, double z) {
  const double length = std::sqrt(x * x + y * y + z * z);
  if (length == 0) return {0.0f, 0.0f, 1.0f};
  return {static_cast<float>(-x / length), static_cast<float>(y / length), static_cast<float>(z / length)};
}

}  // namespace

std::array<float, 3> UnitVertexNormal(const Vec16& n) {
  // The editor's vertex normals point to the back of the faces.
  return UnitMirrored(-n.x, -n.y, -n.z);
}

std::array<float, 3> ExportNormal(const ExportCorner& corner, const Face* faces, const VertexBlock& block,
                                  int vertex_count) {
  if (corner.normal_face < 0) return UnitVertexNormal(block[vertex_count + corner.vertex]);
  const Face& face = faces[corner.normal_face];
  const Vec16& a = block[face[kCorner0]];
  const Vec16& b = block[face[kCorner1]];
  const Vec16& c = block[face[kCorner2]];
  const Normal32 n = FaceNormal(a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z);
  return UnitMirrored(n.x, n.y, n.z);
}

std::array<float, 2> TexelCentre(int u, int v, int w, int h) {
  return {static_cast<float>((u + 0.5) / w), static_cast<float>((v + 0.5) / h)};
}

float LinearFromSrgb(uint8_t byte) {
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) {
      const double c = i / 255.0;
      t[i] = static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return t;
  }();
  return table[byte];
}

struct ExportSceneBuilder::Scans {
  std::vector<ObjectScan> of_mesh;  // per mesh of the scene
};

ExportSceneBuilder::ExportSceneBuilder(const mapping_lib& maps, const object_lib& objects,
                                       const ExportOptions& options)
    : objects_(objects), options_(options), scans_(std::make_unique<Scans>()) {
  ExportScene& scene = scene_;
  scene.scale = options.scale;
  int first, end;
  ExportedObjects(objects, options, first, end);
  // Two threads scan the objects, taking them in turn, each with materials of its own; the
  // materials are then numbered as one thread would have met them, object after object.
  struct Part {
    ExportScene scene;
    std::map<std::pair<Look, int>, int> materials;
    MeshScanner scanner;
    Part(const mapping_lib& maps, const object_lib& objects, bool colours)
        : scanner(maps, objects, scene, materials, colours) {}
  };
  const int count = std::max(end - first, 0);
  std::vector<ExportMesh> built(static_cast<size_t>(count));
  std::vector<ObjectScan> scans(static_cast<size_t>(count));
  std::vector<int> built_by(static_cast<size_t>(count), -1);  // the part that scanned it; −1: no mesh
  std::atomic<int> next{first};
  std::vector<std::unique_ptr<Part>> parts;
  const bool colours = options.format == ExportFormat::kObj;
  for (int t = 0; t < std::min(count, 2); ++t) parts.push_back(std::make_unique<Part>(maps, objects, colours));
  auto scan = [&](int t) {
    for (int o = next++; o < end; o = next++) {
      const std::vector<int> frames = ExportedFrames(objects, o, options);
      if (!frames.empty() && parts[t]->scanner.Scan(o, frames, built[o - first], scans[o - first]))
        built_by[o - first] = t;
    }
  };
  std::thread helper;
  if (parts.size() > 1) helper = std::thread(scan, 1);
  if (!parts.empty()) scan(0);
  if (helper.joinable()) helper.join();

  std::map<std::pair<Look, int>, int> materials;
  std::vector<std::string> empty;
  int not_drawn = 0, environment_dropped = 0;
  for (const auto& part : parts) {
    not_drawn += part->scanner.not_drawn;
    environment_dropped += part->scanner.environment_dropped;
    scene.environment = scene.environment || part->scene.environment;
  }
  for (int i = 0; i < count; ++i) {
    if (built_by[i] < 0) {
      empty.push_back(MeshName(objects, first + i));
      continue;
    }
    ExportMesh& mesh = built[i];
    for (ExportPrimitive& p : mesh.primitives) {
      const ExportMaterial& m = parts[built_by[i]]->scene.materials[p.material];
      const auto key = std::make_pair(m.look, m.slot);
      auto found = materials.find(key);
      if (found == materials.end()) {
        found = materials.emplace(key, static_cast<int>(scene.materials.size())).first;
        scene.materials.push_back(ExportMaterial{m.look, m.slot, m.name, {}, false});
      }
      p.material = found->second;
    }
    scene.meshes.push_back(std::move(mesh));
    scans_->of_mesh.push_back(std::move(scans[i]));
  }
  // Each part's materials were met by meshes of the scene: their colours join the scene's.
  for (const auto& part : parts)
    for (const ExportMaterial& m : part->scene.materials) {
      ExportMaterial& into = scene.materials[materials.at(std::make_pair(m.look, m.slot))];
      into.single_colours.insert(into.single_colours.end(), m.single_colours.begin(), m.single_colours.end());
      into.mixed_colours = into.mixed_colours || m.mixed_colours;
    }
  for (ExportMaterial& m : scene.materials) {
    std::sort(m.single_colours.begin(), m.single_colours.end());
    m.single_colours.erase(std::unique(m.single_colours.begin(), m.single_colours.end()), m.single_colours.end());
    if (IsTextured(m.look)) scene.slots.push_back(m.slot);
  }
  std::sort(scene.slots.begin(), scene.slots.end());
  scene.slots.erase(std::unique(scene.slots.begin(), scene.slots.end()), scene.slots.end());

  if (!empty.empty()) {
    std::string names;
    for (size_t i = 0; i < empty.size() && i < 5; ++i) names += (i ? ", " : "") + empty[i];
    if (empty.size() > 5) names += Say(" and ", empty.size() - 5, " more");
    scene.notes.push_back(Say(empty.size() == 1 ? "1 object" : Say(empty.size(), " objects"),
                              " without geometry or faces to draw in the ",
                              options.all_frames ? "defined frames" : "current frame", " left out (", names, ")"));
  }
  if (not_drawn > 0)
    scene.notes.push_back(Say(FacesText(not_drawn), " that the editor does not draw (unknown shading kind "
                              "or corner outside the object) left out"));
  if (environment_dropped > 0)
    scene.notes.push_back(Say("environment mapping of ", FacesText(environment_dropped),
                              " with a texture or corner colours not carried (their own look is exported)"));
  if (scene.environment)
    scene.notes.push_back("environment-mapped faces carry the texture coordinates of the current view");
}

ExportSceneBuilder::~ExportSceneBuilder() = default;

void ExportSceneBuilder::BuildMesh(size_t i) {
  ObjectScan& scan = scans_->of_mesh[i];
  BuildCorners(objects_, options_.view, scene_.scale, scan, scene_.meshes[i]);
  scan = ObjectScan{};  // its memory is not needed any more
}

ExportScene BuildExportScene(const mapping_lib& maps, const object_lib& objects, const ExportOptions& options) {
  ExportSceneBuilder builder(maps, objects, options);
  for (size_t i = 0; i < builder.scene().meshes.size(); ++i) builder.BuildMesh(i);
  return std::move(builder.scene());
}

}  // namespace kyr
