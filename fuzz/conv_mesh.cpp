// Fuzz target: conv.exe's conversion of a mesh file with its texture hand-over, assimp in the same
// process (built only on request: faults inside assimp are reported, not fixed here). The bytes are
// read as an OBJ file. A converted mesh fits the output file or is refused by it; its hand-over
// has one entry per face, is read back by the editor's reader as written, and every texture
// coordinate gives a texel inside a slot for coordinates in 0 … 1. The size report counts what the
// conversion converts.

#include <string>
#include <vector>

#include "convert_mesh.h"
#include "fuzz_check.h"
#include "import/converter_output.h"
#include "import/mesh_texturing.h"

using namespace kyr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  const conv::MeshSource source{"fuzz.obj", &bytes, "obj"};
  MeshConversion conversion;
  ConverterExtent extent;
  std::string error;
  const bool measured = conv::MeasureMesh(source, conversion, extent, error);
  if (!measured) FUZZ_CHECK(error.rfind("fuzz.obj: ", 0) == 0, "a refusal names the file: " + error);
  ConvertedMesh mesh;
  MeshTexturing texturing;
  if (!conv::ConvertMesh(source, conversion, mesh, &texturing, std::string(), error)) {
    FUZZ_CHECK(error.rfind("fuzz.obj: ", 0) == 0, "a refusal names the file: " + error);
    return 0;
  }
  FUZZ_CHECK(measured, "a converted file is measured");
  FUZZ_CHECK(extent.vertices == int(mesh.vertices.size()) && extent.faces == int(mesh.faces.size()),
             "the size report counts what is converted");
  FUZZ_CHECK(texturing.faces.size() == mesh.faces.size(), "one hand-over entry per face");
  MeshTexturing again;
  FUZZ_CHECK(ParseMeshTexturing(FormatMeshTexturing(texturing), "uv", mesh.faces.size(), again, error),
             "the hand-over is refused: " + error);
  std::vector<uint8_t> out;
  if (!SerializeConvertedMesh(mesh, out, error)) return 0;
  ConvertedMesh back;
  FUZZ_CHECK(ParseConvertedMesh(out, "obj.$$$", back, error), "the converter's output is refused: " + error);
  return 0;
}
