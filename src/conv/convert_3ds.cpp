#include "convert_3ds.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <new>

namespace kyr::conv {
namespace {

struct Failure {
  std::string message;
};

// One mesh of the scene where the node tree places it.
struct PlacedMesh {
  const aiMesh* mesh;
  aiMatrix4x4 transform;
  std::string name;  // for messages: "0 (node \"Box01\")"
};

// The meshes of the node tree in the order they are joined. The root's own transform is the
// importer's change of axes and master scale; it is left out so that positions come out as the
// file stores them.
void Place(const aiScene& scene, const aiNode& node, const aiMatrix4x4& parent, bool root,
           std::vector<PlacedMesh>& out) {
  const aiMatrix4x4 here = root ? parent : parent * node.mTransformation;
  for (unsigned k = 0; k < node.mNumMeshes; ++k)
    out.push_back({scene.mMeshes[node.mMeshes[k]], here,
                   std::to_string(out.size()) + " (node \"" + node.mName.C_Str() + "\")"});
  for (unsigned c = 0; c < node.mNumChildren; ++c) Place(scene, *node.mChildren[c], here, false, out);
}

// Points and lines carry no surface: only triangles are taken.
bool IsTriangle(const aiFace& face) { return face.mNumIndices == 3; }

int16_t Coordinate(float v, double scale, const std::string& name, unsigned vertex) {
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

// assimp catches what its readers throw and keeps the text; a failed allocation reads as the
// standard library's name for it.
bool RanOutOfMemory(const std::string& reason) { return reason.find("bad_alloc") != std::string::npos; }

// Reads the bytes with assimp and hands the placed meshes to `join`, which fills what the caller
// wants and returns false when the file has no mesh with faces. False with `error` as
// Convert3dsBytes says.
bool ReadMeshes(const std::vector<uint8_t>& bytes, const std::string& name,
                const std::function<bool(const std::vector<PlacedMesh>&)>& join, std::string& error) {
  if (bytes.empty()) {
    error = name + ": empty file";
    return false;
  }
  if (bytes.size() < 6 || bytes[0] != 0x4D || bytes[1] != 0x4D) {
    error = name + ": not a 3DS file (it does not start with the main chunk 4D4D)";
    return false;
  }
  try {
    Assimp::Importer importer;
    importer.SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS,
                                aiComponent_NORMALS | aiComponent_TANGENTS_AND_BITANGENTS | aiComponent_COLORS |
                                    aiComponent_TEXCOORDS | aiComponent_BONEWEIGHTS | aiComponent_ANIMATIONS |
                                    aiComponent_TEXTURES | aiComponent_LIGHTS | aiComponent_CAMERAS |
                                    aiComponent_MATERIALS);
    const aiScene* scene = importer.ReadFileFromMemory(
        bytes.data(), bytes.size(),
        aiProcess_ValidateDataStructure | aiProcess_RemoveComponent | aiProcess_JoinIdenticalVertices |
            aiProcess_Triangulate,
        "3ds");
    if (!scene || !scene->mRootNode) {
      const std::string reason = importer.GetErrorString();
      error = name + ": " + (RanOutOfMemory(reason) ? std::string(kClaimsTooMuch) : reason);
      return false;
    }
    std::vector<PlacedMesh> meshes;
    Place(*scene, *scene->mRootNode, aiMatrix4x4(), true, meshes);
    if (join(meshes)) return true;
    error = name + ": no mesh with faces in the file";
  } catch (const Failure& f) {
    error = name + ": " + f.message;
  } catch (const std::bad_alloc&) {
    error = name + ": " + kClaimsTooMuch;
  }
  return false;
}

}  // namespace

bool Convert3dsBytes(const std::vector<uint8_t>& bytes, const std::string& name, ConvertedMesh& mesh,
                     std::string& error, double scale) {
  mesh = ConvertedMesh{};
  ConvertedMesh joined;
  const auto join = [&](const std::vector<PlacedMesh>& meshes) {
    for (const PlacedMesh& placed : meshes) {
      const aiMesh& m = *placed.mesh;
      const size_t base = joined.vertices.size();
      for (unsigned i = 0; i < m.mNumVertices; ++i) {
        const aiVector3D p = placed.transform * m.mVertices[i];
        joined.vertices.push_back({Coordinate(p.x, scale, placed.name, i), Coordinate(p.y, scale, placed.name, i),
                                   Coordinate(p.z, scale, placed.name, i)});
      }
      for (unsigned i = 0; i < m.mNumFaces; ++i) {
        const aiFace& face = m.mFaces[i];
        if (!IsTriangle(face)) continue;
        std::array<int16_t, 3> corners{};
        for (int c = 0; c < 3; ++c) {
          const size_t index = base + face.mIndices[c];
          corners[c] = static_cast<int16_t>(index <= 32767 ? index : 0);  // larger meshes fail when written
        }
        joined.faces.push_back(corners);
      }
    }
    joined.meshes = static_cast<int16_t>(std::min<size_t>(meshes.size(), 32767));
    return !joined.vertices.empty() && !joined.faces.empty();
  };
  if (!ReadMeshes(bytes, name, join, error)) return false;
  mesh = std::move(joined);
  return true;
}

bool Measure3dsBytes(const std::vector<uint8_t>& bytes, const std::string& name, ConverterExtent& extent,
                     std::string& error) {
  extent = ConverterExtent{};
  ConverterExtent measured;
  const auto join = [&](const std::vector<PlacedMesh>& meshes) {
    MeshBounds& b = measured.bounds;
    size_t vertices = 0, faces = 0;
    for (const PlacedMesh& placed : meshes) {
      const aiMesh& m = *placed.mesh;
      for (unsigned i = 0; i < m.mNumVertices; ++i) {
        const aiVector3D p = placed.transform * m.mVertices[i];
        const double xyz[3] = {p.x, p.y, p.z};
        for (int a = 0; a < 3; ++a) {
          // A coordinate that is not a number stays in the bounds: the conversion refuses it.
          if (vertices == 0 || xyz[a] < b.min[a] || std::isnan(xyz[a])) b.min[a] = xyz[a];
          if (vertices == 0 || xyz[a] > b.max[a] || std::isnan(xyz[a])) b.max[a] = xyz[a];
        }
        ++vertices;
      }
      faces += static_cast<size_t>(std::count_if(m.mFaces, m.mFaces + m.mNumFaces, IsTriangle));
    }
    measured.vertices = static_cast<int>(std::min<size_t>(vertices, INT32_MAX));
    measured.faces = static_cast<int>(std::min<size_t>(faces, INT32_MAX));
    b.vertices = measured.vertices;
    return vertices > 0 && faces > 0;
  };
  if (!ReadMeshes(bytes, name, join, error)) return false;
  extent = measured;
  return true;
}

}  // namespace kyr::conv
