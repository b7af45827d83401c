#include "io/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "io/message.h"

namespace kyr {

namespace {

// Reads the first `count` bytes of the file (all of it when shorter) into `bytes` (a vector of
// bytes or a string) and its size into `file_size`. The size is checked before anything is
// allocated.
template <typename Buffer>
bool ReadInto(const std::string& path, Buffer& bytes, std::string& error, uint64_t max_bytes,
              uint64_t count = UINT64_MAX, uint64_t* file_size = nullptr) {
  bytes.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = errno == ENOENT ? Say(path, ": file not found") : Say(path, ": cannot open: ", std::strerror(errno));
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = Say(path, ": not a regular file");
    ::close(fd);
    return false;
  }
  if (static_cast<uint64_t>(st.st_size) > max_bytes) {
    error = Say(path, ": file too large (", st.st_size, " bytes)");
    ::close(fd);
    return false;
  }
  if (file_size) *file_size = static_cast<uint64_t>(st.st_size);
  bytes.resize(static_cast<size_t>(std::min<uint64_t>(count, static_cast<uint64_t>(st.st_size))));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(fd, &bytes[0] + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = Say(path, ": cannot read: ", std::strerror(errno));
      ::close(fd);
      bytes.clear();
      return false;
    }
    if (got == 0) break;  // the file shrank while we read it
    done += static_cast<size_t>(got);
  }
  bytes.resize(done);
  ::close(fd);
  return true;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error,
                   uint64_t max_bytes) {
  return ReadInto(path, bytes, error, max_bytes);
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error, uint64_t max_bytes) {
  return ReadInto(path, bytes, error, max_bytes);
}

bool ReadFileStart(const std::string& path, uint64_t count, std::vector<uint8_t>& bytes, uint64_t& file_size,
                   std::string& error, uint64_t max_bytes) {
  return ReadInto(path, bytes, error, max_bytes, count, &file_size);
}

bool IsTemporaryFileOf(const std::string& name, const std::string& target_name) {
  const std::string prefix = target_name + kTemporarySuffix;
  if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

int RemoveStaleTemporaryFiles(const std::string& path) {
  return RemoveStaleTemporaryFiles(std::vector<std::string>{path});
}

int RemoveStaleTemporaryFiles(const std::vector<std::string>& paths) {
  // The targets by folder: each folder is read once, whatever the number of its targets.
  std::map<std::string, std::set<std::string>> targets;
  for (const std::string& path : paths) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    targets[folder].insert(slash == std::string::npos ? path : path.substr(slash + 1));
  }
  const size_t suffix = std::strlen(kTemporarySuffix) + 6;
  std::vector<std::string> candidates;
  for (const auto& [folder, names] : targets) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) continue;
    while (dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      if (name.size() <= suffix) continue;
      const std::string target = name.substr(0, name.size() - suffix);
      if (names.count(target) && IsTemporaryFileOf(name, target)) candidates.push_back(folder + "/" + name);
    }
    ::closedir(dir);
  }

  int removed = 0;
  for (const std::string& file : candidates) {
    // Symbolic links and other kinds of files are never ours: they are not opened through.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held {}, now {};
    // A save in progress holds its temporary file locked; only a file nobody holds is stale. The
    // name must still be the file that was locked when it is removed.
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(file.c_str(), &now) == 0 && now.st_dev == held.st_dev && now.st_ino == held.st_ino &&
        ::unlink(file.c_str()) == 0)
      ++removed;
    ::close(fd);
  }
  return removed;
}

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string& error) {
  RemoveStaleTemporaryFiles(path);

  // The temporary file is locked from its creation until it has been renamed, so that another
  // save's clean-up never takes it for stale. A clean-up that locked it first (between mkstemp
  // and flock) removes it: make another.
  std::vector<char> name;
  int fd = -1;
  for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
    const std::string tmpl = path + kTemporarySuffix + "XXXXXX";
    name.assign(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    fd = ::mkstemp(name.data());
    if (fd < 0) {
      error = Say(path, ": cannot create a file in its folder: ", std::strerror(errno));
      return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  if (fd < 0) {
    error = Say(path, ": cannot lock a new file in its folder");
    return false;
  }
  auto fail = [&](const char* what) {
    error = Say(path, ": ", what, ": ", std::strerror(errno));
    ::unlink(name.data());
    ::close(fd);
    return false;
  };
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return fail("cannot write");
    done += static_cast<size_t>(put);
  }
  if (::fsync(fd) != 0) return fail("cannot write");
  // mkstemp creates the file readable by its owner only; give it the usual permissions.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  if (::rename(name.data(), path.c_str()) != 0) return fail("cannot replace the file");
  // Every byte reached the disk (fsync) before the rename, so closing cannot lose any.
  ::close(fd);
  return true;
}

}  // namespace kyr
