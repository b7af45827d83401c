#include "export/export_files.h"

#include <cstdio>

#include "io/file_io.h"

namespace kyr {

std::string SiblingPath(const std::string& path, const std::string& suffix) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (has_extension ? path.substr(0, dot) : path) + suffix;
}

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string TexturePath(const std::string& path, int slot) {
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, "_t%03d.png", slot);
  return SiblingPath(path, suffix);
}

std::string UriOfFileName(const std::string& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri;
  for (unsigned char c : name) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri;
}

bool WriteExportFile(const std::string& path, const std::vector<uint8_t>& bytes, ExportResult& result,
                     std::string& error) {
  if (!WriteFileAtomically(path, bytes, error)) return false;
  result.files.push_back(path);
  return true;
}

}  // namespace kyr
