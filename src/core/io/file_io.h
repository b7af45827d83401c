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

// Reads the first `count` bytes of the file (the whole file when it is shorter) and tells its size,
// for readers that look at a header before they decide how much more they need. Refuses as
// ReadWholeFile does, `max_bytes` applying to the whole file.
bool ReadFileStart(const std::string& path, uint64_t count, std::vector<uint8_t>& bytes, uint64_t& file_size,
                   std::string& error, uint64_t max_bytes = 1ull << 31);

// Writes `bytes` to a temporary file beside `path` ("<name>.tmp-" and six letters or digits),
// checks every write, flushes it to the disk, then renames it over `path`. On failure nothing at
// `path` has changed, the temporary file is removed, and `error` is "<path>: <system's reason>".
// A process killed while saving leaves `path` old or whole and new, and at most its temporary
// file, which the next save of `path` removes (RemoveStaleTemporaryFiles).
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string& error);

// What a save's temporary file is called after its target's name.
constexpr char kTemporarySuffix[] = ".tmp-";

// True when `name` (a file name without folder) is a temporary file name of a save of the file
// named `target_name`: target_name + ".tmp-" + six ASCII letters or digits, as mkstemp makes them.
bool IsTemporaryFileOf(const std::string& name, const std::string& target_name);

// Removes the temporary files that killed saves of `path` left in its folder: the regular files
// whose names pass IsTemporaryFileOf and that no save in progress holds locked (a save locks its
// temporary file until it is renamed). Nothing else is touched: no other name, no symbolic link,
// no file being written. Returns how many were removed.
int RemoveStaleTemporaryFiles(const std::string& path);
// The same for several paths, reading each of their folders once.
int RemoveStaleTemporaryFiles(const std::vector<std::string>& paths);

}  // namespace kyr
