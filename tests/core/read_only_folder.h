#pragma once
// A folder that takes no new files for the rest of a test, for the core and the window tests.
//
// A user's folder without write permission is the usual case; root writes into any folder, so
// for root the folder is mounted read-only over itself in a mount namespace of the test process
// alone (nothing outside the process sees it), and unmounted when the object goes.

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace kyr::testing {

class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::string& path) : path_(path) {
    if (::geteuid() != 0) {
      chmodded_ = ::chmod(path.c_str(), 0555) == 0;
    } else {
      static const bool own_namespace =
          ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
      mounted_ = own_namespace && ::mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) == 0;
      if (mounted_ && ::mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        ::umount2(path.c_str(), 0);
        mounted_ = false;
      }
    }
  }
  ~ReadOnlyFolder() {
    if (chmodded_) ::chmod(path_.c_str(), 0755);
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  // True when a file cannot be created there now (the test is skipped otherwise).
  bool holds() const {
    const std::string probe = path_ + "/probe";
    if (std::FILE* f = std::fopen(probe.c_str(), "w")) {
      std::fclose(f);
      std::remove(probe.c_str());
      return false;
    }
    return true;
  }

 private:
  std::string path_;
  bool chmodded_ = false;
  bool mounted_ = false;
};

}  // namespace kyr::testing
