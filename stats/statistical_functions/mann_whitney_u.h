#pragma once
// The Mann-Whitney U test, two-sided.

#include <cstdint>
#include <span>

namespace morvane {

struct MannWhitneyU {
  double u1 = 0;       // U of the first sample: its rank sum minus n1 (n1 + 1) / 2
  double p_value = 0;  // two-sided
  bool exact = false;  // from the exact null distribution
};

// Exact p-value when a sample has at most 8 values and no value is tied; otherwise the
// normal approximation with tie correction and continuity correction. The two-sided p-value
// is twice the upper tail at U = max(U1, U2), capped at 1 (as scipy.stats.mannwhitneyu
// computes both methods). Both samples must be non-empty and free of NaN.
MannWhitneyU mann_whitney_u(std::span<const double> first, std::span<const double> second);
// The same of samples already ascending.
MannWhitneyU mann_whitney_u_sorted(std::span<const double> first, std::span<const double> second);

// P(U >= u) under the null hypothesis for samples of m and n untied values: the number of
// arrangements is the coefficient of q^u in the Gaussian binomial [m + n choose m]_q, built as
// prod_{i=1}^{min(m,n)} (1 - q^{n+i}) / (1 - q^i) in O(min(m,n)^2 max(m,n)) operations.
double mann_whitney_exact_sf(double u, int64_t m, int64_t n);

}  // namespace morvane
