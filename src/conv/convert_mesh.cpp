#include "convert_mesh.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <meshoptimizer.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <new>
#include <set>
#include <sstream>

#include "io/byte_cursor.h"
#include "io/file_io.h"
#include "io/message.h"
#include "model/limits.h"

namespace kyr::conv {
namespace {

constexpr uint64_t kMaxInputBytes = 256ull << 20;
constexpr size_t kMaxListedMeshes = 512;

struct Failure {
  std::string message;
};

// One mesh of the scene where the node tree places it.
struct PlacedMesh {
  const aiMesh* mesh;
  aiMatrix4x4 transform;
  std::string name;  // for messages: "0 (node \"Box01\")"
};

// `leave_out`: the node's own transform is not applied (its children's are).
void Place(const aiScene& scene, const aiNode& node, const aiMatrix4x4& parent, bool leave_out,
           std::vector<PlacedMesh>& out) {
  const aiMatrix4x4 here = leave_out ? parent : parent * node.mTransformation;
  for (unsigned k = 0; k < node.mNumMeshes; ++k) {
    if (node.mMeshes[k] >= scene.mNumMeshes) continue;  // validated away; kept safe anyway
    out.push_back({scene.mMeshes[node.mMeshes[k]], here,
                   std::to_string(out.size()) + " (node \"" + node.mName.C_Str() + "\")"});
  }
  for (unsigned c = 0; c < node.mNumChildren; ++c) Place(scene, *node.mChildren[c], here, false, out);
}

// The axes of the converter's output (a, b, c), of which the import makes the project's position
// (a, c, b). The editor's projection puts +x on the left, so a scene that assimp hands over
// right-handed and Y-up, as it does for every format it turns into its own axes, becomes
// (−x, y, z) with corners 0, 2, 1: the export's rule backwards, so that a model faces the start
// view as the front view of a glTF viewer shows it, its outside out. A 3DS file keeps the
// positions it stores, Z up, as an ASE file of the same scene does.
struct OutputAxes {
  bool mirror = true;  // false: a 3DS file's own positions

  aiVector3D operator()(const aiVector3D& p) const { return {mirror ? -p.x : p.x, p.z, p.y}; }
  std::array<uint32_t, 3> Corners(uint32_t c0, uint32_t c1, uint32_t c2) const {
    return mirror ? std::array<uint32_t, 3>{c0, c2, c1} : std::array<uint32_t, 3>{c0, c1, c2};
  }
};

// A 3DS file keeps its own axes; assimp turns them to Y up in the root node's transform.
bool Is3dsSource(const MeshSource& source) {
  return source.hint == "3ds" || (source.hint.empty() && IsNamed3ds(source.path));
}

// Points and lines carry no surface: only triangles are taken.
bool IsTriangle(const aiFace& face) { return face.mNumIndices == 3; }

size_t TriangleCount(const aiMesh& m) {
  return static_cast<size_t>(std::count_if(m.mFaces, m.mFaces + m.mNumFaces, IsTriangle));
}

// assimp catches what its readers throw and keeps the text; a failed allocation reads as the
// standard library's name for it.
bool RanOutOfMemory(const std::string& reason) { return reason.find("bad_alloc") != std::string::npos; }

bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Folder(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// The picked meshes joined, in the file's floats turned to the output's axes.
struct JoinedMesh {
  std::vector<aiVector3D> positions;
  std::vector<std::array<float, 2>> uv;       // per vertex, V running down; (0, 0) without
  std::vector<std::array<int, 2>> origin;     // per vertex: placed mesh, its own vertex number
  std::vector<std::array<uint8_t, 4>> rgb;    // per vertex: red, green, blue (sRGB), 1 when given
  std::vector<std::vector<aiVector3D>> more;  // the further frames' positions, as `positions`
  std::vector<std::array<uint32_t, 3>> faces;
  std::vector<int> face_image;                // per face; −1: no texture
  std::vector<MeshImage> images;

  // Vertex v of `from` appended, with everything it carries.
  void Take(const JoinedMesh& from, size_t v) {
    positions.push_back(from.positions[v]);
    uv.push_back(from.uv[v]);
    origin.push_back(from.origin[v]);
    rgb.push_back(from.rgb[v]);
    more.resize(from.more.size());
    for (size_t k = 0; k < more.size(); ++k) more[k].push_back(from.more[k][v]);
  }
};

// A colour channel as an sRGB byte: glTF keeps linear values (the inverse of the export's), the
// other formats the colours as shown.
uint8_t SrgbByte(float value, bool linear) {
  double c = std::isfinite(value) ? std::clamp(static_cast<double>(value), 0.0, 1.0) : 0.0;
  if (linear) c = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
  return static_cast<uint8_t>(std::lround(c * 255.0));
}

// The part of a file's name after its last dot, in lower case ("" without one).
std::string Extension(const std::string& path) {
  const size_t dot = path.rfind('.');
  std::string ext = dot == std::string::npos || path.find('/', dot) != std::string::npos ? "" : path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

bool IsGltfSource(const MeshSource& source) {
  const std::string format = source.hint.empty() ? Extension(source.path) : source.hint;
  return format == "gltf" || format == "glb";
}

// The images of the scene's materials, each handed over once.
class ImageTable {
 public:
  ImageTable(const aiScene& scene, const std::string& mesh_path, const std::string& stem)
      : scene_(scene), folder_(Folder(mesh_path)), mesh_name_(mesh_path.substr(mesh_path.rfind('/') + 1)), stem_(stem) {}

  // The image of a mesh's material: its number in `images`, −1 when the material names none.
  int ImageOf(const aiMesh& mesh, std::vector<MeshImage>* images) {
    aiString name;
    if (!Named(mesh, name)) return -1;
    if (!images) return 0;
    const std::string key = name.C_Str();
    const auto known = numbers_.find(key);
    if (known != numbers_.end()) return known->second;
    const int number = static_cast<int>(images->size());
    images->push_back(HandOver(key, number));
    numbers_.emplace(key, number);
    return number;
  }

  // For a mesh with texture coordinates: its image, or else the one entry that says the file
  // names no image for them (named after the mesh file).
  int ImageOrNone(const aiMesh& mesh, std::vector<MeshImage>& images) {
    const int image = ImageOf(mesh, &images);
    if (image >= 0) return image;
    if (none_ < 0) {
      none_ = static_cast<int>(images.size());
      MeshImage entry;
      entry.name = mesh_name_;
      entry.none = true;
      images.push_back(entry);
    }
    return none_;
  }

 private:
  MeshImage HandOver(const std::string& name, int number) {
    MeshImage image;
    image.name = name;
    if (const aiTexture* embedded = scene_.GetEmbeddedTexture(name.c_str())) {
      // "*0" says nothing: an embedded image goes by its own file name or the mesh file's.
      const std::string own = embedded->mFilename.C_Str();
      image.name = !own.empty() && own[0] != '*' ? own : mesh_name_ + " image " + std::to_string(number);
      if (embedded->mHeight != 0 || embedded->pcData == nullptr) {
        image.missing = name + ": an embedded image of raw texels is not supported";
        return image;
      }
      if (stem_.empty()) {
        image.missing = name + ": embedded image (not written out)";
        return image;
      }
      std::string format;
      for (char c : std::string(embedded->achFormatHint, strnlen(embedded->achFormatHint, HINTMAXTEXTURELEN)))
        if (std::isalnum(static_cast<unsigned char>(c))) format += static_cast<char>(std::tolower(c));
      image.path = stem_ + ".image" + std::to_string(number) + "." + (format.empty() ? "bin" : format);
      const auto* data = reinterpret_cast<const uint8_t*>(embedded->pcData);
      std::string error;
      if (!WriteFileAtomically(image.path, std::vector<uint8_t>(data, data + embedded->mWidth), error)) {
        image.path.clear();
        image.missing = name + ": the embedded image cannot be written: " + error;
      }
      return image;
    }
    // A file: its name as written (backslashes of Windows tools read as folders), beside the mesh
    // file, else its base name there.
    std::string path = name;
    if (path.rfind("file://", 0) == 0) path = path.substr(7);
    std::replace(path.begin(), path.end(), '\\', '/');
    const std::string beside = path[0] == '/' ? path : JoinPath(folder_, path);
    const std::string base = JoinPath(folder_, path.substr(path.rfind('/') + 1));
    image.path = IsFile(beside) || !IsFile(base) ? beside : base;
    return image;
  }

  bool Named(const aiMesh& mesh, aiString& name) const {
    if (mesh.mMaterialIndex >= scene_.mNumMaterials) return false;
    const aiMaterial* material = scene_.mMaterials[mesh.mMaterialIndex];
    if (material->GetTexture(aiTextureType_DIFFUSE, 0, &name) != AI_SUCCESS &&
        material->GetTexture(aiTextureType_BASE_COLOR, 0, &name) != AI_SUCCESS)
      return false;
    return name.length > 0;
  }

  const aiScene& scene_;
  int none_ = -1;
  std::string folder_;
  std::string mesh_name_;
  std::string stem_;
  std::map<std::string, int> numbers_;
};

// Reads the source with assimp and calls `use` with the scene and its placed meshes. False with
// `error` as ConvertMesh says.
// How a scene is read: with texture coordinates and images or without; for every frame (the
// animations kept, no vertices joined, so that each frame keeps one vertex list); a keyframe of
// an MD2 or MD3 file (−1: the first).
struct SceneRead {
  bool texture = true;
  bool frames = false;
  int keyframe = -1;
};

bool ReadScene(const MeshSource& source, const SceneRead& read,
               const std::function<void(const aiScene&, const std::vector<PlacedMesh>&)>& use, std::string& error) {
  const std::string& name = source.path;
  try {
    Assimp::Importer importer;
    unsigned removed = aiComponent_NORMALS | aiComponent_TANGENTS_AND_BITANGENTS | aiComponent_BONEWEIGHTS |
                       aiComponent_LIGHTS | aiComponent_CAMERAS;
    if (!read.frames) removed |= aiComponent_ANIMATIONS;
    // Only the first channels are used; the others would keep vertices apart. The flags have bits
    // for colour channels 0 … 4 (1 << (20 + n)) and coordinate channels 0 … 6 (1 << (25 + n)).
    for (unsigned channel = 1; channel < static_cast<unsigned>(std::min(AI_MAX_NUMBER_OF_TEXTURECOORDS, 7)); ++channel)
      removed |= aiComponent_TEXCOORDSn(channel);
    for (unsigned channel = 1; channel < static_cast<unsigned>(std::min(AI_MAX_NUMBER_OF_COLOR_SETS, 5)); ++channel)
      removed |= aiComponent_COLORSn(channel);
    if (!read.texture) removed |= aiComponent_TEXCOORDS | aiComponent_TEXTURES | aiComponent_MATERIALS;
    importer.SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS, static_cast<int>(removed));
    if (read.keyframe >= 0)
      for (const char* key : {AI_CONFIG_IMPORT_GLOBAL_KEYFRAME, AI_CONFIG_IMPORT_MD2_KEYFRAME, AI_CONFIG_IMPORT_MD3_KEYFRAME})
        importer.SetPropertyInteger(key, read.keyframe);
    const unsigned steps = aiProcess_ValidateDataStructure | aiProcess_RemoveComponent | aiProcess_Triangulate |
                           (read.frames ? 0u : static_cast<unsigned>(aiProcess_JoinIdenticalVertices));
    const aiScene* scene = nullptr;
    if (source.bytes) {
      if (source.bytes->empty()) {
        error = name + ": empty file";
        return false;
      }
      scene = importer.ReadFileFromMemory(source.bytes->data(), source.bytes->size(), steps, source.hint.c_str());
    } else {
      struct stat st {};
      if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = name + ": file not found";
        return false;
      }
      if (st.st_size == 0) {
        error = name + ": empty file";
        return false;
      }
      if (static_cast<uint64_t>(st.st_size) > kMaxInputBytes) {
        error = Say(name, ": the file is larger than ", kMaxInputBytes >> 20, " MiB");
        return false;
      }
      scene = importer.ReadFile(name, steps);
    }
    if (!scene || !scene->mRootNode) {
      const std::string reason = importer.GetErrorString();
      error = name + ": " + (RanOutOfMemory(reason) ? std::string(kClaimsTooMuchMesh)
                             : reason.empty()       ? std::string("assimp cannot read the file")
                                                    : reason);
      return false;
    }
    // Every node's transform places its meshes, the root's too (the file's own up axis and units
    // as assimp applies them), but for a 3DS file, whose root holds only assimp's turn to Y up.
    std::vector<PlacedMesh> meshes;
    Place(*scene, *scene->mRootNode, aiMatrix4x4(), Is3dsSource(source), meshes);
    use(*scene, meshes);
    return true;
  } catch (const Failure& f) {
    error = name + ": " + f.message;
  } catch (const std::bad_alloc&) {
    error = name + ": " + kClaimsTooMuchMesh;
  }
  return false;
}

std::vector<int> PickedMeshes(const MeshConversion& conversion, size_t count) {
  std::vector<int> picks = conversion.picks;
  if (picks.empty())
    for (size_t i = 0; i < count; ++i) picks.push_back(static_cast<int>(i));
  for (int p : picks)
    if (p < 0 || static_cast<size_t>(p) >= count)
      throw Failure{Say("there is no mesh ", p, "; the file has ", count, count == 1 ? " mesh" : " meshes")};
  return picks;
}

void Simplify(JoinedMesh& joined);

// How the picked meshes become one: the output's axes, whether the colours are linear (glTF), and
// whether each morph target is a further frame.
struct JoinChoices {
  OutputAxes axes;
  bool linear = false;
  bool morph = false;
};

// The picked meshes as one vertex list and one face list (not yet simplified).
JoinedMesh Join(const std::vector<PlacedMesh>& meshes, const MeshConversion& conversion, const JoinChoices& choices,
                ImageTable* table) {
  JoinedMesh joined;
  const std::vector<int> picks = PickedMeshes(conversion, meshes.size());
  if (choices.morph) {
    size_t targets = 0;
    for (int p : picks) targets = std::max<size_t>(targets, meshes[static_cast<size_t>(p)].mesh->mNumAnimMeshes);
    if (targets + 1 > static_cast<size_t>(kMaxFrames))
      throw Failure{Say("the file has ", targets + 1, " frames; an object holds at most ", kMaxFrames)};
    joined.more.resize(targets);
  }
  for (int p : picks) {
    const PlacedMesh& placed = meshes[static_cast<size_t>(p)];
    const aiMesh& m = *placed.mesh;
    const aiVector3D* uv = conversion.texture ? m.mTextureCoords[0] : nullptr;
    const aiColor4D* colours = m.mColors[0];
    // Coordinates without an image get the checker, unless the mesh's colours are what it shows.
    const int image = !uv || !table ? -1 : colours ? table->ImageOf(m, &joined.images) : table->ImageOrNone(m, joined.images);
    const size_t base = joined.positions.size();
    for (unsigned i = 0; i < m.mNumVertices; ++i) {
      joined.positions.push_back(choices.axes(placed.transform * m.mVertices[i]));
      joined.uv.push_back(uv ? std::array<float, 2>{uv[i].x, 1.0f - uv[i].y} : std::array<float, 2>{0, 0});
      joined.origin.push_back({p, static_cast<int>(i)});
      joined.rgb.push_back(colours ? std::array<uint8_t, 4>{SrgbByte(colours[i].r, choices.linear),
                                                            SrgbByte(colours[i].g, choices.linear),
                                                            SrgbByte(colours[i].b, choices.linear), 1}
                                   : std::array<uint8_t, 4>{0, 0, 0, 0});
      // A mesh with fewer targets than another keeps its own pose in the frames it lacks.
      for (size_t k = 0; k < joined.more.size(); ++k) {
        const aiAnimMesh* target = k < m.mNumAnimMeshes ? m.mAnimMeshes[k] : nullptr;
        const bool moves = target && target->mVertices && i < target->mNumVertices;
        joined.more[k].push_back(choices.axes(placed.transform * (moves ? target->mVertices[i] : m.mVertices[i])));
      }
    }
    for (unsigned i = 0; i < m.mNumFaces; ++i) {
      const aiFace& face = m.mFaces[i];
      if (!IsTriangle(face)) continue;
      joined.faces.push_back(choices.axes.Corners(static_cast<uint32_t>(base + face.mIndices[0]),
                                                  static_cast<uint32_t>(base + face.mIndices[1]),
                                                  static_cast<uint32_t>(base + face.mIndices[2])));
      joined.face_image.push_back(image);
    }
  }
  if (joined.positions.empty() || joined.faces.empty())
    throw Failure{conversion.picks.empty() ? "no mesh with faces in the file" : "the picked meshes have no faces"};
  return joined;
}

// Joins the vertices of one mesh that are equal in every frame and in all they carry, as assimp
// joins those of one frame: read for every frame, the meshes come with a vertex per corner.
void Weld(JoinedMesh& joined) {
  std::map<std::vector<float>, uint32_t> numbers;
  JoinedMesh welded;
  welded.images = std::move(joined.images);
  welded.more.resize(joined.more.size());
  std::vector<uint32_t> number(joined.positions.size());
  std::vector<float> key;
  // Not-a-number would break the order of the keys; the conversion refuses such a position anyway.
  const auto add = [&key](const aiVector3D& p) {
    for (float c : {p.x, p.y, p.z}) key.push_back(std::isnan(c) ? std::numeric_limits<float>::max() : c);
  };
  for (size_t v = 0; v < joined.positions.size(); ++v) {
    key.assign({static_cast<float>(joined.origin[v][0]), joined.uv[v][0], joined.uv[v][1]});
    for (uint8_t c : joined.rgb[v]) key.push_back(c);
    add(joined.positions[v]);
    for (const auto& frame : joined.more) add(frame[v]);
    const auto [at, added] = numbers.emplace(key, static_cast<uint32_t>(welded.positions.size()));
    if (added) welded.Take(joined, v);
    number[v] = at->second;
  }
  for (const auto& f : joined.faces) welded.faces.push_back({number[f[0]], number[f[1]], number[f[2]]});
  welded.face_image = std::move(joined.face_image);
  joined = std::move(welded);
}

size_t UsedVertices(const std::vector<uint32_t>& indices, size_t vertices) {
  std::vector<bool> used(vertices, false);
  for (uint32_t i : indices) used[i] = true;
  return static_cast<size_t>(std::count(used.begin(), used.end(), true));
}

// Brings the mesh within an object's limits, or says by how much it stays over.
void Simplify(JoinedMesh& joined) {
  const size_t nv = joined.positions.size();
  if (nv <= static_cast<size_t>(kMaxVertices) && joined.faces.size() <= static_cast<size_t>(kMaxFaces)) return;
  std::vector<float> positions;
  positions.reserve(nv * 3);
  for (const aiVector3D& p : joined.positions) positions.insert(positions.end(), {p.x, p.y, p.z});
  std::vector<uint32_t> indices;
  for (const auto& f : joined.faces) indices.insert(indices.end(), f.begin(), f.end());
  std::vector<uint32_t> out(indices.size());
  size_t target = std::min<size_t>(joined.faces.size(), kMaxFaces) * 3;
  size_t kept = indices.size(), used = nv;
  // Each round aims lower by the share of vertices still over the limit.
  for (int round = 0; round < 12 && target >= 3; ++round) {
    kept = meshopt_simplify(out.data(), indices.data(), indices.size(), positions.data(), nv, sizeof(float) * 3,
                            target, 1.0f, meshopt_SimplifyLockBorder, nullptr);
    used = UsedVertices(std::vector<uint32_t>(out.begin(), out.begin() + kept), nv);
    if (kept / 3 <= static_cast<size_t>(kMaxFaces) && used <= static_cast<size_t>(kMaxVertices)) break;
    const double share = std::min(1.0, 0.95 * kMaxVertices / static_cast<double>(used));
    target = std::min(target - 3, static_cast<size_t>(kept * share) / 3 * 3);
  }
  if (kept / 3 > static_cast<size_t>(kMaxFaces) || used > static_cast<size_t>(kMaxVertices) || kept == 0)
    throw Failure{Say("simplified as far as its borders allow, the mesh still has ", used, " vertices and ", kept / 3,
                      " faces; an object holds at most ", kMaxVertices, " vertices and ", kMaxFaces, " faces")};
  // The kept vertices in their order, the faces renumbered.
  std::vector<int64_t> number(nv, -1);
  JoinedMesh simplified;
  simplified.images = std::move(joined.images);
  for (size_t i = 0; i < kept; ++i) number[out[i]] = 0;
  for (size_t v = 0; v < nv; ++v)
    if (number[v] == 0) {
      number[v] = static_cast<int64_t>(simplified.positions.size());
      simplified.Take(joined, v);
    }
  // A collapse keeps a vertex of the same mesh, so a face takes the image of a face of its mesh.
  std::map<int, int> image_of_mesh;
  for (size_t f = 0; f < joined.faces.size(); ++f)
    image_of_mesh.emplace(joined.origin[joined.faces[f][0]][0], joined.face_image[f]);
  for (size_t i = 0; i < kept; i += 3) {
    simplified.faces.push_back({static_cast<uint32_t>(number[out[i]]), static_cast<uint32_t>(number[out[i + 1]]),
                                static_cast<uint32_t>(number[out[i + 2]])});
    simplified.face_image.push_back(image_of_mesh[joined.origin[out[i]][0]]);
  }
  joined = std::move(simplified);
}

int16_t Coordinate(float v, double scale, const std::string& name, int vertex) {
  // The scale comes before the rounding, so that "x 0.1" keeps what a tenth can keep.
  const double scaled = static_cast<double>(v) * scale;
  const double r = std::round(scaled);
  if (!(r >= -32768.0 && r <= 32767.0)) {
    char value[96];
    if (scale == 1.0)
      std::snprintf(value, sizeof value, "%g", scaled);
    else
      std::snprintf(value, sizeof value, "%g (%g scaled by %g)", scaled, static_cast<double>(v), scale);
    throw Failure{"mesh " + name + " vertex " + std::to_string(vertex) + " has the coordinate " + value +
                  ", outside the 16-bit range -32768 ... 32767"};
  }
  return static_cast<int16_t>(r);
}

// Only finite positions make the bounds; the others are counted apart (the conversion refuses them).
void Widen(MeshBounds& b, const aiVector3D& p) {
  const double xyz[3] = {p.x, p.y, p.z};
  WidenBounds(b, xyz);
}

// Frames an MD2 or MD3 file holds (the count in its header; assimp reads one keyframe a time),
// 0 for any other file.
int KeyframeCount(const MeshSource& source) {
  uint8_t head[80] = {};
  size_t got = 0;
  if (source.bytes) {
    got = std::min<size_t>(sizeof head, source.bytes->size());
    std::memcpy(head, source.bytes->data(), got);
  } else if (std::FILE* f = std::fopen(source.path.c_str(), "rb")) {
    got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
  }
  ByteCursor in(head, got);
  const auto frames_at = [&in](size_t at) {
    in.Seek(at);
    const uint32_t v = in.U32();
    return in.failed() ? 0 : static_cast<int>(std::min<uint32_t>(v, INT32_MAX));
  };
  if (got >= 4 && std::memcmp(head, "IDP2", 4) == 0) return frames_at(40);  // MD2: ident, version, 8 counts, frames
  if (got >= 4 && std::memcmp(head, "IDP3", 4) == 0) return frames_at(76);  // MD3: ident, version, name, flags, frames
  return 0;
}

// assimp's MD3 reader takes every surface's first frame whatever keyframe is asked for. Frame k of
// an MD3 file is handed to it as a copy of the file whose surfaces' vertex offsets point k frames
// further; the surfaces' headers are where the format puts them (the file's header gives the first
// at byte 100, each surface's header its size at byte 104 and its vertex count at byte 80). False
// when a surface lies outside the file or holds fewer frames.
bool Md3KeyframeBytes(const std::vector<uint8_t>& file, int k, std::vector<uint8_t>& out) {
  ByteCursor in(file);
  const auto word = [&in](size_t at) {
    in.Seek(at);
    return in.U32();
  };
  const uint32_t surfaces = word(84);
  uint32_t at = word(100);
  if (in.failed()) return false;
  out = file;
  for (uint32_t s = 0; s < surfaces; ++s) {
    const uint32_t frames = word(size_t(at) + 72), vertices = word(size_t(at) + 80);
    const uint32_t offset = word(size_t(at) + 100), size = word(size_t(at) + 104);
    if (in.failed() || static_cast<uint32_t>(k) >= frames || size == 0) return false;
    const uint64_t moved = uint64_t(offset) + uint64_t(k) * vertices * 8;
    if (moved + uint64_t(vertices) * 8 > size) return false;
    for (int b = 0; b < 4; ++b) out[size_t(at) + 100 + b] = static_cast<uint8_t>(moved >> (8 * b));
    at += size;
  }
  return true;
}

// Frames per second of a morph animation: the step from its first key to its second; 0 without.
int MorphRate(const aiScene& scene) {
  for (unsigned a = 0; a < scene.mNumAnimations; ++a) {
    const aiAnimation& animation = *scene.mAnimations[a];
    const double ticks = animation.mTicksPerSecond > 0 ? animation.mTicksPerSecond : 1000.0;
    for (unsigned c = 0; c < animation.mNumMorphMeshChannels; ++c) {
      const aiMeshMorphAnim& channel = *animation.mMorphMeshChannels[c];
      if (channel.mNumKeys < 2) continue;
      const double step = channel.mKeys[1].mTime - channel.mKeys[0].mTime;
      if (step > 0) return static_cast<int>(std::clamp<long>(std::lround(ticks / step), 0, 1000));
    }
  }
  return 0;
}

// The picked meshes of every frame asked for, joined and (when asked) simplified, with the placed
// meshes' names for messages and the file's frame rate.
struct Gathered {
  JoinedMesh joined;
  std::vector<std::string> names;
  int rate = 0;
};

using SceneLook = std::function<void(const aiScene&, const std::vector<PlacedMesh>&)>;

// Reads the source (once, or once per keyframe of an MD2 or MD3 file when every frame is asked
// for); `look` (may be null) sees the first scene. False with `error` as ConvertMesh says, and
// for a file of more frames than an object holds.
bool Gather(const MeshSource& source, const MeshConversion& conversion, const std::string& image_stem, bool images,
            const SceneLook& look, Gathered& out, std::string& error) {
  JoinChoices choices;
  choices.axes = OutputAxes{!Is3dsSource(source)};
  choices.linear = IsGltfSource(source);
  const int keyframes = conversion.all_frames ? KeyframeCount(source) : 0;
  if (keyframes > kMaxFrames) {
    error = Say(source.path, ": the file has ", keyframes, " frames; an object holds at most ", kMaxFrames);
    return false;
  }
  choices.morph = conversion.all_frames && keyframes <= 1;
  SceneRead read;
  read.texture = conversion.texture;
  read.frames = conversion.all_frames;
  read.keyframe = keyframes > 1 ? 0 : -1;
  const auto first = [&](const aiScene& scene, const std::vector<PlacedMesh>& meshes) {
    if (look) look(scene, meshes);
    ImageTable table(scene, source.path, image_stem);
    out.joined = Join(meshes, conversion, choices, images ? &table : nullptr);
    for (const PlacedMesh& m : meshes) out.names.push_back(m.name);
    if (choices.morph) out.rate = MorphRate(scene);
  };
  if (!ReadScene(source, read, first, error)) return false;
  // An MD3 file's frames come from copies of its bytes (Md3KeyframeBytes).
  std::vector<uint8_t> md3, frame_bytes;
  if (keyframes > 1) {
    if (source.bytes) md3 = *source.bytes;
    else if (!ReadWholeFile(source.path, md3, error, kMaxInputBytes)) return false;
    if (md3.size() < 4 || std::memcmp(md3.data(), "IDP3", 4) != 0) md3.clear();
  }
  for (int k = 1; k < keyframes; ++k) {
    read.keyframe = k;
    MeshSource frame_source = source;
    if (!md3.empty()) {
      if (!Md3KeyframeBytes(md3, k, frame_bytes)) {
        error = Say(source.path, ": damaged MD3 file: frame ", k, " lies outside its surfaces");
        return false;
      }
      frame_source = {source.path, &frame_bytes, "md3"};
    }
    const auto next = [&](const aiScene&, const std::vector<PlacedMesh>& meshes) {
      JoinedMesh frame = Join(meshes, conversion, choices, nullptr);
      if (frame.positions.size() != out.joined.positions.size())
        throw Failure{Say("frame ", k, " has ", frame.positions.size(), " vertices; frame 0 has ",
                          out.joined.positions.size())};
      out.joined.more.push_back(std::move(frame.positions));
    };
    if (!ReadScene(frame_source, read, next, error)) return false;
  }
  try {
    if (conversion.all_frames) Weld(out.joined);
    if (conversion.simplify) Simplify(out.joined);
  } catch (const Failure& f) {
    error = source.path + ": " + f.message;
    return false;
  } catch (const std::bad_alloc&) {
    error = source.path + ": " + kClaimsTooMuchMesh;
    return false;
  }
  return true;
}

}  // namespace

bool ConvertMesh(const MeshSource& source, const MeshConversion& conversion, ConvertedMesh& mesh,
                 MeshTexturing* texturing, const std::string& image_stem, std::string& error, MeshFrames* frames) {
  mesh = ConvertedMesh{};
  Gathered g;
  if (!Gather(source, conversion, image_stem, texturing != nullptr, nullptr, g, error)) return false;
  const JoinedMesh& joined = g.joined;
  ConvertedMesh out;
  MeshTexturing uv;
  MeshFrames more;
  try {
    const auto coordinates = [&](const aiVector3D& p, size_t i, const std::string& frame) {
      const std::string name = g.names[static_cast<size_t>(joined.origin[i][0])] + frame;
      const int vertex = joined.origin[i][1];
      return std::array<int16_t, 3>{Coordinate(p.x, conversion.scale, name, vertex),
                                    Coordinate(p.y, conversion.scale, name, vertex),
                                    Coordinate(p.z, conversion.scale, name, vertex)};
    };
    for (size_t i = 0; i < joined.positions.size(); ++i) out.vertices.push_back(coordinates(joined.positions[i], i, ""));
    more.frames = static_cast<int>(joined.more.size()) + 1;
    more.rate = g.rate;
    for (size_t k = 0; frames && k < joined.more.size(); ++k) {
      more.more.emplace_back();
      for (size_t i = 0; i < joined.more[k].size(); ++i)
        more.more.back().push_back(coordinates(joined.more[k][i], i, Say(" frame ", k + 1)));
    }
  } catch (const Failure& f) {
    error = source.path + ": " + f.message;
    return false;
  }
  for (const auto& f : joined.faces) {
    std::array<int16_t, 3> corners{};
    for (int c = 0; c < 3; ++c) corners[c] = static_cast<int16_t>(f[c] <= 32767 ? f[c] : 0);  // larger fail when written
    out.faces.push_back(corners);
  }
  out.meshes = static_cast<int16_t>(std::min<size_t>(conversion.picks.empty() ? g.names.size() : conversion.picks.size(), 32767));
  uv.images = joined.images;
  for (size_t f = 0; f < joined.faces.size(); ++f) {
    FaceTexturing t;
    t.image = joined.face_image[f];
    t.coloured = true;
    for (int c = 0; c < 3; ++c) {
      const uint32_t v = joined.faces[f][c];
      t.u[c] = joined.uv[v][0];
      t.v[c] = joined.uv[v][1];
      // A coordinate that is not a number names no texel: the face stays without texture.
      if (!std::isfinite(t.u[c]) || !std::isfinite(t.v[c])) t.image = -1;
      t.coloured = t.coloured && joined.rgb[v][3] != 0;
      for (int k = 0; k < 3; ++k) t.rgb[c][k] = joined.rgb[v][k];
    }
    if (t.image < 0) t.u[0] = t.u[1] = t.u[2] = t.v[0] = t.v[1] = t.v[2] = 0;
    if (!t.coloured) std::memset(t.rgb, 0, sizeof t.rgb);
    uv.faces.push_back(t);
  }
  mesh = std::move(out);
  if (texturing) *texturing = std::move(uv);
  if (frames) *frames = std::move(more);
  return true;
}

bool MeasureMesh(const MeshSource& source, const MeshConversion& conversion, ConverterExtent& extent,
                 std::string& error) {
  extent = ConverterExtent{};
  ConverterExtent measured;
  const OutputAxes axes{!Is3dsSource(source)};
  MeshConversion one_frame = conversion;
  one_frame.all_frames = false;
  const int keyframes = KeyframeCount(source);
  const auto look = [&](const aiScene& scene, const std::vector<PlacedMesh>& meshes) {
    ImageTable table(scene, source.path, std::string());
    size_t targets = 0;
    for (size_t i = 0; i < meshes.size(); ++i) {
      const PlacedMesh& placed = meshes[i];
      const aiMesh& m = *placed.mesh;
      const bool picked = conversion.picks.empty() ||
                          std::find(conversion.picks.begin(), conversion.picks.end(), static_cast<int>(i)) !=
                              conversion.picks.end();
      if (picked) targets = std::max<size_t>(targets, m.mNumAnimMeshes);
      if (i >= kMaxListedMeshes) continue;
      ConverterMeshEntry entry;
      // A mesh without a name of its own goes by its node's.
      entry.name = m.mName.length > 0 ? m.mName.C_Str() : placed.name.substr(placed.name.find('"') + 1);
      if (m.mName.length == 0) entry.name.resize(entry.name.size() - 2);  // the node name's '")'
      for (unsigned v = 0; v < m.mNumVertices; ++v) Widen(entry.bounds, axes(placed.transform * m.mVertices[v]));
      entry.vertices = static_cast<int>(std::min<unsigned>(m.mNumVertices, INT32_MAX));
      entry.faces = static_cast<int>(std::min<size_t>(TriangleCount(m), INT32_MAX));
      entry.textured = conversion.texture && m.mTextureCoords[0] != nullptr && table.ImageOf(m, nullptr) >= 0;
      measured.meshes.push_back(std::move(entry));
    }
    measured.frames = keyframes > 1 ? keyframes : static_cast<int>(std::min<size_t>(targets + 1, INT32_MAX));
  };
  Gathered g;
  if (!Gather(source, one_frame, std::string(), false, look, g, error)) return false;
  for (const aiVector3D& p : g.joined.positions) Widen(measured.bounds, p);
  measured.vertices = static_cast<int>(std::min<size_t>(g.joined.positions.size(), INT32_MAX));
  measured.faces = static_cast<int>(std::min<size_t>(g.joined.faces.size(), INT32_MAX));
  extent = std::move(measured);
  return true;
}

bool IsNamed3ds(const std::string& path) { return Extension(path) == "3ds"; }

std::vector<std::string> ReadableMasks() {
  Assimp::Importer importer;
  aiString list;
  importer.GetExtensionList(list);  // "*.3ds;*.obj;…"
  std::set<std::string> masks;
  std::istringstream in(list.C_Str());
  for (std::string mask; std::getline(in, mask, ';');)
    if (mask.size() > 2) {
      std::transform(mask.begin(), mask.end(), mask.begin(), [](unsigned char c) { return std::tolower(c); });
      masks.insert(mask);
    }
  return {masks.begin(), masks.end()};
}

namespace {

bool Check3dsBytes(const std::vector<uint8_t>& bytes, const std::string& name, std::string& error) {
  if (bytes.empty()) {
    error = name + ": empty file";
    return false;
  }
  if (bytes.size() < 6 || bytes[0] != 0x4D || bytes[1] != 0x4D) {
    error = name + ": not a 3DS file (it does not start with the main chunk 4D4D)";
    return false;
  }
  return true;
}

// The 3DS import's messages say which format was damaged.
void Name3ds(std::string& error) {
  const size_t at = error.find(kClaimsTooMuchMesh);
  if (at != std::string::npos) error.replace(at, std::string(kClaimsTooMuchMesh).size(), kClaimsTooMuch);
}

}  // namespace

bool Convert3dsBytes(const std::vector<uint8_t>& bytes, const std::string& name, ConvertedMesh& mesh,
                     std::string& error, double scale) {
  mesh = ConvertedMesh{};
  if (!Check3dsBytes(bytes, name, error)) return false;
  MeshConversion conversion;
  conversion.scale = scale;
  conversion.texture = false;
  if (ConvertMesh({name, &bytes, "3ds"}, conversion, mesh, nullptr, std::string(), error)) return true;
  Name3ds(error);
  return false;
}

bool Measure3dsBytes(const std::vector<uint8_t>& bytes, const std::string& name, ConverterExtent& extent,
                     std::string& error) {
  extent = ConverterExtent{};
  if (!Check3dsBytes(bytes, name, error)) return false;
  MeshConversion conversion;
  conversion.texture = false;
  if (!MeasureMesh({name, &bytes, "3ds"}, conversion, extent, error)) {
    Name3ds(error);
    return false;
  }
  extent.meshes.clear();  // the 3DS report is the four lines
  return true;
}

}  // namespace kyr::conv
