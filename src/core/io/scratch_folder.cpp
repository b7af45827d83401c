#include "io/scratch_folder.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "io/message.h"

namespace kyr {

ScratchFolder::ScratchFolder(const std::string& prefix) {
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = tmp && *tmp ? tmp : "/tmp";
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::string tmpl = folder + "/" + prefix + "-XXXXXX";
  if (::mkdtemp(tmpl.data()))
    path_ = tmpl;
  else
    error_ = Say(tmpl, ": cannot create a private folder: ", std::strerror(errno));
}

ScratchFolder::~ScratchFolder() {
  if (path_.empty()) return;
  if (DIR* d = ::opendir(path_.c_str())) {
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
    for (const std::string& name : names) ::unlink((path_ + "/" + name).c_str());
  }
  ::rmdir(path_.c_str());
}

bool FolderTakesFiles(const std::string& folder) {
  // access() answers for the real user, which the editor runs as, and says EROFS for a read-only
  // file system; nothing is written to find out.
  return ::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace kyr
