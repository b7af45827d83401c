// Saves killed at random moments, of files with and without a frames block. A child process runs
// WriteProjectFile and is killed (SIGKILL) after a random delay drawn with a fixed seed over the
// whole length of its writer; every time, the target must be the old file or the complete new
// one, and the folder may hold nothing but the target and temporary files of its saves. A save
// that runs to its end leaves no temporary file.
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "io/file_io.h"
#include "project/project_file.h"
#include "test_support.h"

using namespace kyr;
using kyr::testing::ListDir;
using kyr::testing::ReadFile;
using kyr::testing::TempDir;
using kyr::testing::WriteFile;

namespace {

// A project of `objects` objects of 2000 vertices and 4000 faces (about 260 kB each) with one
// masked texture of 32 by 32 pixels, its words drawn from `seed`. Each object has `frames` frames,
// all defined: with more than one the file carries a frames block (24 kB per frame beyond the
// first).
Project SomeProject(int objects, uint32_t seed, int frames = 1) {
  std::mt19937 rng(seed);
  Project p;  // the document only: a save needs no work buffers, and a smaller process forks faster
  object_lib& o = *p.objects;
  o.object_count = objects;
  o.project_name = "killed save " + std::to_string(seed);
  for (int k = 0; k < objects; ++k) {
    o.frame_count[k] = frames;
    o.current_frame[k] = frames - 1;
    o.vertex_count[k] = 2000;
    o.face_count[k] = 4000;
    o.object_name[k] = "object " + std::to_string(k);
    for (int f = 0; f < frames; ++f) {
      o.vertex_block[k][f] = MakeVertexBlock(2000);
      for (Vec16& v : o.vertex_block[k][f]) v = Vec16{int16_t(rng()), int16_t(rng()), int16_t(rng())};
    }
    o.face_array[k] = MakeFaceArray(4000);
    for (Face& f : o.face_array[k])
      for (int w = 0; w < kFaceWords; ++w) f[w] = int16_t(w < 3 ? rng() % 2000 : rng());
  }
  mapping_lib& m = *p.maps;
  m.texture_count = 1;
  m.texture_kind[0] = kTextureMasked;
  m.texture_width[0] = m.texture_height[0] = 32;
  m.pixel_data[0].resize(32 * 32 * 3);
  m.mask_data[0].resize(32 * 32);
  for (uint8_t& b : m.pixel_data[0]) b = uint8_t(rng());
  for (uint8_t& b : m.mask_data[0]) b = uint8_t(rng());
  return p;
}

// Saves `p` to `path` in a child process. Unless `kill_after_us` is negative, a timer of the
// child's own kills it (SIGKILL) that many microseconds after its writer starts, so that the kill
// falls where the writer is at that moment, however busy the machine is. A child that gets to the
// end writes its writer's length in microseconds (a double) to `report`, if given.
pid_t SaveInChild(const std::string& path, const Project& p, double kill_after_us, int report = -1) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  timer_t timer;
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = SIGKILL;
  if (kill_after_us >= 0) {
    if (::timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) ::_exit(3);
    const long long ns = std::max(1LL, static_cast<long long>(kill_after_us * 1000));
    itimerspec when{};
    when.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
    when.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
    if (::timer_settime(timer, 0, &when, nullptr) != 0) ::_exit(3);
  }
  const auto start = std::chrono::steady_clock::now();
  std::string error;
  const bool saved = WriteProjectFile(path, *p.maps, *p.objects, error);
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  if (report >= 0) (void)!::write(report, &us, sizeof us);
  ::_exit(saved ? 0 : 1);
}

// A folder for the killed saves, removed at the end. It is in memory (tmpfs) when there is one:
// the saves then do not wait for the disk, so the kills fall on the writer's own steps rather
// than mostly on fsync, and what a kill can leave behind is the same.
class SaveFolder : public kyr::testing::MemoryTempDir {
 public:
  SaveFolder() : MemoryTempDir("kyr-killed-save") {}
};

// The files of `dir` other than `target`; each must be a temporary file of `target`'s saves.
std::vector<std::string> Others(const SaveFolder& dir, const std::string& target) {
  std::vector<std::string> others;
  for (const std::string& name : ListDir(dir.path()))
    if (name != target) others.push_back(name);
  return others;
}

}  // namespace

TEST(KilledSave, TargetIsOldOrWholeNewAndTheNextSaveLeavesNoTemporaryFile) {
  // Four targets in four folders are saved side by side, each killed at its own moment.
  constexpr int kLanes = 4;
  constexpr int kKills = 2000;
  const std::string target = "project.kyr";
  SaveFolder dirs[kLanes];
  // The saves alternate between a classic file and one with a frames block, so that the kills
  // fall on both and on the block itself.
  const Project projects[2] = {SomeProject(1, 1), SomeProject(2, 2, 4)};
  const std::vector<uint8_t> files[2] = {SerializeProject(*projects[0].maps, *projects[0].objects),
                                         SerializeProject(*projects[1].maps, *projects[1].objects)};
  ASSERT_NE(files[0], files[1]);
  ASSERT_EQ(FramesBlockBytes(*projects[0].objects), 0u);
  ASSERT_GT(FramesBlockBytes(*projects[1].objects), 6u * 24000);
  std::string error;
  int current[kLanes];  // which file each target holds
  for (int l = 0; l < kLanes; ++l) {
    ASSERT_TRUE(WriteProjectFile(dirs[l] / target, *projects[0].maps, *projects[0].objects, error)) << error;
    current[l] = 0;
  }

  // How long a writer takes here, four side by side, so that the kills fall all over it.
  std::vector<double> lengths;
  for (int i = 0; i < 5; ++i) {
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    pid_t pids[kLanes];
    for (int l = 0; l < kLanes; ++l) pids[l] = SaveInChild(dirs[l] / target, projects[1 - current[l]], -1, report[1]);
    ::close(report[1]);
    for (int l = 0; l < kLanes; ++l) {
      int status = 0;
      ASSERT_EQ(::waitpid(pids[l], &status, 0), pids[l]);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      current[l] = 1 - current[l];
      double us = 0;
      ASSERT_EQ(::read(report[0], &us, sizeof us), static_cast<ssize_t>(sizeof us));
      lengths.push_back(us);
    }
    ::close(report[0]);
  }
  std::sort(lengths.begin(), lengths.end());
  const double save_us = lengths[lengths.size() / 2];

  // The kills fall evenly over a little more than a writer's length. The top of that range
  // follows the machine: it shrinks while more than one save in four runs to its end and grows
  // while none does, so that most rounds end in kills and some in whole saves.
  std::mt19937 rng(20240615);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  double top_us = 1.2 * save_us;
  int kills = 0, whole = 0, found_old = 0, found_new = 0, left_temporaries = 0;
  for (int round = 0; kills < kKills && round < 3000; ++round) {
    pid_t pids[kLanes];
    for (int l = 0; l < kLanes; ++l) {
      pids[l] = SaveInChild(dirs[l] / target, projects[1 - current[l]], unit(rng) * top_us);
      ASSERT_GT(pids[l], 0);
    }
    int whole_here = 0;
    for (int l = 0; l < kLanes; ++l) {
      SCOPED_TRACE("round " + std::to_string(round) + ", target " + std::to_string(l));
      const int next = 1 - current[l];
      int status = 0;
      ASSERT_EQ(::waitpid(pids[l], &status, 0), pids[l]);
      const bool killed = WIFSIGNALED(status);
      if (killed) {
        ASSERT_EQ(WTERMSIG(status), SIGKILL);
      } else {
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      }
      kills += killed;
      whole += !killed;
      whole_here += !killed;

      std::vector<uint8_t> now;
      ASSERT_TRUE(ReadWholeFile(dirs[l] / target, now, error)) << error;
      const bool is_old = now == files[current[l]], is_new = now == files[next];
      ASSERT_TRUE(is_old || is_new) << "the target is neither file (" << now.size() << " bytes)";
      if (!killed) {
        ASSERT_TRUE(is_new);
      }
      found_old += is_old;
      found_new += is_new;
      if (is_new) current[l] = next;

      const std::vector<std::string> others = Others(dirs[l], target);
      for (const std::string& name : others) ASSERT_TRUE(IsTemporaryFileOf(name, target)) << name;
      if (!killed) {
        ASSERT_TRUE(others.empty()) << "a whole save left " << others[0];
      }
      left_temporaries += !others.empty();
    }
    if (whole_here > 1) top_us *= 0.9;
    if (whole_here == 0) top_us = std::min(top_us * 1.05, 4 * save_us);
  }
  EXPECT_GE(kills, kKills);

  // The next save clears what the killed ones left.
  for (int l = 0; l < kLanes; ++l) {
    ASSERT_TRUE(WriteProjectFile(dirs[l] / target, *projects[0].maps, *projects[0].objects, error)) << error;
    EXPECT_TRUE(Others(dirs[l], target).empty());
    EXPECT_EQ(ReadFile(dirs[l] / target), files[0]);
  }
  std::cout << "killed saves: " << kills << " kills, " << whole << " whole saves; the target was the old file "
            << found_old << " times, the new one " << found_new << " times; " << left_temporaries
            << " kills left a temporary file; a writer takes about " << int(save_us)
            << " us here, the kills fell within " << int(top_us) << " us of its start at the end\n";
}

TEST(KilledSave, CleanUpTouchesOnlyStaleTemporaryFilesOfItsTarget) {
  TempDir dir;
  const std::string path = dir / "p.kyr";
  // Names that are not temporary files of p.kyr, and a symbolic link that has the name of one.
  const std::vector<std::string> kept = {"p.kyr.tmp-abc",    "p.kyr.tmp-ABCDEFG", "p.kyr.tmp-ab.def", "p.kyr.bak",
                                         "q.kyr.tmp-abcdef", "xp.kyr.tmp-abcdef", "p.kyr.tmp-"};
  for (const std::string& name : kept) WriteFile(dir / name, {1, 2, 3});
  ASSERT_EQ(::symlink((dir / "p.kyr.bak").c_str(), (dir / "p.kyr.tmp-link00").c_str()), 0);
  // A stale one, and one that a save in progress holds locked.
  WriteFile(dir / "p.kyr.tmp-Stale1", {9});
  WriteFile(dir / "p.kyr.tmp-Busy99", {8});
  const int busy = ::open((dir / "p.kyr.tmp-Busy99").c_str(), O_RDONLY);
  ASSERT_GE(busy, 0);
  ASSERT_EQ(::flock(busy, LOCK_EX), 0);

  // The lock is held by another process: a child that holds it until told to go.
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    char c;
    ::close(pipe_fds[1]);
    ::read(pipe_fds[0], &c, 1);
    ::_exit(0);
  }
  ::close(pipe_fds[0]);
  ::close(busy);  // the child's copy of the descriptor keeps the lock

  EXPECT_EQ(RemoveStaleTemporaryFiles(path), 1);
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(path, {1}, error)) << error;
  std::vector<std::string> expected = kept;
  expected.push_back("p.kyr");
  expected.push_back("p.kyr.tmp-Busy99");
  expected.push_back("p.kyr.tmp-link00");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ListDir(dir.path()), expected);
  EXPECT_EQ(ReadFile(dir / "p.kyr.bak"), (std::vector<uint8_t>{1, 2, 3}));  // the link's target is untouched

  // Once the save that held it is gone, its file is stale.
  ::close(pipe_fds[1]);
  ::waitpid(holder, nullptr, 0);
  EXPECT_EQ(RemoveStaleTemporaryFiles(path), 1);
  EXPECT_FALSE(::access((dir / "p.kyr.tmp-Busy99").c_str(), F_OK) == 0);
}

// An export of many files reads each folder once for all of their stale files.
TEST(KilledSave, StaleFilesOfSeveralTargetsGoInOneReading) {
  TempDir dir;
  ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
  for (const char* name : {"a.png.tmp-abc123", "b.png.tmp-XYZ789", "c.png.tmp-abc123", "a.png.tmp-abc", "a.png",
                           "sub/d.png.tmp-qwerty", "sub/a.png.tmp-abc123"})
    WriteFile(dir / name, {1});
  EXPECT_EQ(RemoveStaleTemporaryFiles({dir / "a.png", dir / "b.png", dir / "sub/d.png", dir / "none/e.png"}), 3);
  EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"a.png", "a.png.tmp-abc", "c.png.tmp-abc123", "sub"}));
  EXPECT_EQ(ListDir(dir.path() + "/sub"), (std::vector<std::string>{"a.png.tmp-abc123"}));
}

TEST(KilledSave, TemporaryFileNames) {
  struct Case {
    const char* name;
    bool temporary;
  };
  const Case cases[] = {{"a.kyr.tmp-Ab09zZ", true},   {"a.kyr.tmp-Ab09z", false}, {"a.kyr.tmp-Ab09zZ0", false},
                        {"a.kyr.tmp-Ab-9zZ", false},  {"a.kyr.tmp-Ab 9zZ", false}, {"b.kyr.tmp-Ab09zZ", false},
                        {"a.kyr.tmp_Ab09zZ", false},  {"a.kyr", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsTemporaryFileOf(c.name, "a.kyr"), c.temporary);
  }
}
