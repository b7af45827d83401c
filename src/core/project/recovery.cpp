/*
 * Keeps one editor's recovery copy and lock file on disk, and finds, takes or deletes copies left
 * by editors whose process has ended. A process is told by a stamp read from /proc (pid, start
 * tick, boot id), and IsRunning compares a lock's stamp with the live one. Lock notes go to and
 * from a text of one key per line, with escaped strings. A RecoveryStore fixes its id, copy and
 * lock paths at construction. Write and WriteLock share lock_text_ so an unchanged lock is not
 * rewritten. FindStale lists the other editors' files, which Take, Adopt, Discard and SetAside
 * then act on by path.
 */
#include "project/recovery.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "io/file_io.h"
#include "io/message.h"

namespace kyr {

namespace {

namespace fs = std::filesystem;

constexpr char kNoteMagic[] = "kyr recovery 1";
constexpr char kCopyExtension[] = ".kyr";
constexpr char kLockExtension[] = ".lock";

// The first line of a text file, without its line break; empty when it cannot be read. (Files
// under /proc tell their size as 0, so they are read as a stream.)
std::string FirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

std::string BootId() { return FirstLine("/proc/sys/kernel/random/boot_id"); }

bool HaveProc() { return ::access("/proc/self/stat", R_OK) == 0; }

// An editor's id: its pid and eight random hex digits.
std::string NewId(int64_t pid) {
  // The random device only seeds the generator; each of the eight draws picks one digit by its
  // value mod 16.
  std::random_device random;
  std::mt19937 mix(random());
  static const char kHex[] = "0123456789abcdef";
  std::string id = std::to_string(pid) + "-";
  for (int i = 0; i < 8; ++i) id += kHex[mix() % 16];
  return id;
}

// True for "<digits>-<8 hex digits>".
bool IsId(const std::string& s) {
  const size_t dash = s.find('-');
  // dash == 0 refuses an empty pid, and the size test asks for exactly eight characters after the
  // dash: "42-00ff00ff" passes, "42-00ff" does not.
  if (dash == 0 || dash == std::string::npos || s.size() != dash + 9) return false;
  for (size_t i = 0; i < dash; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  for (size_t i = dash + 1; i < s.size(); ++i)
    if (!((s[i] >= '0' && s[i] <= '9') || (s[i] >= 'a' && s[i] <= 'f'))) return false;
  return true;
}

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::string Escape(const std::string& s) {
  std::string out;
  // Only a backslash and a line break are escaped, so a value stays on its one line of the note
  // and Unescape gives it back exactly; every other character, spaces included, passes through.
  for (char c : s) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

bool Unescape(const std::string& s, std::string& out) {
  out.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    // A backslash at the end, or before anything but n or a backslash, makes the value unreadable
    // and the parse fails.
    if (++i == s.size()) return false;
    if (s[i] == '\\')
      out += '\\';
    else if (s[i] == 'n')
      out += '\n';
    else
      return false;
  }
  return true;
}

bool ParseNumber(const std::string& s, int64_t& value) {
  // strtoll would read an empty string as 0 with its end at the terminator, so it is refused here;
  // the end check refuses trailing text, and errno catches overflow.
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  value = v;
  return true;
}

bool RemoveFile(const std::string& path, std::string& error) {
  // A file that is already gone counts as removed, so removing twice is no failure.
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  error = Say(path, ": cannot remove: ", std::strerror(errno));
  return false;
}

int64_t ModificationTime(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_mtime) : 0;
}

}  // namespace

bool ReadProcessStamp(int64_t pid, ProcessStamp& stamp) {
  // "pid (name) state ppid …": the name may hold spaces and parentheses, so the fields are
  // counted from the last ')'. The state is field 3, the first after the name; the start time is
  // field 22, the 20th.
  const std::string line = FirstLine("/proc/" + std::to_string(pid) + "/stat");
  // For "42 (a) b) S 1 …" the search from the last ')' leaves "S" as the first field, whatever the
  // name holds.
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return false;
  std::istringstream fields(line.substr(close + 1));
  std::string field;
  for (int i = 0; i < 20; ++i) {
    if (!(fields >> field)) return false;
    // A process that has ended but is not yet reaped (a zombie) is not running.
    if (i == 0 && (field == "Z" || field == "X" || field == "x")) return false;
  }
  int64_t ticks = 0;
  if (!ParseNumber(field, ticks)) return false;
  stamp.pid = pid;
  stamp.start_ticks = static_cast<uint64_t>(ticks);
  stamp.boot_id = BootId();
  return true;
}

ProcessStamp ThisProcess() {
  ProcessStamp self;
  // When the stamp cannot be read, only the pid is kept and start_ticks stays 0, so IsRunning on
  // this stamp is false wherever /proc exists.
  if (!ReadProcessStamp(::getpid(), self)) self.pid = ::getpid();
  return self;
}

bool IsRunning(const ProcessStamp& process) {
  if (process.pid <= 0) return false;
  // Signal 0 sends nothing and only tests the pid; EPERM means a process exists but belongs to
  // another user.
  if (!HaveProc()) return ::kill(static_cast<pid_t>(process.pid), 0) == 0 || errno == EPERM;
  // No process this program stamps started in the first tick after boot: a start time of 0 is a
  // stamp that could not be read, and a copy it names is not withheld as a live editor's.
  if (process.start_ticks == 0) return false;
  ProcessStamp now;
  if (!ReadProcessStamp(process.pid, now)) return false;
  // Boot ids are compared only when both are known; an empty one does not by itself rule the
  // process out.
  if (!process.boot_id.empty() && !now.boot_id.empty() && process.boot_id != now.boot_id) return false;
  return now.start_ticks == process.start_ticks;
}

std::string FormatRecoveryNote(const RecoveryNote& note) {
  // One "key value" line per field after the magic line: numbers written bare, strings escaped, as
  // ParseRecoveryNote expects.
  return Say(kNoteMagic, "\n",
             "pid ", note.owner.pid, "\n",
             "start ", note.owner.start_ticks, "\n",
             "boot ", Escape(note.owner.boot_id), "\n",
             "changed ", note.changed_at, "\n",
             "name ", Escape(note.project_name), "\n",
             "file ", Escape(note.project_file), "\n");
}

bool ParseRecoveryNote(const std::string& text, RecoveryNote& note, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  if (!std::getline(lines, line) || line != kNoteMagic) {
    error = "not a recovery lock";
    return false;
  }
  RecoveryNote read;
  // pid, start and changed must each appear; boot, name and file may be absent and then stay
  // empty. A key given twice keeps its last value.
  bool pid = false, start = false, changed = false;
  while (std::getline(lines, line)) {
    const size_t space = line.find(' ');
    const std::string key = line.substr(0, space);
    const std::string value = space == std::string::npos ? std::string() : line.substr(space + 1);
    int64_t number = 0;
    bool ok = true;
    if (key == "pid") {
      // The flag records both that the key was seen and that its value was good; a pid of 0 or
      // below is refused.
      ok = pid = ParseNumber(value, read.owner.pid) && read.owner.pid > 0;
    } else if (key == "start") {
      ok = start = ParseNumber(value, number) && number >= 0;
      read.owner.start_ticks = static_cast<uint64_t>(number);
    } else if (key == "boot") {
      ok = Unescape(value, read.owner.boot_id);
    } else if (key == "changed") {
      ok = changed = ParseNumber(value, read.changed_at);
    } else if (key == "name")
      ok = Unescape(value, read.project_name);
    else if (key == "file")
      ok = Unescape(value, read.project_file);
    else
      ok = false;
    if (!ok) {
      error = Say("bad line \"", line, "\"");
      return false;
    }
  }
  if (!pid || !start || !changed) {
    error = "the process or the time is missing";
    return false;
  }
  // `note` is written only on success, so a failed parse leaves the caller's note as it was.
  note = read;
  return true;
}

std::string RecoveryFolder(const char* xdg_state_home, const char* home) {
  // A relative or empty value is ignored, as though the variable were unset.
  if (xdg_state_home && xdg_state_home[0] == '/') return std::string(xdg_state_home) + "/kyr";
  if (home && home[0] == '/') return std::string(home) + "/.local/state/kyr";
  return {};
}

std::string UserRecoveryFolder() { return RecoveryFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")); }

uint64_t RecoverySnapshotBytes(const mapping_lib& maps, const object_lib& objects) {
  uint64_t bytes = 0;
  // The counts are clamped, so a negative or too large count walks only slots 0 … kMaxObjects − 1.
  for (int o = 0; o < std::clamp(objects.object_count, 0, kMaxObjects); ++o) {
    for (const VertexBlock& block : objects.vertex_block[o]) bytes += block.size() * sizeof(Vec16);
    bytes += objects.face_array[o].size() * sizeof(Face);
  }
  for (int t = 0; t < std::clamp(maps.texture_count, 0, kMaxTextures); ++t)
    bytes += maps.pixel_data[t].size() + maps.mask_data[t].size();
  return bytes;
}

// Members are initialised in declaration order: id_ uses owner_.pid, and copy_ and lock_ use
// folder_ and id_, so that order must stay.
RecoveryStore::RecoveryStore(std::string folder, ProcessStamp owner)
    : folder_(std::move(folder)), owner_(std::move(owner)), id_(NewId(owner_.pid)),
      copy_(folder_ + "/" + id_ + kCopyExtension), lock_(folder_ + "/" + id_ + kLockExtension) {}

bool RecoveryStore::WriteLock(const RecoveryNote& note, std::string& error) {
  const std::string text = FormatRecoveryNote(note);
  // lock_text_ is set only after a successful write, so a failed write is tried again on the next
  // call.
  if (text == lock_text_) return true;
  if (!WriteFileAtomically(lock_, std::vector<uint8_t>(text.begin(), text.end()), error)) return false;
  lock_text_ = text;
  return true;
}

bool RecoveryStore::Write(const std::vector<uint8_t>& bytes, RecoveryNote note, std::string& error) {
  if (folder_.empty()) {
    error = "no folder for recovery copies (neither XDG_STATE_HOME nor HOME is set)";
    return false;
  }
  std::error_code ec;
  // create_directories makes missing parents, and its error is left to mkdir to report; the folder
  // itself is made by mkdir so it gets mode 0700. An existing folder keeps the mode it has.
  fs::create_directories(fs::path(folder_).parent_path(), ec);
  if (::mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) {
    error = Say(folder_, ": cannot make the folder: ", std::strerror(errno));
    return false;
  }
  note.owner = owner_;
  // The copy is written only after the lock was, so the copy is never on disk without a lock
  // naming this process.
  return WriteLock(note, error) && WriteFileAtomically(copy_, bytes, error);
}

bool RecoveryStore::Remove(std::string& error) {
  // The copy goes first: if its removal fails, the lock still names this live process and the copy
  // is not listed as stale.
  if (!RemoveFile(copy_, error)) return false;
  RemoveStaleTemporaryFiles(copy_);
  if (!RemoveFile(lock_, error)) return false;
  RemoveStaleTemporaryFiles(lock_);
  // Cleared so that the next Write writes the lock again even when its text is unchanged.
  lock_text_.clear();
  return true;
}

std::vector<StaleCopy> RecoveryStore::FindStale() const {
  std::vector<std::string> ids;
  std::error_code ec;
  // Ids come from both .kyr and .lock names, so a copy without a lock and a lock without a copy
  // are both found; this store's own id is skipped.
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    for (const char* extension : {kCopyExtension, kLockExtension}) {
      if (!EndsWith(name, extension)) continue;
      const std::string id = name.substr(0, name.size() - std::strlen(extension));
      if (IsId(id) && id != id_) ids.push_back(id);
    }
  }
  // An id that has both files appears twice; sort and unique keep one of each.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());

  std::vector<StaleCopy> stale;
  for (const std::string& id : ids) {
    StaleCopy s;
    s.id = id;
    s.copy_path = folder_ + "/" + id + kCopyExtension;
    s.lock_path = folder_ + "/" + id + kLockExtension;
    std::vector<uint8_t> bytes;
    std::string error;
    // A lock over 64 KiB, or one that cannot be read or parsed, leaves has_note false; its copy is
    // then listed as stale, since no running owner can be shown.
    s.has_note = ReadWholeFile(s.lock_path, bytes, error, 1 << 16) &&
                 ParseRecoveryNote(std::string(bytes.begin(), bytes.end()), s.note, error);
    if (s.has_note && IsRunning(s.note.owner)) continue;
    struct stat st {};
    if (::stat(s.copy_path.c_str(), &st) != 0) {
      // A dead editor's lock without a copy holds no work.
      if (s.has_note) ::unlink(s.lock_path.c_str());
      continue;
    }
    if (!s.has_note) {
      s.note = RecoveryNote{};
      s.note.changed_at = ModificationTime(s.copy_path);
    }
    stale.push_back(std::move(s));
  }
  std::stable_sort(stale.begin(), stale.end(),
                   [](const StaleCopy& a, const StaleCopy& b) { return a.note.changed_at > b.note.changed_at; });
  return stale;
}

bool RecoveryStore::Adopt(const StaleCopy& stale, std::string& error) {
  RecoveryNote note = stale.note;
  note.owner = owner_;
  // This editor's lock is written before the rename, so the adopted copy never sits under this id
  // without a lock naming this process.
  if (!WriteLock(note, error)) return false;
  if (::rename(stale.copy_path.c_str(), copy_.c_str()) != 0) {
    error = errno == ENOENT ? Say(stale.copy_path, ": the copy is gone (another editor took it or discarded it)")
                            : Say(stale.copy_path, ": cannot take the copy: ", std::strerror(errno));
    std::string ignored;
    // Clears the lock just written, and any copy of this editor's.
    Remove(ignored);
    return false;
  }
  ::unlink(stale.lock_path.c_str());
  RemoveStaleTemporaryFiles(stale.copy_path);
  RemoveStaleTemporaryFiles(stale.lock_path);
  return true;
}

RecoveryStore::Taken RecoveryStore::Take(const StaleCopy& stale, ProjectFileData& data, std::string& error,
                                          std::string& kept_as) {
  std::vector<uint8_t> bytes;
  // An unreadable copy stays in place with its lock, and `error` is ReadWholeFile's.
  if (!ReadWholeFile(stale.copy_path, bytes, error)) return Taken::kNo;
  if (!ParseProjectFile(bytes, data, error)) {
    error = Say(stale.copy_path, ": ", error);
    std::string aside_error;
    // When the copy cannot be set aside, its lock is kept, so the copy is listed as stale again
    // next time.
    if (!SetAside(stale.copy_path, kept_as, aside_error)) {
      error += "; " + aside_error;
      return Taken::kNo;
    }
    ::unlink(stale.lock_path.c_str());
    return Taken::kDamaged;
  }
  return Adopt(stale, error) ? Taken::kYes : Taken::kNo;
}

bool RecoveryStore::Discard(const StaleCopy& stale, std::string& error) {
  // The copy is removed before its lock; when that fails, the lock stays.
  if (!RemoveFile(stale.copy_path, error) || !RemoveFile(stale.lock_path, error)) return false;
  RemoveStaleTemporaryFiles(stale.copy_path);
  RemoveStaleTemporaryFiles(stale.lock_path);
  return true;
}

bool RecoveryStore::SetAside(const std::string& path, std::string& kept_as, std::string& error) {
  std::string stem = path;
  // "<folder>/42-00ff00ff.kyr" gives the stem "<folder>/42-00ff00ff"; a path without the extension
  // keeps its whole name.
  if (EndsWith(stem, kCopyExtension)) stem.resize(stem.size() - std::strlen(kCopyExtension));
  const std::time_t now = std::time(nullptr);
  std::tm local {};
  ::localtime_r(&now, &local);
  char when[32];
  std::strftime(when, sizeof when, "%Y%m%d-%H%M%S", &local);
  const std::string base = stem + ".damaged-" + when;
  // Names are tried as base.kyr, then base-2.kyr … base-999.kyr; lstat counts a name held by any
  // entry, a dangling link included, as taken.
  for (int n = 1; n < 1000; ++n) {
    const std::string candidate = n == 1 ? base + kCopyExtension : Say(base, "-", n, kCopyExtension);
    struct stat st {};
    if (::lstat(candidate.c_str(), &st) == 0) continue;
    if (::rename(path.c_str(), candidate.c_str()) != 0) {
      error = Say(path, ": cannot rename it to ", candidate, ": ", std::strerror(errno));
      return false;
    }
    kept_as = candidate;
    return true;
  }
  error = Say(path, ": no free name to keep it aside");
  return false;
}

}  // namespace kyr
