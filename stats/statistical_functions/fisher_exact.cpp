/*
 * Computes the two-sided p-value by walking through every table with the observed margins and
 * adding up the probabilities of those that count as extreme.
 */
#include "stats/statistical_functions/fisher_exact.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace morvane {

namespace {

double log_choose(double n, double k) { return std::lgamma(n + 1) - std::lgamma(k + 1) - std::lgamma(n - k + 1); }

}  // namespace

double fisher_exact_p(double a, double b, double c, double d) {
  if (std::min({a, b, c, d}) < 0) return std::numeric_limits<double>::quiet_NaN();
  const double first_row = a + b, second_row = c + d, first_column = a + c, total = a + b + c + d;
  if (first_row == 0 || second_row == 0 || first_column == 0 || first_column == total)
    return std::numeric_limits<double>::quiet_NaN();
  const auto log_probability = [&](double x) {
    return log_choose(first_row, x) + log_choose(second_row, first_column - x) - log_choose(total, first_column);
  };
  const double observed = log_probability(a);
  // On the log scale a relative tolerance is an added term; it keeps tables as likely as the
  // observed one from being lost to rounding.
  const double threshold = observed + std::log1p(1e-7);
  double p = 0;
  // The bounds keep all four cells non-negative: rows of 5 and 3 with a first column of 6 allow x
  // from 3 to 5.
  for (double x = std::max(0.0, first_column - second_row); x <= std::min(first_row, first_column); ++x) {
    const double lp = log_probability(x);
    if (lp <= threshold) p += std::exp(lp);
  }
  // Rounding can carry the full sum slightly above 1.
  return std::min(1.0, p);
}

}  // namespace morvane
