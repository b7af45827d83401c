// Fuzz target: the project file reader. Any input is read or refused; an accepted file gives a
// consistent Project, and writing what was read and reading that again gives the same bytes.
//
// A frames block whose CRC-32 is wrong is refused before its contents matter, so a mutated block
// would rarely get past its CRC: each input that ends in what looks like a frames block ("KYRFRAME"
// and a length that reaches the end of the input less the 4 CRC bytes) is also tried with its
// CRC made right, so that the fuzzer explores the block's table and data.

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "model/consistency.h"
#include "project/project_file.h"

using namespace kyr;

namespace {

void ReadWriteRead(const std::vector<uint8_t>& bytes) {
  ProjectFileData parsed;
  std::string error;
  if (!ParseProjectFile(bytes, parsed, error)) {
    FUZZ_CHECK(!error.empty(), "a refusal says why");
    return;
  }
  static Project first = NewProject(), second = NewProject();
  ApplyProjectFile(std::move(parsed), *first.maps, *first.objects);
  const std::vector<std::string> broken = CheckConsistency(*first.maps, *first.objects);
  FUZZ_CHECK(broken.empty(), broken.empty() ? "" : broken[0]);

  const std::vector<uint8_t> written = SerializeProject(*first.maps, *first.objects);
  FUZZ_CHECK(written.size() >= FramesBlockBytes(*first.objects), "the frames block is part of the file");
  ProjectFileData again;
  FUZZ_CHECK(ParseProjectFile(written, again, error), "the writer's file is refused: " + error);
  ApplyProjectFile(std::move(again), *second.maps, *second.objects);
  FUZZ_CHECK(SerializeProject(*second.maps, *second.objects) == written,
             "writing what was read, then reading and writing again gives other bytes");
}

// The input with the CRC-32 of its last frames block made right; empty when it has none.
std::vector<uint8_t> WithRightCrc(const std::vector<uint8_t>& bytes) {
  static const char kMagic[] = "KYRFRAME";
  constexpr size_t kHead = 20, kCrc = 4;
  auto at = std::find_end(bytes.begin(), bytes.end(), kMagic, kMagic + 8);
  if (at == bytes.end() || size_t(bytes.end() - at) < kHead + kCrc) return {};
  const size_t start = size_t(at - bytes.begin()) + kHead;
  uint64_t length = 0;
  for (int i = 7; i >= 0; --i) length = (length << 8) | bytes[start - 8 + i];
  if (length != bytes.size() - start - kCrc) return {};
  std::vector<uint8_t> fixed = bytes;
  const uint32_t crc = static_cast<uint32_t>(crc32_z(0, fixed.data() + start, length));
  for (int i = 0; i < 4; ++i) fixed[fixed.size() - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
  return fixed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  ReadWriteRead(bytes);
  const std::vector<uint8_t> fixed = WithRightCrc(bytes);
  if (!fixed.empty() && fixed != bytes) ReadWriteRead(fixed);
  return 0;
}
