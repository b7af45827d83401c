#pragma once
// Whole-file reads and all-or-nothing writes, shared by every reader and writer of the core.

#include <cstdint>
#include <string>
#include <vector>

namespace kyr {

// Reads the whole file. On failure returns false and sets `error` to "<path>: <reason>", telling
// a missing file from one that cannot be read and from one larger than `max_bytes`.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error,
                   uint64_t max_bytes = 1ull << 31);
// The same into a string, for text readers that work on the bytes in place.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error,
                   uint64_t max_bytes = 1ull << 31);

// Writes `bytes` to a temporary file beside `path`, checks every write and the close, then renames
// it over `path`. On failure nothing at `path` has changed, the temporary file is removed, and
// `error` is "<path>: <system's reason>".
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string& error);

}  // namespace kyr
