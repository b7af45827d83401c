#pragma once
// Parts of a file made on two threads and written in order: the threads take parts 0, 1, … in turn
// while the caller hands each part, as soon as it and every one before it are made, to the file.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace kyr {

// Makes parts 0 … count − 1 with `make(i, part)` (on two threads; a part may wait for what the
// part before it made) and gives each, in order, to `take(i, part)` on the calling thread; `take`
// returns false to stop, and then no further part is made. At most sixteen parts are made ahead
// of the one taken, so memory stays near a few parts' worth and the file never waits long.
// `make` gets a part that was taken before, or a new one: it keeps its memory (a vector's
// capacity), which saves the system making fresh pages for every part.
template <typename Part, typename Make, typename Take>
void MakePartsInOrder(size_t count, Make&& make, Take&& take) {
  constexpr size_t kAhead = 16;
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Part> parts(count), spare;
  std::vector<bool> made(count, false);
  size_t next = 0, taken = 0;  // the next part to make; the parts taken
  bool stop = false;
  auto maker = [&] {
    for (;;) {
      size_t i;
      Part part;
      {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return stop || next >= count || next < taken + kAhead; });
        if (stop || next >= count) return;
        i = next++;
        if (!spare.empty()) {
          part = std::move(spare.back());
          spare.pop_back();
        }
      }
      make(i, part);
      std::lock_guard<std::mutex> lock(mutex);
      parts[i] = std::move(part);
      made[i] = true;
      changed.notify_all();
    }
  };
  std::thread makers[2] = {std::thread(maker), std::thread(maker)};
  for (size_t i = 0; i < count; ++i) {
    Part part;
    {
      std::unique_lock<std::mutex> lock(mutex);
      changed.wait(lock, [&] { return made[i]; });
      part = std::move(parts[i]);
      taken = i + 1;
      changed.notify_all();
    }
    const bool go_on = take(i, part);
    std::lock_guard<std::mutex> lock(mutex);
    spare.push_back(std::move(part));
    if (!go_on) {
      stop = true;
      changed.notify_all();
      break;
    }
  }
  for (std::thread& t : makers) t.join();
}

}  // namespace kyr
