// Fuzz target: ASE scan and import. Any text is scanned or refused; the scan lists at most 512
// objects, one list line each. Three picks follow (every entry at scale 1, the first one at scale
// 0.01, every other one at scale 100), each measured for the dialog's size line and imported into
// an object whose second frame holds another vertex count: an accepted import leaves a consistent
// Project with the picked counts and name; a refused one leaves the whole document as it was.

#include <string>
#include <vector>

#include "document_snapshot.h"
#include "fuzz_check.h"
#include "import/ase_extent.h"
#include "import/ase_import.h"
#include "model/consistency.h"

using namespace kyr;

namespace {

Project& Target() {
  static Project p = NewProject();
  object_lib& o = *p.objects;
  ClearObjectSlot(o, 0);
  ClearObjectSlot(o, 1);
  o.object_count = 2;
  o.frame_count[0] = 2;
  o.vertex_count[0] = 5;
  o.vertex_block[0][1] = MakeVertexBlock(5);
  o.object_name[0] = "target";
  o.frame_count[1] = 1;
  o.object_name[1] = "bystander";
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AseScan scan;
  std::string error;
  if (!ScanAseBytes(std::vector<uint8_t>(data, data + size), "fuzz.ase", scan, error)) {
    FUZZ_CHECK(error.rfind("fuzz.ase: ", 0) == 0, "a scan refusal names the file: " + error);
    return 0;
  }
  FUZZ_CHECK(scan.entries.size() <= size_t(kMaxAseEntries), "at most 512 entries");
  FUZZ_CHECK(scan.entries.size() == scan.list_lines.size(), "one list line per entry");

  std::vector<int> all, every_other;
  for (size_t i = 0; i < scan.entries.size(); ++i) {
    all.push_back(static_cast<int>(i));
    if (i % 2 == 0) every_other.push_back(static_cast<int>(i));
  }
  const std::vector<int> picks[] = {all, {0}, every_other};
  const double scales[] = {1.0, 0.01, 100.0};
  for (int k = 0; k < 3; ++k) {
    // The dialog's size line for the picks, read from the same lines the import reads.
    const MeshExtent extent = AsePickedExtent(scan, picks[k], scales[k]);
    FUZZ_CHECK(extent.any == !ExtentText(extent, scales[k]).empty(), "a size line exactly when a vertex was taken");
    for (int a = 0; a < 3; ++a) FUZZ_CHECK(extent.size[a] >= 0, "sizes are not negative");

    Project& p = Target();
    const std::vector<uint8_t> before = fuzz::DocumentSnapshot(*p.maps, *p.objects);
    ImportReport report;
    if (!ImportAse(scan, picks[k], scales[k], *p.objects, 0, 0, report, error)) {
      FUZZ_CHECK(error.rfind("fuzz.ase", 0) == 0, "an import refusal names the file: " + error);
      FUZZ_CHECK(fuzz::DocumentSnapshot(*p.maps, *p.objects) == before, "a refused import changed the project");
      continue;
    }
    const std::vector<std::string> broken = CheckConsistency(*p.maps, *p.objects);
    FUZZ_CHECK(broken.empty(), broken.empty() ? "" : broken[0]);
    int64_t v = 0, f = 0;
    std::string name = "target";
    for (int line : picks[k]) {
      if (line >= static_cast<int>(scan.entries.size())) continue;
      v += scan.entries[line].vertex_count;
      f += scan.entries[line].face_count;
      name = scan.entries[line].name;
    }
    FUZZ_CHECK(p.objects->vertex_count[0] == v && p.objects->face_count[0] == f, "the picked counts");
    FUZZ_CHECK(p.objects->object_name[0] == name, "the last picked entry names the object");
    FUZZ_CHECK(p.objects->object_name[1] == "bystander" && p.objects->vertex_count[1] == 0,
               "another object changed");
  }
  return 0;
}
