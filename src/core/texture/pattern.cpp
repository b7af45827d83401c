/*
 * Reads a 256 by 256 24-bit picture's pixel bytes after a fixed 54-byte header without parsing any
 * header field. The rows are copied in reverse order so that the pattern is top-down.
 */
#include "texture/pattern.h"

#include <algorithm>
#include <cstring>

#include "io/file_io.h"
#include "io/message.h"
#include "model/limits.h"

namespace kyr {

bool LoadPatternImage(const std::string& path, std::vector<uint8_t>& pattern, std::string& error) {
  // The pattern is cleared first, so every failure below leaves it black and of full size.
  pattern.assign(kPatternBytes, 0);
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes, error, 16u << 20)) return false;
  constexpr size_t kHeaders = 54;
  if (bytes.size() < kHeaders + kPatternBytes) {
    error = Say(path, ": too short for a 256 by 256 24-bit picture (", bytes.size(), " of ", kHeaders + kPatternBytes,
                " bytes)");
    return false;
  }
  constexpr int kRow = 256 * 3;
  // The file stores the bottom row first.
  for (int r = 0; r < 256; ++r)
    std::memcpy(&pattern[static_cast<size_t>(r) * kRow], &bytes[kHeaders + static_cast<size_t>(255 - r) * kRow], kRow);
  return true;
}

}  // namespace kyr
