/*
 * Times real analyses to predict how long a whole battery will take. measure_seconds_per_pair
 * compiles a sample of the pairs and returns the mean wall time, battery_seconds scales that mean
 * to all pairs and divides it by the threads, and duration_text words the result.
 */
#include "analysis/battery_estimate.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "analysis/statanalysis.h"

namespace morvane {

double measure_seconds_per_pair(const std::vector<StatvarPtr>& variables, const QuickPairs& pairs, double width,
                                unsigned samples) {
  const uint64_t n = std::min<uint64_t>(samples, pairs.size());
  if (n == 0) return 0;
  const auto start = std::chrono::steady_clock::now();
  for (uint64_t s = 0; s < n; ++s) {
    // Multiplying before dividing spreads the picks evenly: with 1000 pairs and 24 samples, s = 1
    // picks pair 41 and s = 23 picks pair 958.
    const auto [a, b] = pairs.at(s * pairs.size() / n);
    StatAnalysis analysis({variables[a], variables[b]});
    analysis.compile(width, 0.6);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / static_cast<double>(n);
}

double battery_seconds(uint64_t pairs, double seconds_per_pair, unsigned threads) {
  return static_cast<double>(pairs) * seconds_per_pair / std::max(1u, threads);
}

std::string duration_text(double seconds) {
  // Rounding comes before the split into hours, so 59.6 minutes reads "about 1 hour".
  const long minutes = std::lround(seconds / 60);
  if (minutes < 1) return "less than a minute";
  if (minutes < 60) return minutes == 1 ? "about 1 minute" : fmt::format("about {} minutes", minutes);
  const long hours = minutes / 60, rest = minutes % 60;
  const std::string hour_text = hours == 1 ? "1 hour" : fmt::format("{} hours", hours);
  if (rest == 0) return "about " + hour_text;
  return fmt::format("about {} {}", hour_text, rest == 1 ? "1 minute" : fmt::format("{} minutes", rest));
}

}  // namespace morvane
