#pragma once
// Recovery copies of unsaved work. While its document has unsaved changes, a running editor keeps
// a copy of the whole document in the user's state folder, beside a lock file that names the
// editor's process:
//
//   <id>.kyr    the copy, a project file
//   <id>.lock   a short text: the owning process (pid, start time, boot), the project file the
//               work belongs to, the project's name, and when the newest change in the copy was
//               made
//
// <id> is "<pid>-<8 hex digits>", random for each editor, so two editors never write to one copy.
// The lock is written before the copy and removed after it, so a copy whose lock names a running
// process belongs to a live editor. Any other copy is stale, left by an editor that did not end
// (killed, or the machine stopped): the lock's process is gone, its pid now belongs to a process
// that started at another time or in another boot, or there is no readable lock.
//
// Every file is written all or nothing (temporary file, fsync, rename: file_io.h). A store is
// used by one thread at a time; the editor writes from a background thread and never touches the
// store from its window thread while a write runs.

#include <cstdint>
#include <string>
#include <vector>

#include "model/project_model.h"
#include "project/project_file.h"

namespace kyr {

// A process, told apart from an earlier or later process with the same pid.
struct ProcessStamp {
  int64_t pid = 0;
  uint64_t start_ticks = 0;  // when it started, clock ticks after boot (/proc/<pid>/stat)
  std::string boot_id;       // the boot it runs in (/proc/sys/kernel/random/boot_id); may be empty
};

// The stamp of this process.
ProcessStamp ThisProcess();
// Reads the stamp of process `pid`; false when there is no such process, when it has ended and
// waits to be reaped (a zombie), or when /proc cannot tell.
bool ReadProcessStamp(int64_t pid, ProcessStamp& stamp);
// True when the process the stamp names is running: a process with its pid exists, started at the
// same tick and in the same boot. A stamp whose start time is 0 (unknown) never names a running
// process. Without /proc, a process with the pid existing (kill(pid, 0)) counts as running.
bool IsRunning(const ProcessStamp& process);

// What a lock file says about its copy.
struct RecoveryNote {
  ProcessStamp owner;
  std::string project_file;  // full path of the project file the work was read from or saved to;
                             // empty when it was never read or saved
  std::string project_name;  // the document's project name
  int64_t changed_at = 0;    // seconds since 1970-01-01 UTC: the newest change the copy holds
};

// The lock file's text, and back. Names and paths keep every character (a backslash and a line
// break are escaped). Parsing fails with `error` on anything it does not know.
std::string FormatRecoveryNote(const RecoveryNote& note);
bool ParseRecoveryNote(const std::string& text, RecoveryNote& note, std::string& error);

// The folder of the recovery copies: "$XDG_STATE_HOME/kyr" when XDG_STATE_HOME is an absolute
// path, else "$HOME/.local/state/kyr"; empty when neither gives an absolute path (no copies are
// kept then). UserRecoveryFolder reads the two variables from the environment.
std::string RecoveryFolder(const char* xdg_state_home, const char* home);
std::string UserRecoveryFolder();

// The bytes of the document a snapshot copies: every defined frame's vertex block, the face
// arrays, the texture pixels and masks. Counting walks the tables only (no block is read).
uint64_t RecoverySnapshotBytes(const mapping_lib& maps, const object_lib& objects);

// Above this many bytes of document (RecoverySnapshotBytes) the editor takes no snapshot and says
// so in its log. The snapshot is the serialized file, made on the window thread; past the caches
// it costs about 0.75 ms per MB, mostly in fresh pages (bench_recovery: 0.3 ms for 5 MB, 45 ms
// for 61.5 MB, 110 ms for the largest project of 143 MB), and it doubles the memory the document
// takes while it is written. Up to 64 MiB no event waits much beyond 80 ms (bench_recovery_events);
// the largest projects are not copied.
constexpr uint64_t kRecoverySnapshotLimit = uint64_t{64} << 20;

// A copy left by an editor that did not end.
struct StaleCopy {
  std::string id;         // "<pid>-<8 hex digits>"
  std::string copy_path;  // <folder>/<id>.kyr
  std::string lock_path;  // <folder>/<id>.lock (it may be missing or unreadable)
  bool has_note = false;  // the lock was read; otherwise `note` holds only changed_at (the copy's
                          // modification time)
  RecoveryNote note;
};

class RecoveryStore {
 public:
  // The copy of the editor whose process is `owner` (this process; tests name others) in
  // `folder`. Nothing is made on disk until the first Write.
  explicit RecoveryStore(std::string folder, ProcessStamp owner = ThisProcess());

  const std::string& folder() const { return folder_; }
  const ProcessStamp& owner() const { return owner_; }
  const std::string& id() const { return id_; }
  const std::string& copy_path() const { return copy_; }
  const std::string& lock_path() const { return lock_; }

  // Writes the project file `bytes` as this editor's copy, described by `note` (its owner becomes
  // owner()): the folder is made (mode 0700) when missing, the lock is written when its text
  // changed, then the copy. False with `error` naming the file and the reason; the copy written
  // before, if any, is then whole (old or new).
  bool Write(const std::vector<uint8_t>& bytes, RecoveryNote note, std::string& error);
  // Removes this editor's copy, then its lock (and the temporary files of killed writes). True
  // when neither is left; otherwise `error` says why.
  bool Remove(std::string& error);

  // The stale copies in the folder, the newest change first. Locks of dead editors that have no
  // copy are removed on the way (they hold nothing).
  std::vector<StaleCopy> FindStale() const;
  // Takes a stale copy as this editor's own: the lock names this editor with the stale note's
  // project and time, and the copy is renamed to copy_path() (replacing this editor's copy); the
  // stale lock goes. False with `error` when the copy is gone (another editor took it or it was
  // discarded); nothing of this editor's is then left on disk.
  bool Adopt(const StaleCopy& stale, std::string& error);
  // Reads a stale copy and, when it is a sound project file, takes it as this editor's own
  // (Adopt); `data` then holds its document, ready for ApplyProjectFile. A copy that is not a
  // sound project file is renamed aside (SetAside, its new path in `kept_as`) and its lock removed.
  // `error` says why a copy was not taken: damaged ("<copy>: <reason>"), unreadable, or gone.
  enum class Taken { kYes, kDamaged, kNo };
  Taken Take(const StaleCopy& stale, ProjectFileData& data, std::string& error, std::string& kept_as);
  // Deletes a stale copy and its lock. A copy that is already gone is no failure.
  bool Discard(const StaleCopy& stale, std::string& error);
  // Renames the copy at `path` (a copy that cannot be read) in its folder to
  // "<name>.damaged-YYYYMMDD-HHMMSS.kyr" (local time; "-2", "-3" … added when taken) and gives
  // the new path in `kept_as`. The file is never deleted; on failure it stays where it was.
  static bool SetAside(const std::string& path, std::string& kept_as, std::string& error);

 private:
  bool WriteLock(const RecoveryNote& note, std::string& error);

  std::string folder_;
  ProcessStamp owner_;
  std::string id_, copy_, lock_;
  std::string lock_text_;  // the lock as last written by this store; empty: none
};

}  // namespace kyr
