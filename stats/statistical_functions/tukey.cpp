/*
 * Compares every pair of group means against the studentized range distribution. Both overloads of
 * tukey_hsd check the groups, fill a Pooled with the means and an error variance with its degrees
 * of freedom, and hand it to compare(). They differ only in where that variance comes from: the
 * spread inside the groups, or the caller's model.
 */
#include "stats/statistical_functions/tukey.h"

#include <cmath>
#include <stdexcept>

#include "stats/statistical_functions/moments.h"
#include "stats/statistical_functions/studentized_range.h"

namespace morvane {

namespace {

struct Pooled {
  std::vector<double> means;
  double variance;  // within-group mean square
  double df;        // N - k
};

// Needs non-empty groups, so require_groups runs first. With one value in each group df is 0 and
// the variance 0/0 is NaN, which is why the caller tests df before using it.
Pooled pooled_summary(const std::vector<std::vector<double>>& groups) {
  Pooled out{{}, 0, 0};
  double squares = 0, n = 0;
  for (const auto& g : groups) {
    const double m = mean_and_variance(g).mean;
    for (double x : g) squares += (x - m) * (x - m);
    n += static_cast<double>(g.size());
    out.means.push_back(m);
  }
  out.df = n - static_cast<double>(groups.size());
  out.variance = squares / out.df;
  return out;
}

void require_groups(const std::vector<std::vector<double>>& groups) {
  if (groups.size() < 2) throw std::invalid_argument("Tukey's HSD needs at least 2 groups.");
  for (const auto& g : groups)
    if (g.empty()) throw std::invalid_argument("Tukey's HSD needs at least one value in every group.");
}

std::vector<TukeyComparison> compare(const std::vector<std::vector<double>>& groups, const Pooled& pooled,
                                     double alpha) {
  const StudentizedRange range(static_cast<int>(groups.size()), pooled.df);
  // One critical value serves all pairs, because the distribution already depends on the number of
  // groups.
  const double critical = range.quantile(1 - alpha);
  std::vector<TukeyComparison> out;
  for (size_t i = 0; i < groups.size(); ++i)
    for (size_t j = i + 1; j < groups.size(); ++j) {
      const double inverse_sizes = 1 / static_cast<double>(groups[i].size()) + 1 / static_cast<double>(groups[j].size());
      // The half belongs to the scale of the studentized range: with variance 8 and two groups of
      // 4, 8 / 2 * 0.5 = 2, the same as 8 / 4.
      const double se = std::sqrt(pooled.variance / 2 * inverse_sizes);
      const double diff = pooled.means[j] - pooled.means[i];
      out.push_back({i, j, diff, range.sf(std::abs(diff) / se), diff - critical * se, diff + critical * se});
    }
  return out;
}

}  // namespace

std::vector<TukeyComparison> tukey_hsd(const std::vector<std::vector<double>>& groups, double alpha) {
  require_groups(groups);
  const Pooled pooled = pooled_summary(groups);
  if (pooled.df < 1) throw std::invalid_argument("Tukey's HSD needs more values than groups.");
  return compare(groups, pooled, alpha);
}

std::vector<TukeyComparison> tukey_hsd(const std::vector<std::vector<double>>& groups, double error_variance,
                                       double error_df, double alpha) {
  require_groups(groups);
  // Written as negated comparisons so that a NaN variance or df is rejected too.
  if (!(error_df >= 1) || !(error_variance >= 0))
    throw std::invalid_argument("Tukey's HSD needs a model with residual degrees of freedom.");
  Pooled pooled{{}, error_variance, error_df};
  for (const auto& g : groups) pooled.means.push_back(mean_and_variance(g).mean);
  return compare(groups, pooled, alpha);
}

}  // namespace morvane
