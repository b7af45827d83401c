// Fuzz target: the converter's output file "obj.$$$" and its size report ("conv.exe -e"). Any
// input is parsed or refused; a parsed mesh written again parses to the same mesh; importing it
// leaves a consistent Project, and a refused import leaves the whole document as it was. A parsed
// size report written again reads the same, and gives sizes at every scale.

#include <string>
#include <vector>

#include "document_snapshot.h"
#include "fuzz_check.h"
#include "import/converter_extent.h"
#include "import/converter_output.h"
#include "model/consistency.h"

using namespace kyr;

namespace {

// Parses the input as a converter size report, writes it back and parses it again, then checks at
// three scales that the measured size, the finiteness counts and the import verdict agree with the
// report.
void SizeReport(const uint8_t* data, size_t size) {
  ConverterExtent extent;
  std::string error;
  if (!ParseConverterExtent(std::string(data, data + size), "conv.exe", extent, error)) {
    FUZZ_CHECK(error.rfind("conv.exe: size report ", 0) == 0, "a refusal names the converter: " + error);
    return;
  }
  const std::string text = FormatConverterExtent(extent);
  ConverterExtent again;
  FUZZ_CHECK(ParseConverterExtent(text, "again", again, error), "the written report is refused: " + error);
  // Compares the written text rather than the parsed fields, so a report may be spelled several
  // ways but must settle on one form after a single write.
  FUZZ_CHECK(FormatConverterExtent(again) == text, "written and read again differs");
  for (double scale : {100.0, 1.0, 0.01}) {
    const MeshExtent e = Imported3dsExtent(extent, scale);
    FUZZ_CHECK(!e.any || extent.bounds.vertices > 0, "a size only from vertices with finite coordinates");
    FUZZ_CHECK(e.any || e.nonfinite > 0 || extent.vertices == 0, "a size when every vertex is finite");
    for (int a = 0; a < 3; ++a) FUZZ_CHECK(e.size[a] >= 0, "sizes are not negative");
    // A report is importable when it has no vertices, or when it gave a size with no coordinate
    // that is not finite and the size fits 16 bits; ExtentProblem must be empty in exactly that
    // case.
    const bool importable = extent.vertices == 0 || (e.any && e.nonfinite == 0 && e.fits_16_bits);
    FUZZ_CHECK(ExtentProblem(e, extent.vertices, scale).empty() == importable, "a problem exactly when one stands in the way");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Runs on every input without ending it, so the same bytes are also tried as a converted mesh
  // file below.
  SizeReport(data, size);
  ConvertedMesh mesh;
  std::string error;
  if (!ParseConvertedMesh(std::vector<uint8_t>(data, data + size), "obj.$$$", mesh, error)) {
    FUZZ_CHECK(error.rfind("obj.$$$: ", 0) == 0, "a refusal names the file: " + error);
    return 0;
  }
  std::vector<uint8_t> written;
  // A parsed mesh that cannot be written again is skipped; only a written one must read back
  // equal.
  if (SerializeConvertedMesh(mesh, written, error)) {
    ConvertedMesh again;
    FUZZ_CHECK(ParseConvertedMesh(written, "again", again, error), "the written file is refused: " + error);
    FUZZ_CHECK(again.vertices == mesh.vertices && again.faces == mesh.faces, "written and read again differs");
  }

  // The Project is built once for the run; object 0 is reset before each input to two frames with
  // a 5-vertex block in frame 1, so the snapshot sees whether a refused import touched any frame.
  static Project p = NewProject();
  object_lib& o = *p.objects;
  ClearObjectSlot(o, 0);
  o.object_count = 1;
  o.frame_count[0] = 2;
  o.vertex_count[0] = 5;
  o.vertex_block[0][1] = MakeVertexBlock(5);
  const std::vector<uint8_t> before = fuzz::DocumentSnapshot(*p.maps, o);
  int last_position = -1, maximum = 0;
  // Checks every progress report against its range and keeps the last one, so success can require
  // the bar to end full.
  const ImportProgressFn progress = [&](const ImportProgress& s) {
    FUZZ_CHECK(s.position >= 0 && s.position <= s.maximum, "the bar stays within its range");
    last_position = s.position;
    maximum = s.maximum;
  };
  ImportProgress state;
  ImportReport report;
  if (ImportConvertedMesh(mesh, "fuzz.3ds", o, 0, 0, state, progress, report, error)) {
    const std::vector<std::string> broken = CheckConsistency(*p.maps, o);
    FUZZ_CHECK(broken.empty(), broken.empty() ? "" : broken[0]);
    FUZZ_CHECK(o.vertex_count[0] == int(mesh.vertices.size()) && o.face_count[0] == int(mesh.faces.size()),
               "the file's counts");
    FUZZ_CHECK(last_position == maximum, "the bar ends at its maximum");
  } else {
    FUZZ_CHECK(error.rfind("fuzz.3ds", 0) == 0, "an import refusal names the file: " + error);
    // A refusal must leave the snapshot equal byte for byte to the one taken before the import.
    FUZZ_CHECK(fuzz::DocumentSnapshot(*p.maps, o) == before, "a refused import changed the project");
  }
  return 0;
}
