#pragma once
// Files read and written front to back in pieces, for files too large to hold twice in memory:
// a reader that reads straight into the caller's blocks, and a writer that saves all or nothing
// (file_io.h's rules for the temporary file) without building the whole file first.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kyr {

// A regular file open for reading from its start. Closed by the destructor.
class FileReader {
 public:
  FileReader() = default;
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // Opens `path`. On failure returns false and sets `error` as ReadWholeFile does:
  // "<path>: file not found", "<path>: cannot open: <reason>", "<path>: not a regular file", or
  // "<path>: file too large (N bytes)" above `max_bytes`.
  bool Open(const std::string& path, std::string& error, uint64_t max_bytes);

  // The file's size when it was opened, in bytes.
  uint64_t size() const { return size_; }

  // Reads the next n bytes into `out`. Returns false when a read fails or the file ends first (it
  // shrank while being read); error() then says why.
  bool Read(void* out, size_t n);
  // Reads n bytes at `offset` from the file's start, leaving the position of Read where it was
  // (for a look ahead at a part further on). False as Read is.
  bool ReadAt(uint64_t offset, void* out, size_t n);
  const std::string& error() const { return error_; }

 private:
  // Read (at == null) or ReadAt (at the offset, which it advances).
  bool Take(void* out, size_t n, uint64_t* at);

  int fd_ = -1;
  uint64_t size_ = 0;
  std::string path_;
  std::string error_;
};

// A file written in pieces to a temporary file beside its target ("<name>.tmp-" and six letters or
// digits, locked while it is written) and renamed over the target by Commit once every byte is on
// the disk. Until then the target is untouched; a writer destroyed without a successful Commit
// removes its temporary file. Small pieces are gathered in a buffer; large ones go straight from
// the caller's memory to the file.
class AtomicFileWriter;

// Commits `files` as one export: each is written out, the disk takes them all, then each is
// renamed over its target in the order given. On a failure before the renames no target has
// changed; `error` names the file and the reason. A failed rename leaves the files renamed before
// it in place.
bool CommitTogether(const std::vector<AtomicFileWriter*>& files, std::string& error);

class AtomicFileWriter {
 public:
  AtomicFileWriter();
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Creates the temporary file for `path`, after removing those that killed saves of `path` left
  // behind (unless `remove_stale` is false: the caller has removed them for many files at once).
  // False with `error` "<path>: <reason>" when it cannot be made.
  bool Open(const std::string& path, std::string& error, bool remove_stale = true);

  // Append bytes. After a failure they do nothing and return false; Commit reports it.
  bool Write(const void* data, size_t n);
  bool Fill(uint8_t byte, size_t n);
  // Writes `n` bytes over the ones appended before at `offset` (a length or an index that is
  // known only once what follows it has been written); false, and failed, when
  // offset + n lies beyond the bytes appended so far.
  bool Overwrite(uint64_t offset, const void* data, size_t n);
  // True once a write has failed (Commit then says why and keeps nothing).
  bool failed() const { return failed_errno_ != 0; }
  // Writes what is buffered and starts the disk on every byte written so far, for a file that is
  // complete long before its commit.
  void StartDisk();
  // Tells the file system the file will be `bytes` long, so that it can place it in one piece.
  // Only a hint: nothing fails when it cannot.
  void Reserve(uint64_t bytes);

  // Writes what is buffered, flushes the file to the disk, gives it the usual permissions and
  // renames it over the target. On failure the target is as it was, the temporary file is removed
  // and `error` is "<path>: <system's reason>".
  bool Commit(std::string& error);

 private:
  friend bool CommitTogether(const std::vector<AtomicFileWriter*>& files, std::string& error);
  // Commit's halves: the buffered bytes written, then (after the flush to the disk) the rename.
  bool Finish(std::string& error);
  bool Publish(std::string& error);
  bool Fail(const char* what, int code, std::string& error);
  bool Flush();
  // Writes `n` bytes after the ones written so far, or over earlier ones from `*at`.
  bool WriteOut(const uint8_t* data, size_t n, const uint64_t* at = nullptr);
  // Asks the system to start writing the bytes written since the last ask to the disk (only a
  // request: a failure shows at the commit).
  void AskDisk();
  void Discard();

  int fd_ = -1;
  std::string path_;
  std::string temporary_;
  std::vector<uint8_t> buffer_;
  size_t used_ = 0;
  uint64_t written_ = 0;  // bytes written to the file
  uint64_t started_ = 0;  // of those, the ones whose writing to the disk has been asked for
  int failed_errno_ = 0;  // the first failure's errno; 0 while every write succeeded
};

}  // namespace kyr
