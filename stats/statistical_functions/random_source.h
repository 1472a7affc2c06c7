#pragma once
// The one process-wide random generator (bootstrap resampling). It is seeded from
// std::random_device once, so results vary from run to run, and a mutex guards it so that
// analyses on several worker threads can draw from it; their draws interleave.

#include <mutex>
#include <random>

namespace morvane::random_source {

namespace detail {
std::mutex& mutex();
std::mt19937_64& generator();
}  // namespace detail

// Calls `use(generator)` while holding the generator's lock; returns what `use` returns.
// Draw a whole batch per call: the lock is taken once per call.
template <class Use>
decltype(auto) with_generator(Use&& use) {
  std::scoped_lock lock(detail::mutex());
  return use(detail::generator());
}

}  // namespace morvane::random_source
