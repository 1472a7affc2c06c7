#include "stats/statistical_functions/confidence.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "stats/statistical_functions/distributions.h"
#include "stats/statistical_functions/moments.h"
#include "stats/statistical_functions/order_statistics.h"
#include "stats/statistical_functions/random_source.h"

namespace morvane {

namespace {

constexpr int kBootstrapResamples = 1000;

void require_values(std::span<const double> values, size_t at_least, const char* routine) {
  if (values.size() < at_least)
    throw std::invalid_argument(std::string(routine) + " needs at least " + std::to_string(at_least) +
                                (at_least == 1 ? " value." : " values."));
}

// xoshiro256** (Blackman and Vigna): a small, fast 64-bit generator for the resampling loops,
// seeded through splitmix64 from one draw of the shared generator.
class Xoshiro256 {
 public:
  using result_type = uint64_t;
  explicit Xoshiro256(uint64_t seed) {
    for (auto& word : s_) {
      seed += 0x9E3779B97F4A7C15ULL;
      uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
      word = z ^ (z >> 31);
    }
  }
  uint64_t operator()() {
    const uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
  }

 private:
  static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t s_[4];
};

// Uniform indices in [0, n) from the 32-bit halves of the generator's 64-bit outputs, by
// Lemire's multiply-shift with rejection (unbiased; a rejection is rare, probability < n / 2^32).
class IndexDraws {
 public:
  IndexDraws(Xoshiro256& generator, uint32_t n) : g_(generator), n_(n), threshold_(-n % n) {}

  uint32_t next() {
    uint64_t m = uint64_t{next_word()} * n_;
    while (static_cast<uint32_t>(m) < threshold_) m = uint64_t{next_word()} * n_;
    return static_cast<uint32_t>(m >> 32);
  }

 private:
  uint32_t next_word() {
    if (spare_) {
      spare_ = false;
      return static_cast<uint32_t>(buffer_ >> 32);
    }
    buffer_ = g_();
    spare_ = true;
    return static_cast<uint32_t>(buffer_);
  }

  Xoshiro256& g_;
  uint32_t n_, threshold_;
  uint64_t buffer_ = 0;
  bool spare_ = false;
};

// Medians of bootstrap resamples of a sorted sample. A resample is kept as the count of draws
// of each position; its median lies at the positions where the running count passes the
// middle (a counting selection: O(n) per resample, no sorting). `Count` is the narrowest
// counter that holds n, which keeps the counts of samples up to 65535 values in cache.
template <class Count>
void fill_bootstrap_medians(std::span<const double> sorted, std::vector<double>& medians) {
  const size_t n = sorted.size();
  // 1-based ranks of the middle order statistics (equal for odd n).
  const size_t lower_rank = (n + 1) / 2, upper_rank = n / 2 + 1;
  std::vector<Count> draws(n);
  // One draw from the analysis's generator seeds this bootstrap's own fast engine.
  Xoshiro256 engine(random_source::with_generator([](std::mt19937_64& g) { return g(); }));
  for (double& median : medians) {
    std::fill(draws.begin(), draws.end(), Count{0});
    IndexDraws index(engine, static_cast<uint32_t>(n));
    for (size_t k = 0; k < n; ++k) ++draws[index.next()];
    size_t seen = 0, position = 0;
    while (seen + draws[position] < lower_rank) seen += draws[position++];
    const size_t lower = position;
    while (seen + draws[position] < upper_rank) seen += draws[position++];
    median = lower == position ? sorted[lower] : (sorted[lower] + sorted[position]) / 2;
  }
}

// The 2.5th and 97.5th percentiles of the medians of the bootstrap resamples.
std::pair<double, double> bootstrap_median_ci(std::span<const double> sorted) {
  const size_t n = sorted.size();
  if (n > std::numeric_limits<uint32_t>::max()) throw std::length_error("bootstrap: sample too large");
  std::vector<double> medians(kBootstrapResamples);
  if (n <= std::numeric_limits<uint16_t>::max()) {
    fill_bootstrap_medians<uint16_t>(sorted, medians);
  } else {
    fill_bootstrap_medians<uint32_t>(sorted, medians);
  }
  std::sort(medians.begin(), medians.end());
  const double tail = (1 - kConfidenceLevel) / 2 * 100;
  return {percentile_of_sorted(medians, tail), percentile_of_sorted(medians, 100 - tail)};
}

}  // namespace

MeanCi compute_ci(std::span<const double> values) {
  require_values(values, 2, "compute_ci");
  const auto [mean, variance] = mean_and_variance(values);
  const double sd = std::sqrt(variance);
  const double n = static_cast<double>(values.size());
  const double se = sd / std::sqrt(n);
  const double h = se * dist::t_quantile((1 + kConfidenceLevel) / 2, n - 1);
  return {mean, sd, se, mean - h, mean + h};
}

GroupMeanCi compute_group_ci(std::span<const double> values) {
  require_values(values, 1, "compute_group_ci");
  const auto n = static_cast<int64_t>(values.size());
  if (n == 1) return {1, values[0], std::nan(""), 0, values[0], values[0]};
  const MeanCi ci = compute_ci(values);
  return {n, ci.mean, ci.sd, ci.se, ci.ci_low, ci.ci_high};
}

MedianCi compute_median_iqr_ci(std::span<const double> values) {
  require_values(values, 1, "compute_median_iqr_ci");
  std::vector<double> sorted(values.begin(), values.end());
  std::sort(sorted.begin(), sorted.end());
  const double med = median_of_sorted(sorted);
  const double iqr = percentile_of_sorted(sorted, 75) - percentile_of_sorted(sorted, 25);
  const auto [low, high] = bootstrap_median_ci(sorted);
  return {med, iqr, low, high};
}

GroupMedianCi compute_group_median_ci(std::span<const double> values) {
  const MedianCi m = compute_median_iqr_ci(values);
  return {static_cast<int64_t>(values.size()), m.median, m.iqr, m.ci_low, m.ci_high};
}

}  // namespace morvane
