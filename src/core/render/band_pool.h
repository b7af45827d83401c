#pragma once
// The worker threads that draw the bands of a render beside the thread that asked for it. The
// threads are started once, when the pool is made, and wait between renders; handing a render to
// them starts no thread and allocates nothing. Renders come in bursts (a drag, an animation), and
// waking a sleeping thread costs about as much as drawing a band, so a worker spins for a short
// while after each job before it sleeps, and the caller spins for the last bands before it sleeps.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace kyr {

class BandPool {
 public:
  // One call of a job: task(context, i) for one index i.
  using Task = void (*)(void* context, int index);

  // Starts `workers` threads (none for 0).
  explicit BandPool(int workers);
  // Stops and joins the workers.
  ~BandPool();
  BandPool(const BandPool&) = delete;
  BandPool& operator=(const BandPool&) = delete;

  // The workers and the calling thread.
  int threads() const { return static_cast<int>(workers_.size()) + 1; }

  // Calls task(context, i) once for every i in 0 … count − 1, each call on the calling thread or
  // on one of at most helpers workers, indices handed out in rising order to whichever thread is
  // free; returns when every call has returned. Runs of several callers take turns. Allocates
  // nothing.
  void Run(int count, int helpers, Task task, void* context);

  // The pool of the program: one worker fewer than the machine has cores, at least one, started
  // by the first call.
  static BandPool& Shared();

 private:
  struct Job {
    uint32_t generation = 0;
    Task task = nullptr;
    void* context = nullptr;
    int count = 0;
  };

  void WorkerLoop(int number);
  // Runs indices of `job` until none is left or a newer job has started.
  void TakeIndices(const Job& job);

  std::vector<std::thread> workers_;
  std::mutex run_mutex_;  // one job at a time

  std::mutex mutex_;  // guards the job fields below and the waits
  std::condition_variable wake_;
  std::condition_variable finished_;
  uint32_t generation_ = 0;
  Job job_;
  int helpers_ = 0;
  std::atomic<bool> stop_{false};
  // generation_ once its job is in place, for the workers' spin before they lock.
  std::atomic<uint32_t> published_{0};

  // The job's generation (high 32 bits) and its next index (low 32 bits) in one word, so a worker
  // that wakes late for a finished job can never take an index of the next one.
  std::atomic<uint64_t> next_{0};
  std::atomic<int> done_{0};
};

}  // namespace kyr
