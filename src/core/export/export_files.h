#pragma once
// The names of the files an export writes beside the one the user named, and their writing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "export/export.h"
#include "export/png_image.h"
#include "io/file_stream.h"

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

// The files of one export, each written to a temporary file of its own and all committed together
// (CommitTogether): the targets change only when every file has been written, and the files appear
// in the order they were opened, so the one that names the others, opened last, comes last.
class ExportFiles {
 public:
  // A new file for `path`, to write to until Commit; null with `error` naming the file and the
  // reason when it cannot be made.
  AtomicFileWriter* Open(const std::string& path, std::string& error);
  // A new file for `path` holding `bytes`; false with `error` when it cannot be made (a failed
  // write shows at the commit).
  bool Add(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);
  // Room for files of these `paths` made on other threads (Put), which come before the opened
  // ones; the temporary files that killed exports left of them are removed here, all at once.
  void MakeRoom(std::vector<std::string> paths);
  // File i of that room (for paths[i]) holding `bytes`, on its way to the disk at once. Files of
  // different i may be put by different threads at once.
  bool Put(size_t i, const std::vector<uint8_t>& bytes, std::string& error);
  // The first reason a Put failed, or "".
  std::string PutError() const;
  // Commits them all and adds their paths to result.files; false with `error` naming the file
  // and the reason.
  bool Commit(ExportResult& result, std::string& error);

 private:
  std::vector<std::unique_ptr<AtomicFileWriter>> files_;
  std::vector<std::string> paths_;
  std::vector<std::unique_ptr<AtomicFileWriter>> put_;  // the room: one per Put
  std::vector<std::string> put_paths_, put_errors_;
};

// A sink that writes each PNG of `slots` beside `path` (TexturePath) into room it makes in
// `files` as soon as it is made.
PngSink PngFiles(ExportFiles& files, const std::string& path, const std::vector<int>& slots);

// Waits for the PNGs that PngFiles writes; false with `error`: the file that could not be made,
// or `path` and the reason a PNG could not be.
bool WaitForPngFiles(SlotPngs& pngs, const ExportFiles& files, const std::string& path, std::string& error);

}  // namespace kyr
