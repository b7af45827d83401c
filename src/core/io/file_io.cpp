#include "io/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "io/message.h"

namespace kyr {

namespace {

// Reads the whole file into `bytes` (a vector of bytes or a string). The size is checked before
// anything is allocated.
template <typename Buffer>
bool ReadInto(const std::string& path, Buffer& bytes, std::string& error, uint64_t max_bytes) {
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
  bytes.resize(static_cast<size_t>(st.st_size));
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

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string& error) {
  std::string tmpl = path + ".tmp-XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    error = Say(path, ": cannot create a file in its folder: ", std::strerror(errno));
    return false;
  }
  auto fail = [&](const char* what) {
    error = Say(path, ": ", what, ": ", std::strerror(errno));
    ::close(fd);
    ::unlink(name.data());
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
  if (::close(fd) != 0) {
    error = Say(path, ": cannot write: ", std::strerror(errno));
    ::unlink(name.data());
    return false;
  }
  if (::rename(name.data(), path.c_str()) != 0) {
    error = Say(path, ": cannot replace the file: ", std::strerror(errno));
    ::unlink(name.data());
    return false;
  }
  return true;
}

}  // namespace kyr
