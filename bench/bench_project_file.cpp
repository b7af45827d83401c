// Project files at the limits, each written and read beside a raw copy of a file of the same size
// in the same run:
//  - classic: the largest project of one frame per object (256 objects of 2250 vertices and 4500
//    faces, 256 masked textures of 256 by 256; 143 157 300 bytes, no frames block);
//  - frames: the same with 256 defined frames per object (1 905 728 592 bytes, of which the frames
//    block holds 1 762 571 292), fewer repetitions.
//
// BM_ProjectFileWrite: WriteProjectFile (temporary file, fsync, rename) against copying the
// written file, which the page cache holds, to a new file ending with fsync. BM_ProjectFileRead:
// ReadProjectFile into a fresh project against reading the same file into fresh memory, both
// from the page cache. Counters: the medians in milliseconds and speed_vs_copy, the copy's time
// over the operation's (1 = as fast as the copy).
//
// BM_ProjectFileMemory: the peak resident memory of one write and one read, each in a child
// process that resets its peak (/proc/self/clear_refs) just before: write_x_project is the
// project's size plus what the write needed beyond it, read_x_project what the read needed, both
// over the project's size (1.10 = the project's own size plus 10 %).
//
// The files go to $TMPDIR (or /tmp).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "model/project_model.h"
#include "project/project_file.h"

using namespace kyr;

namespace {

enum Kind { kClassic = 0, kFrames = 1 };

// The largest project with 256 frames per object: frame f of every object is frame 0 moved by
// (f, −f, 2 f), its normals turned a little, so that no two frames are alike.
Project BuildLargestWithFrames() {
  Project p = BuildLargest();
  object_lib& o = *p.objects;
  for (int i = 0; i < kMaxObjects; ++i) {
    o.frame_count[i] = kMaxFrames;
    o.current_frame[i] = i % kMaxFrames;
    o.animation_rate[i] = 1 + i % kMaxAnimationRate;
    const VertexBlock& first = o.vertex_block[i][0];
    for (int f = 1; f < kMaxFrames; ++f) {
      VertexBlock block = first;
      for (int v = 0; v < kMaxVertices; ++v) {
        block[v].x = int16_t(block[v].x + f);
        block[v].y = int16_t(block[v].y - f);
        block[v].z = int16_t(block[v].z + 2 * f);
        block[kMaxVertices + v].x = int16_t(block[kMaxVertices + v].x ^ f);
      }
      o.vertex_block[i][f] = std::move(block);
    }
  }
  return p;
}

Project& Largest(Kind kind) {
  static Project classic, frames;
  Project& p = kind == kClassic ? classic : frames;
  if (!p.objects || p.objects->object_count == 0) p = kind == kClassic ? BuildLargest() : BuildLargestWithFrames();
  return p;
}

// The largest project's file, written once for each kind.
const std::string& LargestFile(Kind kind) {
  static std::string paths[2];
  std::string& path = paths[kind];
  if (path.empty()) {
    path = Files().path + (kind == kClassic ? "/largest.kyr" : "/largest-frames.kyr");
    std::string error;
    if (!WriteProjectFile(path, *Largest(kind).maps, *Largest(kind).objects, error))
      std::fprintf(stderr, "%s\n", error.c_str());
  }
  return path;
}

// Copies `from` to a new file `to` as cp does (reads and writes of 1 MiB), ending with fsync.
bool RawCopy(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = in >= 0 && out >= 0;
  std::vector<uint8_t> buffer(1 << 20);
  while (ok) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    for (ssize_t done = 0; ok && done < got;) {
      const ssize_t put = ::write(out, buffer.data() + done, static_cast<size_t>(got - done));
      ok = put > 0;
      done += put;
    }
  }
  ok = ok && ::fsync(out) == 0;
  if (in >= 0) ::close(in);
  if (out >= 0) ::close(out);
  return ok;
}

// Reads the whole of `path` into fresh memory (not cleared first, as a reader fills it anyway).
bool RawRead(const std::string& path) {
  const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const uint64_t size = FileSize(path);
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[size]);
  uint64_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(in, bytes.get() + done, static_cast<size_t>(size - done));
    if (got <= 0) break;
    done += static_cast<uint64_t>(got);
  }
  ::close(in);
  benchmark::DoNotOptimize(bytes.get());
  return done == size;
}

void BM_ProjectFileWrite(benchmark::State& state, Kind kind) {
  const std::string& source = LargestFile(kind);
  const Project& project = Largest(kind);
  const std::string target = Files().path + "/written.kyr";
  const std::string copy = Files().path + "/copied.kyr";
  std::vector<double> write, copied;
  for (auto _ : state) {
    std::string error;
    Clock::time_point start = Clock::now();
    if (!WriteProjectFile(target, *project.maps, *project.objects, error))
      state.SkipWithError(error.c_str());
    write.push_back(Since(start));
    state.SetIterationTime(write.back());
    start = Clock::now();
    if (!RawCopy(source, copy)) state.SkipWithError("the raw copy failed");
    copied.push_back(Since(start));
    ::unlink(copy.c_str());
  }
  state.counters["MB"] = FileSize(target) / 1e6;
  state.counters["write_ms"] = Median(write) * 1e3;
  state.counters["copy_ms"] = Median(copied) * 1e3;
  state.counters["speed_vs_copy"] = Median(copied) / Median(write);
}
BENCHMARK_CAPTURE(BM_ProjectFileWrite, classic, kClassic)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProjectFileWrite, frames, kFrames)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ProjectFileRead(benchmark::State& state, Kind kind) {
  const std::string& path = LargestFile(kind);
  std::vector<double> read, copied;
  for (auto _ : state) {
    std::unique_ptr<Project> p(new Project(NewProject()));
    std::string error;
    Clock::time_point start = Clock::now();
    if (!ReadProjectFile(path, *p->maps, *p->objects, error)) state.SkipWithError(error.c_str());
    read.push_back(Since(start));
    state.SetIterationTime(read.back());
    p.reset();
    start = Clock::now();
    if (!RawRead(path)) state.SkipWithError("the raw read failed");
    copied.push_back(Since(start));
  }
  state.counters["MB"] = FileSize(path) / 1e6;
  state.counters["read_ms"] = Median(read) * 1e3;
  state.counters["copy_ms"] = Median(copied) * 1e3;
  state.counters["speed_vs_copy"] = Median(copied) / Median(read);
}
BENCHMARK_CAPTURE(BM_ProjectFileRead, classic, kClassic)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProjectFileRead, frames, kFrames)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Resident and peak resident memory of this process, in bytes (/proc/self/status).
uint64_t StatusBytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.compare(0, key.size(), key) == 0) return std::strtoull(line.c_str() + key.size(), nullptr, 10) * 1024;
  return 0;
}

// Runs `operation` in a child process after resetting its peak; returns {resident before, peak}
// or {0, 0} when it could not be measured.
template <typename Operation>
std::pair<uint64_t, uint64_t> PeakOf(Operation operation) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return {0, 0};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_fds[0]);
    uint64_t result[2] = {0, 0};
    operation(result);
    if (::write(pipe_fds[1], result, sizeof result) != sizeof result) ::_exit(1);
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  uint64_t result[2] = {0, 0};
  const bool got = child > 0 && ::read(pipe_fds[0], result, sizeof result) == sizeof result;
  ::close(pipe_fds[0]);
  if (child > 0) ::waitpid(child, nullptr, 0);
  return got ? std::make_pair(result[0], result[1]) : std::make_pair(uint64_t{0}, uint64_t{0});
}

// The resident size now, after the peak has been reset to it; 0 when the reset is refused.
uint64_t ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.close();
  if (!clear) return 0;
  return StatusBytes("VmRSS");
}

void BM_ProjectFileMemory(benchmark::State& state, Kind kind) {
  const std::string& path = LargestFile(kind);
  const std::string target = Files().path + "/memory.kyr";
  const double project = static_cast<double>(FileSize(path));
  std::pair<uint64_t, uint64_t> write{0, 0}, read{0, 0};
  for (auto _ : state) {
    // The child holds the project (its pages shared with this process and resident) and writes.
    write = PeakOf([&](uint64_t* result) {
      result[0] = ResetPeak();
      std::string error;
      if (!WriteProjectFile(target, *Largest(kind).maps, *Largest(kind).objects, error)) result[0] = 0;
      result[1] = StatusBytes("VmHWM");
    });
    // The child lets go of the project first, then reads the file into a fresh one.
    read = PeakOf([&](uint64_t* result) {
      for (Kind k : {kClassic, kFrames}) Largest(k) = Project{};
      ::malloc_trim(0);
      std::unique_ptr<Project> p(new Project(NewProject()));
      result[0] = ResetPeak();
      std::string error;
      if (!ReadProjectFile(path, *p->maps, *p->objects, error)) result[0] = 0;
      result[1] = StatusBytes("VmHWM");
    });
  }
  if (write.first == 0 || read.first == 0) {
    state.SkipWithError("peak memory cannot be measured here (/proc/self/clear_refs)");
    return;
  }
  state.counters["project_MB"] = project / 1e6;
  state.counters["write_peak_MB"] = write.second / 1e6;
  state.counters["write_extra_MB"] = (double(write.second) - double(write.first)) / 1e6;
  state.counters["write_x_project"] = 1 + (double(write.second) - double(write.first)) / project;
  state.counters["read_peak_MB"] = read.second / 1e6;
  state.counters["read_extra_MB"] = (double(read.second) - double(read.first)) / 1e6;
  state.counters["read_x_project"] = (double(read.second) - double(read.first)) / project;
}
BENCHMARK_CAPTURE(BM_ProjectFileMemory, classic, kClassic)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProjectFileMemory, frames, kFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
