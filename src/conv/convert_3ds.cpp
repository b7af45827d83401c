#include "convert_3ds.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <new>

namespace kyr::conv {
namespace {

struct Failure {
  std::string message;
};

struct Joiner {
  const aiScene* scene = nullptr;
  ConvertedMesh mesh;
  int meshes = 0;
  double scale = 1.0;

  int16_t Coordinate(float v, const std::string& name, unsigned vertex) const {
    // The scale comes before the rounding, so that "x 0.1" keeps what a tenth can keep.
    const double scaled = static_cast<double>(v) * scale;
    const double r = std::round(scaled);
    if (!(r >= -32768.0 && r <= 32767.0)) {
      char value[96];
      if (scale == 1.0)
        std::snprintf(value, sizeof value, "%g", scaled);
      else
        std::snprintf(value, sizeof value, "%g (%g scaled by %g)", scaled, static_cast<double>(v), scale);
      throw Failure{"mesh " + name + " vertex " + std::to_string(vertex) +
                    " has the coordinate " + value + ", outside the 16-bit range -32768 ... 32767"};
    }
    return static_cast<int16_t>(r);
  }

  // The root's own transform is the importer's change of axes and master scale; it is left out so
  // that positions come out as the file stores them.
  void Walk(const aiNode& node, const aiMatrix4x4& parent, bool root) {
    const aiMatrix4x4 here = root ? parent : parent * node.mTransformation;
    for (unsigned k = 0; k < node.mNumMeshes; ++k) {
      const aiMesh& m = *scene->mMeshes[node.mMeshes[k]];
      const size_t base = mesh.vertices.size();
      const std::string name = std::to_string(meshes) + " (node \"" + node.mName.C_Str() + "\")";
      for (unsigned i = 0; i < m.mNumVertices; ++i) {
        const aiVector3D p = here * m.mVertices[i];
        mesh.vertices.push_back({Coordinate(p.x, name, i), Coordinate(p.y, name, i), Coordinate(p.z, name, i)});
      }
      for (unsigned i = 0; i < m.mNumFaces; ++i) {
        const aiFace& face = m.mFaces[i];
        if (face.mNumIndices != 3) continue;  // points and lines carry no surface
        std::array<int16_t, 3> corners{};
        for (int c = 0; c < 3; ++c) {
          const size_t index = base + face.mIndices[c];
          corners[c] = static_cast<int16_t>(index <= 32767 ? index : 0);  // larger meshes fail when written
        }
        mesh.faces.push_back(corners);
      }
      ++meshes;
    }
    for (unsigned c = 0; c < node.mNumChildren; ++c) Walk(*node.mChildren[c], here, false);
  }
};

// assimp catches what its readers throw and keeps the text; a failed allocation reads as the
// standard library's name for it.
bool RanOutOfMemory(const std::string& reason) { return reason.find("bad_alloc") != std::string::npos; }

}  // namespace

bool Convert3dsBytes(const std::vector<uint8_t>& bytes, const std::string& name, ConvertedMesh& mesh,
                     std::string& error, double scale) {
  mesh = ConvertedMesh{};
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
    Joiner joiner;
    joiner.scene = scene;
    joiner.scale = scale;
    joiner.Walk(*scene->mRootNode, aiMatrix4x4(), true);
    if (joiner.mesh.vertices.empty() || joiner.mesh.faces.empty()) {
      error = name + ": no mesh with faces in the file";
      return false;
    }
    joiner.mesh.meshes = static_cast<int16_t>(std::min(joiner.meshes, 32767));
    mesh = std::move(joiner.mesh);
    return true;
  } catch (const Failure& f) {
    error = name + ": " + f.message;
  } catch (const std::bad_alloc&) {
    error = name + ": " + kClaimsTooMuch;
  }
  return false;
}

}  // namespace kyr::conv
