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
#include <functional>
#include <map>
#include <new>
#include <set>
#include <sstream>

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

void Place(const aiScene& scene, const aiNode& node, const aiMatrix4x4& parent, bool root,
           std::vector<PlacedMesh>& out) {
  const aiMatrix4x4 here = root ? parent : parent * node.mTransformation;
  for (unsigned k = 0; k < node.mNumMeshes; ++k) {
    if (node.mMeshes[k] >= scene.mNumMeshes) continue;  // validated away; kept safe anyway
    out.push_back({scene.mMeshes[node.mMeshes[k]], here,
                   std::to_string(out.size()) + " (node \"" + node.mName.C_Str() + "\")"});
  }
  for (unsigned c = 0; c < node.mNumChildren; ++c) Place(scene, *node.mChildren[c], here, false, out);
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

// The picked meshes joined, in the file's floats.
struct JoinedMesh {
  std::vector<aiVector3D> positions;
  std::vector<std::array<float, 2>> uv;       // per vertex, V running down; (0, 0) without
  std::vector<std::array<int, 2>> origin;     // per vertex: placed mesh, its own vertex number
  std::vector<std::array<uint32_t, 3>> faces;
  std::vector<int> face_image;                // per face; −1: no texture
  std::vector<MeshImage> images;
};

// The images of the scene's materials, each handed over once.
class ImageTable {
 public:
  ImageTable(const aiScene& scene, const std::string& mesh_path, const std::string& stem)
      : scene_(scene), folder_(Folder(mesh_path)), mesh_name_(mesh_path.substr(mesh_path.rfind('/') + 1)), stem_(stem) {}

  // The image of a mesh's material: its number in `images`, −1 when the material names none.
  int ImageOf(const aiMesh& mesh, std::vector<MeshImage>* images) {
    if (mesh.mMaterialIndex >= scene_.mNumMaterials) return -1;
    const aiMaterial* material = scene_.mMaterials[mesh.mMaterialIndex];
    aiString name;
    if (material->GetTexture(aiTextureType_DIFFUSE, 0, &name) != AI_SUCCESS &&
        material->GetTexture(aiTextureType_BASE_COLOR, 0, &name) != AI_SUCCESS)
      return -1;
    if (name.length == 0) return -1;
    if (!images) return 0;
    const std::string key = name.C_Str();
    const auto known = numbers_.find(key);
    if (known != numbers_.end()) return known->second;
    const int number = static_cast<int>(images->size());
    images->push_back(HandOver(key, number));
    numbers_.emplace(key, number);
    return number;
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

  const aiScene& scene_;
  std::string folder_;
  std::string mesh_name_;
  std::string stem_;
  std::map<std::string, int> numbers_;
};

// Reads the source with assimp and calls `use` with the scene and its placed meshes. False with
// `error` as ConvertMesh says.
bool ReadScene(const MeshSource& source, bool texture,
               const std::function<void(const aiScene&, const std::vector<PlacedMesh>&)>& use, std::string& error) {
  const std::string& name = source.path;
  try {
    Assimp::Importer importer;
    unsigned removed = aiComponent_NORMALS | aiComponent_TANGENTS_AND_BITANGENTS | aiComponent_COLORS |
                       aiComponent_BONEWEIGHTS | aiComponent_ANIMATIONS | aiComponent_LIGHTS | aiComponent_CAMERAS;
    // Only the first channel is used; the others would keep vertices apart. The flags have bits
    // for channels 0 … 6 only (1 << (25 + n) in 32 bits).
    for (unsigned channel = 1; channel < static_cast<unsigned>(std::min(AI_MAX_NUMBER_OF_TEXTURECOORDS, 7)); ++channel)
      removed |= aiComponent_TEXCOORDSn(channel);
    if (!texture) removed |= aiComponent_TEXCOORDS | aiComponent_TEXTURES | aiComponent_MATERIALS;
    importer.SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS, static_cast<int>(removed));
    const unsigned steps = aiProcess_ValidateDataStructure | aiProcess_RemoveComponent |
                           aiProcess_JoinIdenticalVertices | aiProcess_Triangulate;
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
    std::vector<PlacedMesh> meshes;
    Place(*scene, *scene->mRootNode, aiMatrix4x4(), true, meshes);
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

JoinedMesh Join(const std::vector<PlacedMesh>& meshes, const MeshConversion& conversion,
                ImageTable* table) {
  JoinedMesh joined;
  for (int p : PickedMeshes(conversion, meshes.size())) {
    const PlacedMesh& placed = meshes[static_cast<size_t>(p)];
    const aiMesh& m = *placed.mesh;
    const aiVector3D* uv = conversion.texture ? m.mTextureCoords[0] : nullptr;
    const int image = uv && table ? table->ImageOf(m, &joined.images) : -1;
    const size_t base = joined.positions.size();
    for (unsigned i = 0; i < m.mNumVertices; ++i) {
      joined.positions.push_back(placed.transform * m.mVertices[i]);
      joined.uv.push_back(uv ? std::array<float, 2>{uv[i].x, 1.0f - uv[i].y} : std::array<float, 2>{0, 0});
      joined.origin.push_back({p, static_cast<int>(i)});
    }
    for (unsigned i = 0; i < m.mNumFaces; ++i) {
      const aiFace& face = m.mFaces[i];
      if (!IsTriangle(face)) continue;
      joined.faces.push_back({static_cast<uint32_t>(base + face.mIndices[0]),
                              static_cast<uint32_t>(base + face.mIndices[1]),
                              static_cast<uint32_t>(base + face.mIndices[2])});
      joined.face_image.push_back(image);
    }
  }
  if (joined.positions.empty() || joined.faces.empty())
    throw Failure{conversion.picks.empty() ? "no mesh with faces in the file" : "the picked meshes have no faces"};
  if (conversion.simplify) Simplify(joined);
  return joined;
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
      simplified.positions.push_back(joined.positions[v]);
      simplified.uv.push_back(joined.uv[v]);
      simplified.origin.push_back(joined.origin[v]);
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

}  // namespace

bool ConvertMesh(const MeshSource& source, const MeshConversion& conversion, ConvertedMesh& mesh,
                 MeshTexturing* texturing, const std::string& image_stem, std::string& error) {
  mesh = ConvertedMesh{};
  ConvertedMesh out;
  MeshTexturing uv;
  const auto use = [&](const aiScene& scene, const std::vector<PlacedMesh>& meshes) {
    ImageTable table(scene, source.path, image_stem);
    const JoinedMesh joined = Join(meshes, conversion, texturing ? &table : nullptr);
    for (size_t i = 0; i < joined.positions.size(); ++i) {
      const aiVector3D& p = joined.positions[i];
      const std::string& name = meshes[static_cast<size_t>(joined.origin[i][0])].name;
      const int vertex = joined.origin[i][1];
      out.vertices.push_back({Coordinate(p.x, conversion.scale, name, vertex),
                              Coordinate(p.y, conversion.scale, name, vertex),
                              Coordinate(p.z, conversion.scale, name, vertex)});
    }
    for (const auto& f : joined.faces) {
      std::array<int16_t, 3> corners{};
      for (int c = 0; c < 3; ++c) corners[c] = static_cast<int16_t>(f[c] <= 32767 ? f[c] : 0);  // larger fail when written
      out.faces.push_back(corners);
    }
    out.meshes = static_cast<int16_t>(std::min<size_t>(conversion.picks.empty() ? meshes.size() : conversion.picks.size(), 32767));
    uv.images = joined.images;
    for (size_t f = 0; f < joined.faces.size(); ++f) {
      FaceTexturing t;
      t.image = joined.face_image[f];
      for (int c = 0; c < 3; ++c) {
        t.u[c] = joined.uv[joined.faces[f][c]][0];
        t.v[c] = joined.uv[joined.faces[f][c]][1];
        // A coordinate that is not a number names no texel: the face stays without texture.
        if (!std::isfinite(t.u[c]) || !std::isfinite(t.v[c])) t.image = -1;
      }
      if (t.image < 0) t.u[0] = t.u[1] = t.u[2] = t.v[0] = t.v[1] = t.v[2] = 0;
      uv.faces.push_back(t);
    }
  };
  if (!ReadScene(source, conversion.texture, use, error)) return false;
  mesh = std::move(out);
  if (texturing) *texturing = std::move(uv);
  return true;
}

bool MeasureMesh(const MeshSource& source, const MeshConversion& conversion, ConverterExtent& extent,
                 std::string& error) {
  extent = ConverterExtent{};
  ConverterExtent measured;
  const auto use = [&](const aiScene& scene, const std::vector<PlacedMesh>& meshes) {
    ImageTable table(scene, source.path, std::string());
    for (size_t i = 0; i < meshes.size() && i < kMaxListedMeshes; ++i) {
      const PlacedMesh& placed = meshes[i];
      const aiMesh& m = *placed.mesh;
      ConverterMeshEntry entry;
      // A mesh without a name of its own goes by its node's.
      entry.name = m.mName.length > 0 ? m.mName.C_Str() : placed.name.substr(placed.name.find('"') + 1);
      if (m.mName.length == 0) entry.name.resize(entry.name.size() - 2);  // the node name's '")'
      for (unsigned v = 0; v < m.mNumVertices; ++v) Widen(entry.bounds, placed.transform * m.mVertices[v]);
      entry.vertices = static_cast<int>(std::min<unsigned>(m.mNumVertices, INT32_MAX));
      entry.faces = static_cast<int>(std::min<size_t>(TriangleCount(m), INT32_MAX));
      entry.textured = conversion.texture && m.mTextureCoords[0] != nullptr && table.ImageOf(m, nullptr) >= 0;
      measured.meshes.push_back(std::move(entry));
    }
    const JoinedMesh joined = Join(meshes, conversion, nullptr);
    for (const aiVector3D& p : joined.positions) Widen(measured.bounds, p);
    measured.vertices = static_cast<int>(std::min<size_t>(joined.positions.size(), INT32_MAX));
    measured.faces = static_cast<int>(std::min<size_t>(joined.faces.size(), INT32_MAX));
  };
  if (!ReadScene(source, conversion.texture, use, error)) return false;
  extent = std::move(measured);
  return true;
}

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
