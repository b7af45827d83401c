#include "render/band_pool.h"

#include <algorithm>
#include <chrono>

namespace kyr {
namespace {

constexpr uint64_t kIndexMask = 0xFFFFFFFFu;

uint64_t Packed(uint32_t generation, uint32_t index) {
  return (static_cast<uint64_t>(generation) << 32) | index;
}

// How long a worker looks for the next job, and the caller for the last bands, before sleeping.
constexpr auto kSpin = std::chrono::microseconds(1000);

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

// Spins until done() holds or kSpin has passed; true when done() holds.
template <typename Done>
bool SpinUntil(Done done) {
  const auto until = std::chrono::steady_clock::now() + kSpin;
  for (int n = 1;; ++n) {
    if (done()) return true;
    Pause();
    if (n % 64 == 0 && std::chrono::steady_clock::now() >= until) return done();
  }
}

}  // namespace

BandPool::BandPool(int workers) {
  workers_.reserve(static_cast<size_t>(std::max(workers, 0)));
  for (int i = 0; i < workers; ++i) workers_.emplace_back([this, i] { WorkerLoop(i); });
}

BandPool::~BandPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_.store(true, std::memory_order_relaxed);
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
}

BandPool& BandPool::Shared() {
  static BandPool pool(std::max(1, static_cast<int>(std::thread::hardware_concurrency()) - 1));
  return pool;
}

void BandPool::Run(int count, int helpers, Task task, void* context) {
  if (count <= 0) return;
  std::lock_guard<std::mutex> turn(run_mutex_);
  helpers = std::clamp(helpers, 0, static_cast<int>(workers_.size()));
  Job job{0, task, context, count};
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job.generation = ++generation_;
    job_ = job;
    helpers_ = helpers;
    done_.store(0, std::memory_order_relaxed);
    next_.store(Packed(job.generation, 0), std::memory_order_release);
    published_.store(job.generation, std::memory_order_release);
  }
  if (helpers > 0) wake_.notify_all();
  TakeIndices(job);
  if (SpinUntil([&] { return done_.load(std::memory_order_acquire) == count; })) return;
  std::unique_lock<std::mutex> lock(mutex_);
  finished_.wait(lock, [&] { return done_.load(std::memory_order_acquire) == count; });
}

void BandPool::WorkerLoop(int number) {
  uint32_t seen = 0;
  for (;;) {
    Job job;
    bool take = false;
    SpinUntil([&] {
      return published_.load(std::memory_order_acquire) != seen || stop_.load(std::memory_order_relaxed);
    });
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return stop_.load(std::memory_order_relaxed) || generation_ != seen; });
      if (stop_.load(std::memory_order_relaxed)) return;
      seen = generation_;
      job = job_;
      take = number < helpers_;
    }
    if (take) TakeIndices(job);
  }
}

void BandPool::TakeIndices(const Job& job) {
  uint64_t next = next_.load(std::memory_order_acquire);
  for (;;) {
    // A worker that wakes after its job has been handed out, or after a newer job has started,
    // finds another generation or no index left and takes nothing.
    if ((next >> 32) != job.generation || (next & kIndexMask) >= static_cast<uint64_t>(job.count))
      return;
    if (!next_.compare_exchange_weak(next, next + 1, std::memory_order_acq_rel,
                                     std::memory_order_acquire))
      continue;
    job.task(job.context, static_cast<int>(next & kIndexMask));
    if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 == job.count) {
      // The caller may be about to wait: notify under the lock so the wake-up cannot slip in
      // between its test and its wait.
      std::lock_guard<std::mutex> lock(mutex_);
      finished_.notify_all();
    }
    next = next_.load(std::memory_order_acquire);
  }
}

}  // namespace kyr
