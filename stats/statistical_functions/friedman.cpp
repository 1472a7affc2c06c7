/*
 * Ranks each subject's values across the conditions, adds the ranks up per condition and turns the
 * spread of those sums into a tie-corrected chi-squared statistic and its p-value.
 */
#include "stats/statistical_functions/friedman.h"

#include <limits>
#include <stdexcept>
#include <string>

#include "stats/statistical_functions/distributions.h"
#include "stats/statistical_functions/ranks.h"

namespace morvane {

Friedman friedman_test(const std::vector<std::vector<double>>& values) {
  const size_t k = values.size();
  // Has to come before values.front(), which needs a non-empty vector.
  if (k < 3) throw std::invalid_argument("at least 3 conditions are needed, got " + std::to_string(k));
  const size_t n = values.front().size();
  for (const auto& condition : values)
    if (condition.size() != n) throw std::invalid_argument("every subject needs a value in every condition");
  if (n == 0) throw std::invalid_argument("no subject has a value in every condition");

  std::vector<double> rank_sums(k, 0), block(k);
  double tie_term = 0;
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < k; ++j) block[j] = values[j][i];
    const Ranking ranking = average_ranks(block);
    for (size_t j = 0; j < k; ++j) rank_sums[j] += ranking.ranks[j];
    tie_term += ranking.tie_term;
  }
  const double nn = static_cast<double>(n), kk = static_cast<double>(k);
  double squares = 0;
  for (double r : rank_sums) squares += r * r;
  // Two subjects who both rank three conditions 1, 2, 3 give rank sums 2, 4, 6 and squares 56, so
  // 0.5 * 56 - 24 = 4.
  const double uncorrected = 12 / (nn * kk * (kk + 1)) * squares - 3 * nn * (kk + 1);
  const double correction = 1 - tie_term / (nn * kk * (kk * kk - 1));
  Friedman out;
  // The correction falls to 0 when every block is fully tied, and dividing by it would be
  // meaningless.
  out.statistic = correction > 0 ? uncorrected / correction : std::numeric_limits<double>::quiet_NaN();
  out.p_value = dist::chi2_sf(out.statistic, kk - 1);
  return out;
}

}  // namespace morvane
