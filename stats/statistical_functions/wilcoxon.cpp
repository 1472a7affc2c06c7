/*
 * Tests paired samples by ranking the sizes of their non-zero differences and comparing the rank
 * sums of the positive and negative ones. Small samples without zero differences get a p-value by
 * counting rank subsets, others a normal approximation. The same counting also serves the
 * cumulative probability offered to callers.
 */
#include "stats/statistical_functions/wilcoxon.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "stats/statistical_functions/distributions.h"
#include "stats/statistical_functions/ranks.h"

namespace morvane {

namespace {

constexpr size_t kExactLimit = 50;

// counts[k] = number of subsets of {1, ..., n} whose sum is k (at most 2^n, exact below 2^63).
std::vector<uint64_t> subset_sum_counts(int64_t n) {
  // Sums run from 0 to n (n + 1) / 2. For n = 3 the seven counts end as 1, 1, 1, 2, 1, 1, 1, the 2
  // standing for {3} and {1, 2}.
  std::vector<uint64_t> counts(static_cast<size_t>(n * (n + 1) / 2 + 1), 0);
  counts[0] = 1;
  int64_t top = 0;
  for (int64_t r = 1; r <= n; ++r) {
    top += r;
    // Running k downwards reads counts that do not yet include r; upwards, the same rank could
    // enter a subset twice.
    for (int64_t k = top; k >= r; --k) counts[static_cast<size_t>(k)] += counts[static_cast<size_t>(k - r)];
  }
  return counts;
}

double two_sided_exact(double r_plus, int64_t n) {
  const std::vector<uint64_t> counts = subset_sum_counts(n);
  // The rank sum is taken as a whole number, as scipy does when ties made it a half.
  const auto t = static_cast<size_t>(r_plus);
  // At the centre both tails hold at least half of the subsets, so p is 1.
  if (t == (counts.size() - 1) / 2) return 1.0;
  long double below = 0, above = 0, total = 0;
  for (size_t k = 0; k < counts.size(); ++k) {
    const auto c = static_cast<long double>(counts[k]);
    total += c;
    if (k <= t) below += c;
    if (k >= t) above += c;
  }
  // For n = 5 and a positive rank sum of 15, one subset of 32 reaches that far, so p = 2 / 32 =
  // 0.0625.
  return std::clamp(static_cast<double>(2 * std::min(below, above) / total), 0.0, 1.0);
}

}  // namespace

double signed_rank_cdf(int64_t t, int64_t n) {
  // The bound keeps the counts and their sum within 64 bits. A negative t gives 0, and n = 0 has
  // the empty subset alone.
  if (n < 0 || n > 62) throw std::invalid_argument("signed_rank_cdf: n must lie in [0, 62]");
  const std::vector<uint64_t> counts = subset_sum_counts(n);
  long double below = 0, total = 0;
  for (size_t k = 0; k < counts.size(); ++k) {
    total += static_cast<long double>(counts[k]);
    if (static_cast<int64_t>(k) <= t) below += static_cast<long double>(counts[k]);
  }
  return static_cast<double>(below / total);
}

SignedRank wilcoxon_signed_rank(std::span<const double> first, std::span<const double> second) {
  if (first.size() != second.size()) throw std::invalid_argument("wilcoxon_signed_rank: samples of unequal length");
  std::vector<double> d, magnitude;
  for (size_t i = 0; i < first.size(); ++i) {
    const double diff = first[i] - second[i];
    if (diff == 0) continue;
    d.push_back(diff);
    magnitude.push_back(std::abs(diff));
  }
  SignedRank out;
  out.nonzero = static_cast<int64_t>(d.size());
  if (d.empty()) {
    out.w = out.p_value = std::numeric_limits<double>::quiet_NaN();
    return out;
  }
  const Ranking ranking = average_ranks(magnitude);
  double r_plus = 0, r_minus = 0;
  for (size_t i = 0; i < d.size(); ++i) (d[i] > 0 ? r_plus : r_minus) += ranking.ranks[i];
  out.w = std::min(r_plus, r_minus);
  out.rank_sum_positive = r_plus;
  out.rank_sum_negative = r_minus;

  const double n = static_cast<double>(d.size());
  // The sizes differ as soon as one zero was dropped, which rules out the exact path.
  out.exact = first.size() <= kExactLimit && d.size() == first.size();
  if (out.exact) {
    out.p_value = two_sided_exact(r_plus, out.nonzero);
  } else {
    // Ten untied differences give a mean of 27.5 and a variance of 10 * 11 * 21 / 24 = 96.25.
    const double mean = n * (n + 1) / 4;
    const double variance = (n * (n + 1) * (2 * n + 1) - ranking.tie_term / 2) / 24;
    out.p_value = 2 * dist::normal_sf(std::abs((out.w - mean) / std::sqrt(variance)));
  }
  return out;
}

}  // namespace morvane
