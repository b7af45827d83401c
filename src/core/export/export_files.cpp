#include "export/export_files.h"

#include <cstdio>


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

AtomicFileWriter* ExportFiles::Open(const std::string& path, std::string& error) {
  auto file = std::make_unique<AtomicFileWriter>();
  if (!file->Open(path, error)) return nullptr;
  files_.push_back(std::move(file));
  paths_.push_back(path);
  return files_.back().get();
}

bool ExportFiles::Add(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  AtomicFileWriter* file = Open(path, error);
  return file && file->Write(bytes.data(), bytes.size());
}

bool ExportFiles::Commit(ExportResult& result, std::string& error) {
  std::vector<AtomicFileWriter*> files;
  for (const auto& file : files_) files.push_back(file.get());
  if (!CommitTogether(files, error)) return false;
  result.files.insert(result.files.end(), paths_.begin(), paths_.end());
  return true;
}

}  // namespace kyr
