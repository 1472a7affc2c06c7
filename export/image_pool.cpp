/*
 * Threads draw task indices from one shared atomic counter, so a slow task holds back no other
 * thread. The first exception is kept, ends the drawing, and reaches the caller after the join.
 */
#include "export/image_pool.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace morvane {

unsigned image_worker_count() {
  const unsigned processors = std::thread::hardware_concurrency();
  // 8 processors give 6; testing before subtracting keeps 0 (unknown) or 1 from wrapping.
  return processors > 3 ? processors - 2 : 1;
}

void run_on_pool(size_t count, unsigned threads, const std::function<void(size_t)>& task) {
  std::atomic<size_t> next{0};
  std::atomic<bool> stop{false};
  std::exception_ptr failure;
  std::mutex failure_mutex;
  auto work = [&] {
    for (size_t i = next++; i < count && !stop; i = next++) {
      try {
        task(i);
      } catch (...) {
        const std::lock_guard lock(failure_mutex);
        if (!failure) failure = std::current_exception();
        stop = true;
      }
    }
  };
  const size_t thread_count = std::min<size_t>(std::max(1u, threads), count);
  std::vector<std::jthread> pool;
  pool.reserve(thread_count);
  for (size_t t = 0; t < thread_count; ++t) pool.emplace_back(work);
  pool.clear();  // joins
  // The joins let this read go without the mutex.
  if (failure) std::rethrow_exception(failure);
}

}  // namespace morvane
