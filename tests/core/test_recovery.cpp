// The store of recovery copies: where it lives, what a lock says, which editors count as running,
// and what becomes of a stale copy (taken, discarded, kept aside when damaged).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "project/project_file.h"
#include "project/recovery.h"
#include "test_support.h"

using namespace kyr;
using kyr::testing::ListDir;
using kyr::testing::ReadFile;
using kyr::testing::TempDir;
using kyr::testing::WriteFile;

namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// A child process that waits until it is killed; Kill ends it and reaps it, so that its pid names
// no process afterwards.
class Child {
 public:
  Child() {
    pid_ = ::fork();
    if (pid_ == 0) {
      for (;;) ::pause();
    }
  }
  ~Child() { Kill(); }
  ProcessStamp Stamp() const {
    ProcessStamp stamp;
    EXPECT_TRUE(ReadProcessStamp(pid_, stamp));
    return stamp;
  }
  pid_t pid() const { return pid_; }
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// The state letter of process `pid` (/proc/<pid>/stat: 'R', 'S', 'Z' …); 0 when unknown.
char StateOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : 0;
}

// Field 22 of /proc/<pid>/stat, the start time in clock ticks after boot, as the system gives it;
// 0 when it cannot be read. The fields are numbered from 1; the second, the name in parentheses,
// may hold spaces and parentheses, so it runs to the last ')'.
uint64_t StartTimeOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t name_end = line.rfind(')');
  if (name_end == std::string::npos) return 0;
  std::vector<std::string> fields = {"pid", "name"};
  std::istringstream rest(line.substr(name_end + 1));
  for (std::string field; rest >> field;) fields.push_back(field);
  return fields.size() >= 22 ? std::stoull(fields[22 - 1]) : 0;
}

// While it lives, this process's name (as /proc shows it) is `name`.
class ProcessName {
 public:
  explicit ProcessName(const char* name) {
    ::prctl(PR_GET_NAME, old_);
    ::prctl(PR_SET_NAME, name);
  }
  ~ProcessName() { ::prctl(PR_SET_NAME, old_); }

 private:
  char old_[17] = {};
};

RecoveryNote NoteFor(const std::string& file, int64_t changed_at) {
  RecoveryNote note;
  note.project_file = file;
  note.project_name = "demo";
  note.changed_at = changed_at;
  return note;
}

const std::vector<uint8_t> kCopy = {'K', 'Y', 'R', ' ', 'c', 'o', 'p', 'y'};

}  // namespace

TEST(RecoveryFolder, FromTheEnvironmentAsUsersExpect) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* folder;
  } cases[] = {
      {"/state", "/home/u", "/state/kyr"},
      {nullptr, "/home/u", "/home/u/.local/state/kyr"},
      {"", "/home/u", "/home/u/.local/state/kyr"},
      {"relative/state", "/home/u", "/home/u/.local/state/kyr"},  // must be absolute to count
      {nullptr, nullptr, ""},
      {nullptr, "relative", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
    EXPECT_EQ(RecoveryFolder(c.xdg, c.home), c.folder);
  }
}

TEST(RecoveryNote, RoundTripKeepsEveryCharacter) {
  RecoveryNote note = NoteFor("/home/u/odd \\ folder\nname/demo.kyr", 1767225600);
  note.project_name = "two\nlines \\n";
  note.owner = ThisProcess();
  RecoveryNote back;
  std::string error;
  ASSERT_TRUE(ParseRecoveryNote(FormatRecoveryNote(note), back, error)) << error;
  EXPECT_EQ(back.project_file, note.project_file);
  EXPECT_EQ(back.project_name, note.project_name);
  EXPECT_EQ(back.changed_at, note.changed_at);
  EXPECT_EQ(back.owner.pid, note.owner.pid);
  EXPECT_EQ(back.owner.start_ticks, note.owner.start_ticks);
  EXPECT_EQ(back.owner.boot_id, note.owner.boot_id);
}

TEST(RecoveryNote, RefusesWhatItDoesNotKnow) {
  const std::string good = FormatRecoveryNote(NoteFor("/p/demo.kyr", 5));
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"other first line", "kyr recovery 2\npid 5\nstart 1\nchanged 5\n"},
      {"unknown key", good + "colour red\n"},
      {"no pid", "kyr recovery 1\nstart 1\nchanged 5\n"},
      {"pid not a number", "kyr recovery 1\npid 12x\nstart 1\nchanged 5\n"},
      {"bad escape", "kyr recovery 1\npid 5\nstart 1\nchanged 5\nfile a\\tb\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecoveryNote note;
    std::string error;
    EXPECT_FALSE(ParseRecoveryNote(c.text, note, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(RecoveryLiveness, LiveDeadRecycledAndRebooted) {
  Child child;
  const ProcessStamp live = child.Stamp();
  ProcessStamp recycled = ThisProcess();  // a running pid, but it started at another time
  recycled.start_ticks += 1;
  ProcessStamp rebooted = ThisProcess();  // the same pid and tick, in another boot
  rebooted.boot_id = "another-boot";
  EXPECT_TRUE(IsRunning(ThisProcess()));
  EXPECT_TRUE(IsRunning(live));
  EXPECT_FALSE(IsRunning(recycled));
  EXPECT_FALSE(IsRunning(rebooted));
  EXPECT_FALSE(IsRunning(ProcessStamp{}));
  // Killed and not yet reaped (a zombie, as a killed editor is until its parent waits for it),
  // then gone.
  ::kill(child.pid(), SIGKILL);
  while (StateOf(child.pid()) != 'Z') ::usleep(1000);
  EXPECT_FALSE(IsRunning(live));
  child.Kill();
  EXPECT_FALSE(IsRunning(live));
}

TEST(RecoveryLiveness, StartTimeIsTheSystemsOwn) {
  // A name with spaces and parentheses, as any program may give itself.
  const ProcessName name("kyr) (1 2) x");
  Child child;  // it inherits the name
  const ProcessStamp self = ThisProcess();
  const uint64_t system = StartTimeOf(::getpid());
  EXPECT_NE(system, 0u);
  EXPECT_EQ(self.pid, ::getpid());
  EXPECT_EQ(self.start_ticks, system);
  EXPECT_EQ(child.Stamp().start_ticks, StartTimeOf(child.pid()));
  EXPECT_NE(child.Stamp().start_ticks, 0u);
  EXPECT_TRUE(IsRunning(self));
  EXPECT_TRUE(IsRunning(child.Stamp()));
}

TEST(RecoveryLiveness, StartTimeZeroIsNeverARunningEditor) {
  // A stamp whose start time could not be read names no running editor, even when its pid is
  // alive: the copy it guards is offered, not withheld.
  Child child;
  const ProcessStamp self = ThisProcess();
  const std::vector<ProcessStamp> unknown = {
      {self.pid, 0, self.boot_id},
      {self.pid, 0, ""},
      {child.pid(), 0, self.boot_id},
  };
  for (const ProcessStamp& stamp : unknown) {
    SCOPED_TRACE(stamp.pid);
    EXPECT_FALSE(IsRunning(stamp));
  }
  TempDir dir;
  RecoveryStore unknown_owner(dir.path(), unknown[0]);
  std::string error;
  ASSERT_TRUE(unknown_owner.Write(kCopy, NoteFor("/p/work.kyr", 100), error)) << error;
  const std::vector<StaleCopy> stale = RecoveryStore(dir.path()).FindStale();
  ASSERT_EQ(stale.size(), 1u);
  EXPECT_EQ(stale[0].id, unknown_owner.id());
  EXPECT_EQ(stale[0].note.project_file, "/p/work.kyr");
}

TEST(RecoveryStore, WriteThenRemoveLeavesNothing) {
  TempDir dir;
  RecoveryStore store(dir / "state/kyr");  // the folder and its parent are made
  std::string error;
  ASSERT_TRUE(store.Write(kCopy, NoteFor("/p/demo.kyr", 100), error)) << error;
  EXPECT_EQ(ReadFile(store.copy_path()), kCopy);
  struct stat st {};
  ASSERT_EQ(::stat(store.folder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  RecoveryNote note;
  const std::vector<uint8_t> lock = ReadFile(store.lock_path());
  ASSERT_TRUE(ParseRecoveryNote(std::string(lock.begin(), lock.end()), note, error)) << error;
  EXPECT_EQ(note.owner.pid, ::getpid());
  EXPECT_EQ(note.project_file, "/p/demo.kyr");
  EXPECT_EQ(ListDir(store.folder()), (std::vector<std::string>{store.id() + ".kyr", store.id() + ".lock"}));

  const std::vector<uint8_t> newer = {'n', 'e', 'w'};
  ASSERT_TRUE(store.Write(newer, NoteFor("/p/demo.kyr", 130), error)) << error;
  EXPECT_EQ(ReadFile(store.copy_path()), newer);
  ASSERT_TRUE(store.Remove(error)) << error;
  EXPECT_TRUE(ListDir(store.folder()).empty());
  EXPECT_TRUE(store.Remove(error));  // nothing left to remove is no failure
}

TEST(RecoveryStore, WriteIntoAFolderThatCannotBeMadeSaysWhere) {
  TempDir dir;
  WriteFile(dir / "file", kCopy);
  RecoveryStore store(dir / "file/kyr");
  std::string error;
  EXPECT_FALSE(store.Write(kCopy, NoteFor("", 1), error));
  EXPECT_NE(error.find(dir / "file/kyr"), std::string::npos) << error;
  RecoveryStore nowhere("");
  EXPECT_FALSE(nowhere.Write(kCopy, NoteFor("", 1), error));
}

// Two editors: neither lists the other's copy while both run; once one is gone, its copy is stale
// for the other, with its note.
TEST(RecoveryStore, TwoEditorsNeverTakeEachOthersCopy) {
  TempDir dir;
  Child other;
  RecoveryStore theirs(dir.path(), other.Stamp());
  RecoveryStore mine(dir.path());
  std::string error;
  ASSERT_TRUE(theirs.Write(kCopy, NoteFor("/p/theirs.kyr", 200), error)) << error;
  ASSERT_TRUE(mine.Write(kCopy, NoteFor("/p/mine.kyr", 300), error)) << error;
  EXPECT_TRUE(mine.FindStale().empty());
  EXPECT_TRUE(RecoveryStore(dir.path()).FindStale().empty());  // a third editor of this process

  other.Kill();
  const std::vector<StaleCopy> stale = mine.FindStale();
  ASSERT_EQ(stale.size(), 1u);
  EXPECT_EQ(stale[0].id, theirs.id());
  EXPECT_EQ(stale[0].copy_path, theirs.copy_path());
  EXPECT_TRUE(stale[0].has_note);
  EXPECT_EQ(stale[0].note.project_file, "/p/theirs.kyr");
  EXPECT_EQ(stale[0].note.changed_at, 200);
}

TEST(RecoveryStore, StaleCopiesNewestFirstAndDeadLocksWithoutCopiesGo) {
  TempDir dir;
  std::vector<std::string> ids;
  {
    Child a, b, c;
    RecoveryStore older(dir.path(), a.Stamp()), newer(dir.path(), b.Stamp()), empty(dir.path(), c.Stamp());
    std::string error;
    // Changes noted as made in the future, so that the copies without a note (timed by their
    // files, now) come last.
    const int64_t later = static_cast<int64_t>(::time(nullptr)) + 1000;
    ASSERT_TRUE(older.Write(kCopy, NoteFor("/p/older.kyr", later), error));
    ASSERT_TRUE(newer.Write(kCopy, NoteFor("/p/newer.kyr", later + 1000), error));
    ASSERT_TRUE(empty.Write(kCopy, NoteFor("", later + 500), error));
    ::unlink(empty.copy_path().c_str());  // killed between its lock and its first copy
    ids = {newer.id(), older.id(), empty.id()};
  }
  // A copy without a lock (the lock was lost) and one with a lock that is not a lock.
  WriteFile(dir / "77-0123abcd.kyr", kCopy);
  WriteFile(dir / "78-0123abcd.kyr", kCopy);
  WriteFile(dir / "78-0123abcd.lock", {'?'});
  // Names that are not the store's own are never touched.
  WriteFile(dir / "notes.kyr", kCopy);
  WriteFile(dir / "12-0123abcd.damaged-20260101-120000.kyr", kCopy);

  const std::vector<StaleCopy> stale = RecoveryStore(dir.path()).FindStale();
  ASSERT_EQ(stale.size(), 4u);
  EXPECT_EQ(stale[0].id, ids[0]);
  EXPECT_EQ(stale[1].id, ids[1]);
  for (int i = 2; i < 4; ++i) {
    EXPECT_FALSE(stale[i].has_note);
    EXPECT_GT(stale[i].note.changed_at, 0);  // the copy's modification time
  }
  EXPECT_FALSE(Exists(dir / (ids[2] + ".lock")));
  EXPECT_TRUE(Exists(dir / "notes.kyr"));
  EXPECT_TRUE(Exists(dir / "12-0123abcd.damaged-20260101-120000.kyr"));
}

TEST(RecoveryStore, AdoptTakesTheCopyOnce) {
  TempDir dir;
  StaleCopy stale;
  {
    Child dead;
    RecoveryStore theirs(dir.path(), dead.Stamp());
    std::string error;
    ASSERT_TRUE(theirs.Write(kCopy, NoteFor("/p/demo.kyr", 400), error));
  }
  RecoveryStore first(dir.path()), second(dir.path());
  const std::vector<StaleCopy> seen = second.FindStale();  // both editors saw it at start
  ASSERT_EQ(seen.size(), 1u);
  stale = first.FindStale().at(0);
  std::string error;
  ASSERT_TRUE(first.Adopt(stale, error)) << error;
  EXPECT_EQ(ReadFile(first.copy_path()), kCopy);
  EXPECT_FALSE(Exists(stale.copy_path));
  EXPECT_FALSE(Exists(stale.lock_path));
  RecoveryNote note;
  const std::vector<uint8_t> lock = ReadFile(first.lock_path());
  ASSERT_TRUE(ParseRecoveryNote(std::string(lock.begin(), lock.end()), note, error));
  EXPECT_EQ(note.owner.pid, ::getpid());
  EXPECT_EQ(note.project_file, "/p/demo.kyr");
  EXPECT_EQ(note.changed_at, 400);

  // The second editor is too late: it is told, and keeps nothing of its own.
  EXPECT_FALSE(second.Adopt(seen[0], error));
  EXPECT_NE(error.find("gone"), std::string::npos) << error;
  EXPECT_FALSE(Exists(second.copy_path()));
  EXPECT_FALSE(Exists(second.lock_path()));
  EXPECT_TRUE(second.FindStale().empty());  // the first editor's copy is live
}

TEST(RecoveryStore, DiscardDeletesTheCopyAndItsLock) {
  TempDir dir;
  {
    Child dead;
    RecoveryStore theirs(dir.path(), dead.Stamp());
    std::string error;
    ASSERT_TRUE(theirs.Write(kCopy, NoteFor("", 1), error));
  }
  RecoveryStore mine(dir.path());
  const std::vector<StaleCopy> stale = mine.FindStale();
  ASSERT_EQ(stale.size(), 1u);
  std::string error;
  ASSERT_TRUE(mine.Discard(stale[0], error)) << error;
  EXPECT_TRUE(ListDir(dir.path()).empty());
  EXPECT_TRUE(mine.Discard(stale[0], error));  // already gone
}

TEST(RecoveryStore, DamagedCopyIsKeptAsideUnderANewName) {
  TempDir dir;
  const std::string copy = dir / "12-0123abcd.kyr";
  const std::vector<uint8_t> damaged = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'r', 'o', 'j', 'e', 'c', 't'};
  WriteFile(copy, damaged);
  std::string kept, error;
  ASSERT_TRUE(RecoveryStore::SetAside(copy, kept, error)) << error;
  EXPECT_FALSE(Exists(copy));
  EXPECT_EQ(ReadFile(kept), damaged);
  const std::string prefix = dir / "12-0123abcd.damaged-";
  EXPECT_EQ(kept.compare(0, prefix.size(), prefix), 0) << kept;
  EXPECT_EQ(kept.substr(kept.size() - 4), ".kyr");
  // Another damaged copy of the same name in the same second gets a name of its own.
  WriteFile(copy, kCopy);
  WriteFile(kept.substr(0, kept.size() - 4) + "-2.kyr", kCopy);  // taken as well
  std::string kept_again;
  ASSERT_TRUE(RecoveryStore::SetAside(copy, kept_again, error)) << error;
  EXPECT_NE(kept_again, kept);
  EXPECT_EQ(ReadFile(kept), damaged);
  EXPECT_EQ(ReadFile(kept_again), kCopy);
  EXPECT_FALSE(RecoveryStore::SetAside(dir / "missing.kyr", kept, error));
  EXPECT_NE(error.find("missing.kyr"), std::string::npos);
}

TEST(RecoveryStore, TakeReadsASoundCopyAndSetsADamagedOneAside) {
  TempDir dir;
  Project p = NewProject();
  p.objects->project_name = "sound";
  p.objects->object_count = 1;
  p.objects->frame_count[0] = 1;
  const std::vector<uint8_t> sound = SerializeProject(*p.maps, *p.objects);
  std::vector<uint8_t> damaged = sound;
  damaged.push_back(0);  // a byte after the last block
  {
    Child a, b;
    std::string error;
    ASSERT_TRUE(RecoveryStore(dir.path(), a.Stamp()).Write(sound, NoteFor("/p/sound.kyr", 2), error));
    ASSERT_TRUE(RecoveryStore(dir.path(), b.Stamp()).Write(damaged, NoteFor("/p/damaged.kyr", 1), error));
  }
  RecoveryStore mine(dir.path());
  const std::vector<StaleCopy> stale = mine.FindStale();
  ASSERT_EQ(stale.size(), 2u);

  ProjectFileData data;
  std::string error, kept;
  ASSERT_EQ(mine.Take(stale[1], data, error, kept), RecoveryStore::Taken::kDamaged);
  EXPECT_EQ(error.compare(0, stale[1].copy_path.size(), stale[1].copy_path), 0) << error;
  EXPECT_EQ(ReadFile(kept), damaged);
  EXPECT_FALSE(Exists(stale[1].copy_path));
  EXPECT_FALSE(Exists(stale[1].lock_path));
  EXPECT_FALSE(Exists(mine.lock_path()));  // nothing taken

  ASSERT_EQ(mine.Take(stale[0], data, error, kept), RecoveryStore::Taken::kYes) << error;
  Project back = NewProject();
  ApplyProjectFile(std::move(data), *back.maps, *back.objects);
  EXPECT_EQ(SerializeProject(*back.maps, *back.objects), sound);
  EXPECT_EQ(ReadFile(mine.copy_path()), sound);
  EXPECT_EQ(mine.Take(stale[0], data, error, kept), RecoveryStore::Taken::kNo);  // taken already
  EXPECT_TRUE(mine.FindStale().empty());
}
