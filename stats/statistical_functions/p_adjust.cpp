#include "stats/statistical_functions/p_adjust.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <numeric>
#include <utility>

namespace morvane {

namespace {

// Above this many p-values the order is found by a radix sort: a quick-statistics battery
// adjusts millions of them at once, on the interface thread.
constexpr size_t kRadixFrom = 65536;

// The positions, ascending by p and in list order among equal ones, of p-values none of which
// is negative: the bit pattern of a non-negative double orders as its value, so a stable
// radix sort on it, 16 bits at a time from the lowest, gives the order of a stable sort.
std::vector<size_t> radix_order(std::span<const double> p, std::vector<size_t> defined) {
  struct Keyed {
    uint64_t key;
    uint64_t index;
  };
  constexpr int kDigits = 4, kBuckets = 1 << 16;
  std::vector<Keyed> items(defined.size()), spare(defined.size());
  std::vector<std::array<size_t, kBuckets>> start(kDigits);
  for (auto& counts : start) counts.fill(0);
  for (size_t i = 0; i < defined.size(); ++i) {
    const double x = p[defined[i]] == 0 ? 0.0 : p[defined[i]];  // -0 orders as 0
    items[i] = {std::bit_cast<uint64_t>(x), defined[i]};
    for (int d = 0; d < kDigits; ++d) ++start[d][(items[i].key >> (16 * d)) & 0xFFFF];
  }
  for (int d = 0; d < kDigits; ++d) {
    auto& counts = start[d];
    if (std::any_of(counts.begin(), counts.end(), [&](size_t n) { return n == items.size(); })) continue;
    size_t total = 0;
    for (auto& n : counts) total += std::exchange(n, total);
    for (const auto& item : items) spare[counts[(item.key >> (16 * d)) & 0xFFFF]++] = item;
    items.swap(spare);
  }
  for (size_t i = 0; i < items.size(); ++i) defined[i] = items[i].index;
  return defined;
}

// Positions of the defined p-values, ascending; undefined ones keep NaN and change nothing else.
std::vector<size_t> ascending_order(std::span<const double> p) {
  std::vector<size_t> order;
  bool negative = false;
  for (size_t i = 0; i < p.size(); ++i)
    if (!std::isnan(p[i])) {
      order.push_back(i);
      negative = negative || p[i] < 0;
    }
  if (order.size() >= kRadixFrom && !negative) return radix_order(p, std::move(order));
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return p[a] < p[b]; });
  return order;
}

std::vector<double> holm(std::span<const double> p) {
  const size_t m = p.size();
  std::vector<double> out(p.begin(), p.end());
  double running = 0;
  const auto order = ascending_order(p);
  for (size_t i = 0; i < order.size(); ++i) {
    // The running maximum keeps the results in the order of the raw values: 0.01, 0.03, 0.04 give
    // 0.03, 0.06 and then 0.04, which is raised to 0.06.
    running = std::max(running, std::min(1.0, static_cast<double>(m - i) * p[order[i]]));
    out[order[i]] = running;
  }
  return out;
}

std::vector<double> benjamini_hochberg(std::span<const double> p) {
  const size_t m = p.size();
  std::vector<double> out(p.begin(), p.end());
  double running = 1;
  const auto order = ascending_order(p);
  for (size_t i = order.size(); i-- > 0;) {
    // Walking down from the largest p, 0.01, 0.03, 0.04 give 0.04, then 0.045 lowered to 0.04,
    // then 0.03. Starting at 1 caps the results.
    running = std::min(running, static_cast<double>(m) * p[order[i]] / static_cast<double>(i + 1));
    out[order[i]] = running;
  }
  return out;
}

}  // namespace

std::vector<double> adjust_p_values(std::span<const double> p, PAdjustMethod method) {
  const double m = static_cast<double>(p.size());
  std::vector<double> out(p.begin(), p.end());
  switch (method) {
    case PAdjustMethod::Bonferroni:
      // Without the NaN test std::min(1.0, NaN) would return 1 and turn an undefined p-value into
      // a defined one.
      for (double& x : out) x = std::isnan(x) ? x : std::min(1.0, m * x);
      return out;
    case PAdjustMethod::Sidak:
      // -expm1(m log1p(-p)) keeps the digits of small p.
      for (double& x : out) x = -std::expm1(m * std::log1p(-x));
      return out;
    case PAdjustMethod::Holm: return holm(p);
    case PAdjustMethod::FdrBh: return benjamini_hochberg(p);
  }
  return out;
}

}  // namespace morvane
