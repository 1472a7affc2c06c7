#include "stats/statistical_functions/mann_whitney_u.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "stats/statistical_functions/distributions.h"
#include "stats/statistical_functions/ranks.h"

namespace morvane {

namespace {

constexpr size_t kExactLimit = 8;

// Coefficients of the Gaussian binomial [m + n choose m]_q, degree m n. Each step multiplies
// by (1 - q^{n+i}) and divides by (1 - q^i); the result after step i is [n + i choose i]_q,
// whose coefficients are non-negative counts. They exceed 2^64 quickly, so they are kept as
// long doubles; the subtractions leave an absolute error of about 1e-19 of the total count,
// which only matters in tails far below any printed p-value.
std::vector<long double> arrangement_counts(int64_t m, int64_t n) {
  const int64_t small = std::min(m, n), large = std::max(m, n);
  std::vector<long double> c(static_cast<size_t>(small * large + 1), 0.0L);
  c[0] = 1;
  int64_t degree = 0;
  for (int64_t i = 1; i <= small; ++i) {
    const int64_t shift = large + i;
    degree += large;
    for (int64_t k = degree; k >= shift; --k) c[static_cast<size_t>(k)] -= c[static_cast<size_t>(k - shift)];
    for (int64_t k = i; k <= degree; ++k) c[static_cast<size_t>(k)] += c[static_cast<size_t>(k - i)];
  }
  return c;
}

}  // namespace

double mann_whitney_exact_sf(double u, int64_t m, int64_t n) {
  if (m <= 0 || n <= 0) throw std::invalid_argument("mann_whitney_exact_sf: both samples need values");
  const std::vector<long double> counts = arrangement_counts(m, n);
  long double total = 0, upper = 0;
  const double from = std::ceil(u);
  for (size_t k = 0; k < counts.size(); ++k) {
    total += counts[k];
    if (static_cast<double>(k) >= from) upper += counts[k];
  }
  return std::clamp(static_cast<double>(upper / total), 0.0, 1.0);
}

MannWhitneyU mann_whitney_u(std::span<const double> first, std::span<const double> second) {
  std::vector<double> a(first.begin(), first.end()), b(second.begin(), second.end());
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return mann_whitney_u_sorted(a, b);
}

// The rank sum of the first sample adds half-integers, exactly in any order, so ranking the
// sorted samples gives what ranking them in their own order would.
MannWhitneyU mann_whitney_u_sorted(std::span<const double> first, std::span<const double> second) {
  const size_t n1 = first.size(), n2 = second.size();
  if (n1 == 0 || n2 == 0) throw std::invalid_argument("mann_whitney_u: both samples need values");
  const std::span<const double> both[] = {first, second};
  const Ranking ranking = average_ranks_of_sorted(both);

  double rank_sum1 = 0;
  for (size_t i = 0; i < n1; ++i) rank_sum1 += ranking.ranks[i];
  const double a = static_cast<double>(n1), b = static_cast<double>(n2);
  MannWhitneyU out;
  out.u1 = rank_sum1 - a * (a + 1) / 2;
  const double u = std::max(out.u1, a * b - out.u1);

  out.exact = std::min(n1, n2) <= kExactLimit && !ranking.has_ties();
  double p;
  if (out.exact) {
    p = 2 * mann_whitney_exact_sf(u, static_cast<int64_t>(n1), static_cast<int64_t>(n2));
  } else {
    const double n = a + b;
    const double sd = std::sqrt(a * b / 12 * ((n + 1) - ranking.tie_term / (n * (n - 1))));
    // All values tied gives sd 0 and z = -inf: p = 1.
    p = 2 * dist::normal_sf((u - a * b / 2 - 0.5) / sd);
  }
  out.p_value = std::clamp(p, 0.0, 1.0);
  return out;
}

}  // namespace morvane
