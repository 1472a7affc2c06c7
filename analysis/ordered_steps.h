#pragma once
// Runs the steps of a worker on a pool of threads while keeping their order: steps are
// taken in index order, each finished step is handed to `deliver` only after every earlier
// one, and no step is taken once a stop is requested. Steps that were taken always finish,
// so the delivered steps are always a prefix 0..k-1 of the list.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

#include "analysis/progress.h"

namespace morvane {

inline unsigned pool_size(const WorkerControl& control, size_t steps) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const unsigned wanted = control.threads ? control.threads : cores;
  return static_cast<unsigned>(std::max<size_t>(1, std::min<size_t>(wanted, steps)));
}

// `step(i)` computes step i (it must not throw); `deliver(i)` runs in index order, one at a
// time, on whichever pool thread completed the prefix. Returns the number of steps run.
template <class Step, class Deliver>
size_t run_ordered_steps(size_t count, const WorkerControl& control, Step step, Deliver deliver) {
  std::atomic<size_t> next{0};
  std::mutex order;
  std::vector<char> finished(count, 0);
  size_t delivered = 0;

  auto loop = [&] {
    while (!control.stop_requested()) {
      const size_t i = next.fetch_add(1);
      if (i >= count) return;
      step(i);
      std::scoped_lock lock(order);
      finished[i] = 1;
      while (delivered < count && finished[delivered]) deliver(delivered++);
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < pool_size(control, count); ++t) pool.emplace_back(loop);
  loop();
  for (auto& t : pool) t.join();
  return delivered;
}

}  // namespace morvane
