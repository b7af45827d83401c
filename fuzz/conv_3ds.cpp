// Fuzz target: conv.exe's conversion with assimp in the same process (built only on request:
// faults inside assimp are reported, not fixed here). A converted mesh must fit the output file
// or be refused by it, and the written file must read back as the same mesh. The size report
// ("-e") measures what the conversion converts: the same counts, and bounds that round to the
// converted coordinates' bounds.

#include <algorithm>
#include <string>
#include <vector>

#include "convert_mesh.h"
#include "fuzz_check.h"
#include "import/converter_output.h"

using namespace kyr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes_in(data, data + size);
  ConverterExtent extent;
  std::string error;
  const bool measured = conv::Measure3dsBytes(bytes_in, "fuzz.3ds", extent, error);
  if (!measured) FUZZ_CHECK(error.rfind("fuzz.3ds: ", 0) == 0, "a refusal names the file: " + error);
  ConvertedMesh mesh;
  if (!conv::Convert3dsBytes(bytes_in, "fuzz.3ds", mesh, error)) {
    FUZZ_CHECK(error.rfind("fuzz.3ds: ", 0) == 0, "a refusal names the file: " + error);
    if (measured) {
      const MeshExtent e = Imported3dsExtent(extent, 1.0);
      FUZZ_CHECK(!e.fits_16_bits || e.nonfinite > 0, "only the range or a coordinate that is not finite refuses a measured file");
    }
    return 0;
  }
  FUZZ_CHECK(!mesh.vertices.empty() && !mesh.faces.empty(), "a converted mesh has faces");
  FUZZ_CHECK(measured, "a converted file is measured");
  FUZZ_CHECK(extent.vertices == int(mesh.vertices.size()) && extent.faces == int(mesh.faces.size()),
             "the size report counts what is converted");
  const MeshExtent shown = Imported3dsExtent(extent, 1.0);
  FUZZ_CHECK(shown.fits_16_bits, "a converted mesh fits");
  for (int a = 0; a < 3; ++a) {
    int lo = mesh.vertices[0][a], hi = lo;
    for (const auto& v : mesh.vertices) {
      lo = std::min<int>(lo, v[a]);
      hi = std::max<int>(hi, v[a]);
    }
    const int shown_axis = a == 0 ? 0 : 3 - a;  // the import makes (a, c, b) of (a, b, c)
    FUZZ_CHECK(shown.size[shown_axis] == hi - lo, "the size is the converted mesh's size");
  }
  std::vector<uint8_t> bytes;
  if (!SerializeConvertedMesh(mesh, bytes, error)) return 0;
  ConvertedMesh again;
  FUZZ_CHECK(ParseConvertedMesh(bytes, "obj.$$$", again, error), "the converter's output is refused: " + error);
  FUZZ_CHECK(again.vertices == mesh.vertices && again.faces == mesh.faces, "the output reads back as another mesh");
  return 0;
}
