#pragma once
// The names of the files an export writes beside the one the user named, and their writing.

#include <cstdint>
#include <string>
#include <vector>

#include "export/export.h"

namespace kyr {

// `path` without its extension, followed by `suffix`: ("out/car.gltf", ".bin") gives
// "out/car.bin", ("car.obj", "_t003.png") "car_t003.png".
std::string SiblingPath(const std::string& path, const std::string& suffix);

// The file name of `path` without its folder.
std::string FileNameOf(const std::string& path);

// The name of the PNG of texture slot `slot` beside `path`: NAME_t003.png.
std::string TexturePath(const std::string& path, int slot);

// A file name as a relative URI reference: every byte but letters, digits and "-._~"
// percent-encoded ("my car.bin" gives "my%20car.bin").
std::string UriOfFileName(const std::string& name);

// Writes `bytes` to `path` all or nothing and adds it to result.files; false with `error` naming
// the file and the reason.
bool WriteExportFile(const std::string& path, const std::vector<uint8_t>& bytes, ExportResult& result,
                     std::string& error);

}  // namespace kyr
