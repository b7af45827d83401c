// Fuzz target: conv.exe's conversion with assimp in the same process (built only on request:
// faults inside assimp are reported, not fixed here). A converted mesh must fit the output file
// or be refused by it, and the written file must read back as the same mesh.

#include <string>
#include <vector>

#include "convert_3ds.h"
#include "fuzz_check.h"
#include "import/converter_output.h"

using namespace kyr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ConvertedMesh mesh;
  std::string error;
  if (!conv::Convert3dsBytes(std::vector<uint8_t>(data, data + size), "fuzz.3ds", mesh, error)) {
    FUZZ_CHECK(error.rfind("fuzz.3ds: ", 0) == 0, "a refusal names the file: " + error);
    return 0;
  }
  FUZZ_CHECK(!mesh.vertices.empty() && !mesh.faces.empty(), "a converted mesh has faces");
  std::vector<uint8_t> bytes;
  if (!SerializeConvertedMesh(mesh, bytes, error)) return 0;
  ConvertedMesh again;
  FUZZ_CHECK(ParseConvertedMesh(bytes, "obj.$$$", again, error), "the converter's output is refused: " + error);
  FUZZ_CHECK(again.vertices == mesh.vertices && again.faces == mesh.faces, "the output reads back as another mesh");
  return 0;
}
