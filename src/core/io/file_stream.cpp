#include "io/file_stream.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <cerrno>
#include <cstring>

#include "io/file_io.h"
#include "io/message.h"

namespace kyr {
namespace {

// Pieces of this size or more are written straight from the caller's memory.
constexpr size_t kBufferBytes = 1 << 16;
// Written bytes handed to the disk at a time while a file is being written.
constexpr uint64_t kWritebackBytes = 8 << 20;

}  // namespace

FileReader::~FileReader() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileReader::Open(const std::string& path, std::string& error, uint64_t max_bytes) {
  path_ = path;
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    error = errno == ENOENT ? Say(path, ": file not found")
                            : Say(path, ": cannot open: ", std::strerror(errno));
    return false;
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = Say(path, ": not a regular file");
    return false;
  }
  if (static_cast<uint64_t>(st.st_size) > max_bytes) {
    error = Say(path, ": file too large (", st.st_size, " bytes)");
    return false;
  }
  size_ = static_cast<uint64_t>(st.st_size);
  // Read once from start to end: the system may read ahead generously.
  ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
  return true;
}

bool FileReader::Read(void* out, size_t n) { return Take(out, n, nullptr); }

bool FileReader::ReadAt(uint64_t offset, void* out, size_t n) { return Take(out, n, &offset); }

bool FileReader::Take(void* out, size_t n, uint64_t* at) {
  uint8_t* to = static_cast<uint8_t*>(out);
  while (n > 0) {
    const ssize_t got = at ? ::pread(fd_, to, n, static_cast<off_t>(*at)) : ::read(fd_, to, n);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error_ = Say(path_, ": cannot read: ", std::strerror(errno));
      return false;
    }
    if (got == 0) {
      error_ = Say(path_, ": the file became shorter while it was read");
      return false;
    }
    to += got;
    if (at) *at += static_cast<uint64_t>(got);
    n -= static_cast<size_t>(got);
  }
  return true;
}

AtomicFileWriter::AtomicFileWriter() = default;

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

void AtomicFileWriter::Discard() {
  if (fd_ < 0) return;
  ::unlink(temporary_.c_str());
  ::close(fd_);
  fd_ = -1;
}

bool AtomicFileWriter::Open(const std::string& path, std::string& error, bool remove_stale) {
  Discard();
  path_ = path;
  used_ = 0;
  written_ = started_ = 0;
  failed_errno_ = 0;
  if (remove_stale) RemoveStaleTemporaryFiles(path);
  // The temporary file is locked from its creation until it has been renamed, so that another
  // save's clean-up never takes it for stale. A clean-up that locked it first (between mkstemp
  // and flock) removes it: make another.
  for (int attempt = 0; attempt < 3 && fd_ < 0; ++attempt) {
    std::string name = path + kTemporarySuffix + "XXXXXX";
    const int fd = ::mkstemp(&name[0]);
    if (fd < 0) {
      error = Say(path, ": cannot create a file in its folder: ", std::strerror(errno));
      return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      continue;
    }
    fd_ = fd;
    temporary_ = name;
  }
  if (fd_ < 0) {
    error = Say(path, ": cannot lock a new file in its folder");
    return false;
  }
  buffer_.clear();  // made at the first small piece: a file written in large pieces needs none
  return true;
}

bool AtomicFileWriter::WriteOut(const uint8_t* data, size_t n, const uint64_t* at) {
  uint64_t offset = at ? *at : 0;
  while (n > 0) {
    const ssize_t put = at ? ::pwrite(fd_, data, n, static_cast<off_t>(offset)) : ::write(fd_, data, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      failed_errno_ = put < 0 ? errno : ENOSPC;
      return false;
    }
    data += put;
    n -= static_cast<size_t>(put);
    (at ? offset : written_) += static_cast<uint64_t>(put);
  }
  // Start the disk on what is written so far while the caller makes the rest, so that the flush
  // at the commit waits only for the last piece. Only a request: a failure shows at the commit.
  if (!at && written_ - started_ >= kWritebackBytes) AskDisk();
  return true;
}

void AtomicFileWriter::AskDisk() {
  ::sync_file_range(fd_, static_cast<off_t>(started_), static_cast<off_t>(written_ - started_),
                    SYNC_FILE_RANGE_WRITE);
  started_ = written_;
}

bool AtomicFileWriter::Flush() {
  if (failed_errno_ != 0 || fd_ < 0) return false;
  const size_t n = used_;
  used_ = 0;
  return WriteOut(buffer_.data(), n);
}

bool AtomicFileWriter::Write(const void* data, size_t n) {
  if (failed_errno_ != 0 || fd_ < 0) return false;
  const uint8_t* from = static_cast<const uint8_t*>(data);
  if (n >= kBufferBytes) return Flush() && WriteOut(from, n);
  if (buffer_.empty()) buffer_.resize(kBufferBytes);
  if (used_ + n > buffer_.size() && !Flush()) return false;
  if (n > 0) std::memcpy(buffer_.data() + used_, from, n);
  used_ += n;
  return true;
}

bool AtomicFileWriter::Overwrite(uint64_t offset, const void* data, size_t n) {
  if (!Flush()) return false;
  if (offset + n > written_) {
    failed_errno_ = EINVAL;
    return false;
  }
  return WriteOut(static_cast<const uint8_t*>(data), n, &offset);
}

void AtomicFileWriter::StartDisk() {
  if (Flush() && written_ != started_) AskDisk();
}

void AtomicFileWriter::Reserve(uint64_t bytes) {
  if (fd_ >= 0 && bytes > 0) ::fallocate(fd_, 0, 0, static_cast<off_t>(bytes));
}

bool AtomicFileWriter::Fill(uint8_t byte, size_t n) {
  while (n > 0) {
    if (failed_errno_ != 0 || fd_ < 0) return false;
    if (buffer_.empty()) buffer_.resize(kBufferBytes);
    if (used_ == buffer_.size() && !Flush()) return false;
    const size_t piece = std::min(n, buffer_.size() - used_);
    std::memset(buffer_.data() + used_, byte, piece);
    used_ += piece;
    n -= piece;
  }
  return true;
}

bool AtomicFileWriter::Fail(const char* what, int code, std::string& error) {
  error = Say(path_, ": ", what, ": ", std::strerror(code));
  Discard();
  return false;
}

bool AtomicFileWriter::Finish(std::string& error) {
  if (fd_ < 0) {
    error = Say(path_, ": cannot write: the file was not opened");
    return false;
  }
  if (!Flush()) return Fail("cannot write", failed_errno_, error);
  return true;
}

bool AtomicFileWriter::Publish(std::string& error) {
  // mkstemp creates the file readable by its owner only; give it the usual permissions.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd_, 0666 & ~mask);
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) return Fail("cannot replace the file", errno, error);
  // Every byte reached the disk before the rename, so closing cannot lose any.
  ::close(fd_);
  fd_ = -1;
  buffer_.clear();
  buffer_.shrink_to_fit();
  return true;
}

bool AtomicFileWriter::Commit(std::string& error) {
  if (!Finish(error)) return false;
  if (::fsync(fd_) != 0) return Fail("cannot write", errno, error);
  return Publish(error);
}

bool CommitTogether(const std::vector<AtomicFileWriter*>& files, std::string& error) {
  for (AtomicFileWriter* file : files)
    if (!file->Finish(error)) return false;
  // Each file goes to the disk from its own flush, several at a time: the file system then takes
  // the flushes that wait together in one write of its journal, where one after the other would
  // wait for the journal once per file.
  for (AtomicFileWriter* file : files)
    ::sync_file_range(file->fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
  constexpr size_t kFlushers = 16;
  std::vector<int> codes(files.size(), 0);
  std::atomic<size_t> next{0};
  auto flush = [&] {
    for (size_t i = next++; i < files.size(); i = next++)
      if (::fsync(files[i]->fd_) != 0) codes[i] = errno;
  };
  std::vector<std::thread> flushers;
  for (size_t t = 1; t < std::min(kFlushers, files.size()); ++t) flushers.emplace_back(flush);
  flush();
  for (std::thread& t : flushers) t.join();
  for (size_t i = 0; i < files.size(); ++i)
    if (codes[i] != 0) return files[i]->Fail("cannot write", codes[i], error);
  for (AtomicFileWriter* file : files)
    if (!file->Publish(error)) return false;
  return true;
}

}  // namespace kyr
