// conv.exe: turns a 3DS file into the editor's mesh file "obj.$$$" (layout in
// core/import/converter_output.h).
//
//   conv.exe -b INPUT.3ds OUTPUT
//
// Every mesh of the file is placed by its object's transform and all of them are joined into one
// vertex list and one face list, in the coordinates the 3DS file stores: no master scale and no
// change of axes (the importer swaps the second and third coordinates itself). Vertices at the same
// position within one mesh are shared; texture coordinates, normals and materials are dropped.
//
// Coordinates become 16-bit values by rounding to the nearest integer, halves away from zero: the
// file's floats carry rounding noise from the object transforms (a stored 10 comes back as
// 9.9999995), which truncation would turn into 9. A coordinate outside −32768 … 32767 after
// rounding does not fit 16 bits: the conversion fails and names the mesh and the value rather than
// wrapping it or flattening the model against a clamp.
//
// Exit status: 0 when OUTPUT was written; 1 with a message on stderr when the input cannot be
// read, is not a 3DS file, has no mesh, or does not fit the output (OUTPUT is then not written);
// 2 on wrong arguments. OUTPUT is written to a temporary file and renamed, so it never exists half
// written.

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "import/converter_output.h"
#include "io/file_io.h"

namespace {

constexpr uint64_t kMaxInputBytes = 256ull << 20;

struct Failure {
  std::string message;
};

struct Joiner {
  const aiScene* scene = nullptr;
  kyr::ConvertedMesh mesh;
  int meshes = 0;

  int16_t Coordinate(float v, const std::string& name, unsigned vertex) const {
    const double r = std::round(static_cast<double>(v));
    if (!(r >= -32768.0 && r <= 32767.0)) {
      char value[64];
      std::snprintf(value, sizeof value, "%g", static_cast<double>(v));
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
          corners[c] = static_cast<int16_t>(index <= 32767 ? index : 0);  // larger meshes fail below
        }
        mesh.faces.push_back(corners);
      }
      ++meshes;
    }
    for (unsigned c = 0; c < node.mNumChildren; ++c) Walk(*node.mChildren[c], here, false);
  }
};

int Convert(const std::string& input, const std::string& output) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!kyr::ReadWholeFile(input, bytes, error, kMaxInputBytes)) throw Failure{error};
  if (bytes.empty()) throw Failure{input + ": empty file"};
  if (bytes.size() < 6 || bytes[0] != 0x4D || bytes[1] != 0x4D)
    throw Failure{input + ": not a 3DS file (it does not start with the main chunk 4D4D)"};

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
  if (!scene || !scene->mRootNode) throw Failure{input + ": " + importer.GetErrorString()};

  Joiner joiner;
  joiner.scene = scene;
  try {
    joiner.Walk(*scene->mRootNode, aiMatrix4x4(), true);
  } catch (const Failure& f) {
    throw Failure{input + ": " + f.message};
  }
  if (joiner.mesh.vertices.empty() || joiner.mesh.faces.empty()) throw Failure{input + ": no mesh with faces in the file"};
  joiner.mesh.meshes = static_cast<int16_t>(std::min(joiner.meshes, 32767));

  std::vector<uint8_t> out;
  if (!kyr::SerializeConvertedMesh(joiner.mesh, out, error)) throw Failure{input + ": " + error};
  if (!kyr::WriteFileAtomically(output, out, error)) throw Failure{error};
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || std::string(argv[1]) != "-b") {
    std::fprintf(stderr, "conv.exe: usage: conv.exe -b INPUT.3ds OUTPUT\n");
    return 2;
  }
  const std::string input = argv[2], output = argv[3];
  if (input.empty()) {
    std::fprintf(stderr, "conv.exe: no input file given\n");
    return 1;
  }
  try {
    return Convert(input, output);
  } catch (const Failure& f) {
    std::fprintf(stderr, "conv.exe: %s\n", f.message.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "conv.exe: %s: %s\n", input.c_str(), e.what());
  }
  return 1;
}
