/*
 * Makes the names of the files written beside an export and collects the export's open files until
 * they are committed together. Open and Add keep files in the order they are opened. PNG slots get
 * fixed places from MakeRoom, which must come first, and Put fills them by index, keeping each
 * slot's failure apart. Commit puts the filled PNG slots first and the opened files after them,
 * and passes them all to CommitTogether in one call. A path is recorded in the result only once
 * that call succeeds.
 */
#include "export/export_files.h"

#include <cstdio>

#include "io/file_io.h"
#include "io/message.h"

namespace kyr {

std::string SiblingPath(const std::string& path, const std::string& suffix) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // The dot must come at least two characters after the slash, so a name that starts with a dot
  // has no extension. For example, "out/scene.glb" with ".bin" gives "out/scene.bin", but
  // "out/.glb" gives "out/.glb.bin".
  const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (has_extension ? path.substr(0, dot) : path) + suffix;
}

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string TexturePath(const std::string& path, int slot) {
  char suffix[32];
  // Slot 3 gives "_t003.png"; slots above 999 just take more digits.
  std::snprintf(suffix, sizeof suffix, "_t%03d.png", slot);
  return SiblingPath(path, suffix);
}

std::string UriOfFileName(const std::string& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri;
  for (unsigned char c : name) {
    // Unreserved URI characters stay as they are. Every other byte, each byte of a UTF-8 name
    // included, becomes %XX in upper-case hex, so a space becomes "%20".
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
  // On failure nothing is stored and `error` holds the reason Open gave.
  if (!file->Open(path, error)) return nullptr;
  files_.push_back(std::move(file));
  paths_.push_back(path);
  return files_.back().get();
}

bool ExportFiles::Add(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  AtomicFileWriter* file = Open(path, error);
  if (!file) return false;
  // A failed write shows at the commit, with the system's reason.
  file->Write(bytes.data(), bytes.size());
  return true;
}

void ExportFiles::MakeRoom(std::vector<std::string> paths) {
  // One entry per path, null until Put fills it; Put indexes these vectors, so it may only run
  // after MakeRoom.
  put_.resize(paths.size());
  put_errors_.resize(paths.size());
  put_paths_ = std::move(paths);
  // What killed exports left of these files, removed in one reading of the folder where one per
  // file would read it hundreds of times.
  RemoveStaleTemporaryFiles(put_paths_);
}

bool ExportFiles::Put(size_t i, const std::vector<uint8_t>& bytes, std::string& error) {
  auto file = std::make_unique<AtomicFileWriter>();
  if (!file->Open(put_paths_[i], error, false)) {
    // The reason is kept per slot so that PutError can report it after all the PNGs are done.
    put_errors_[i] = error;
    return false;
  }
  // A failed write shows at the commit, with the system's reason.
  file->Write(bytes.data(), bytes.size());
  file->StartDisk();
  put_[i] = std::move(file);
  return true;
}

std::string ExportFiles::PutError() const {
  for (const std::string& reason : put_errors_)
    if (!reason.empty()) return reason;
  return std::string();
}

PngSink PngFiles(ExportFiles& files, const std::string& path, const std::vector<int>& slots) {
  std::vector<std::string> paths;
  for (int slot : slots) paths.push_back(TexturePath(path, slot));
  files.MakeRoom(std::move(paths));
  // The sink keeps a reference to `files`, which must outlive it.
  return [&files](size_t i, const std::vector<uint8_t>& png, std::string& error) { return files.Put(i, png, error); };
}

bool WaitForPngFiles(SlotPngs& pngs, const ExportFiles& files, const std::string& path, std::string& error) {
  std::string reason;
  if (pngs.Wait(reason)) return true;
  // A failure recorded by Put comes before the wait's own reason, which gets the path in front of
  // it.
  error = files.PutError();
  if (error.empty()) error = Say(path, ": ", reason);
  return false;
}

bool ExportFiles::Commit(ExportResult& result, std::string& error) {
  std::vector<AtomicFileWriter*> files;
  std::vector<std::string> paths;
  for (size_t i = 0; i < put_.size(); ++i)
    if (put_[i]) {
      files.push_back(put_[i].get());
      paths.push_back(put_paths_[i]);
    }
  for (const auto& file : files_) files.push_back(file.get());
  paths.insert(paths.end(), paths_.begin(), paths_.end());
  if (!CommitTogether(files, error)) return false;
  // Paths enter the result only after every file has committed.
  result.files.insert(result.files.end(), paths.begin(), paths.end());
  return true;
}

}  // namespace kyr
