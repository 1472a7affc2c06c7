#pragma once
// Random draws (bootstrap resampling, jitter) of one analysis come from a generator seeded
// from that analysis, never from one shared by threads: a `SeedScope` on the thread that
// runs the analysis fixes the seed, so the same analysis draws the same values on every run
// and on any number of threads. Outside every scope a thread draws from a generator with a
// fixed seed of its own.

#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

namespace morvane::random_source {

namespace detail {
std::mt19937_64& generator();
}  // namespace detail

// Seeds the draws of this thread until it ends; scopes nest (the inner one wins).
class SeedScope {
 public:
  explicit SeedScope(uint64_t seed);
  ~SeedScope();
  SeedScope(const SeedScope&) = delete;
  SeedScope& operator=(const SeedScope&) = delete;

 private:
  std::mt19937_64 generator_;
  std::mt19937_64* outer_;
};

// A seed from a base seed and texts (for example a test name and variable names): FNV-1a
// over the texts, each ended by a zero byte, mixed with the base by SplitMix64.
uint64_t seed_from(uint64_t base, const std::vector<std::string_view>& parts);

// Calls `use(generator)` with this thread's current generator; returns what `use` returns.
template <class Use>
decltype(auto) with_generator(Use&& use) {
  return use(detail::generator());
}

}  // namespace morvane::random_source
