// Fuzz target: the project file reader. Any input is read or refused; an accepted file gives a
// consistent Project, and writing what was read and reading that again gives the same bytes.

#include <string>
#include <vector>

#include "fuzz_check.h"
#include "model/consistency.h"
#include "project/project_file.h"

using namespace kyr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  ProjectFileData parsed;
  std::string error;
  if (!ParseProjectFile(bytes, parsed, error)) {
    FUZZ_CHECK(!error.empty(), "a refusal says why");
    return 0;
  }
  static Project first = NewProject(), second = NewProject();
  ApplyProjectFile(std::move(parsed), *first.maps, *first.objects);
  const std::vector<std::string> broken = CheckConsistency(*first.maps, *first.objects);
  FUZZ_CHECK(broken.empty(), broken.empty() ? "" : broken[0]);

  const std::vector<uint8_t> written = SerializeProject(*first.maps, *first.objects);
  ProjectFileData again;
  FUZZ_CHECK(ParseProjectFile(written, again, error), "the writer's file is refused: " + error);
  ApplyProjectFile(std::move(again), *second.maps, *second.objects);
  FUZZ_CHECK(SerializeProject(*second.maps, *second.objects) == written,
             "writing what was read, then reading and writing again gives other bytes");
  return 0;
}
