#pragma once
// Private folders for files a run writes and reads back (the converter's output and what it hands
// over), so that they never land where the user keeps files or collide with a parallel run's.

#include <string>

namespace kyr {

// A new folder "<TMPDIR or /tmp>/<prefix>-XXXXXX", only the user's (mkdtemp), removed with the
// files in it (not with folders in it) when the object goes.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // Empty when the folder could not be made; error() then says why ("<template>: <reason>").
  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }

 private:
  std::string path_;
  std::string error_;
};

// True when a new file can be created in `folder` ("" is the working folder): false for a missing
// folder, one the user may not write, or one on a read-only file system.
bool FolderTakesFiles(const std::string& folder);

}  // namespace kyr
