#pragma once
// Tukey's honestly significant difference test: all pairwise differences of group means,
// studentized by the pooled within-group variance, against the studentized range
// distribution (as statsmodels' pairwise_tukeyhsd; unequal sizes by the Tukey-Kramer form).

#include <cstddef>
#include <vector>

namespace morvane {

struct TukeyComparison {
  size_t first, second;  // group positions, first < second
  double mean_diff;      // mean of `second` - mean of `first`
  double p_adjusted;     // family-wise p-value from the studentized range distribution
  double ci_low, ci_high;  // simultaneous (1 - alpha) interval of the difference
};

// Every pair (i, j), i < j, in the order (0, 1), (0, 2), ..., (1, 2), ...
// Throws std::invalid_argument for fewer than 2 groups, an empty group, or no degrees of
// freedom left for the pooled variance (as many values as groups).
std::vector<TukeyComparison> tukey_hsd(const std::vector<std::vector<double>>& groups, double alpha = 0.05);

// The same comparisons studentized by the error variance of a fitted model (its residual mean
// square, on `error_df` degrees of freedom) in place of the groups' pooled variance: the
// post-hoc test of a factor in a larger model, as R's TukeyHSD(aov(...)) and emmeans. Throws
// std::invalid_argument as above and for error_df < 1.
std::vector<TukeyComparison> tukey_hsd(const std::vector<std::vector<double>>& groups, double error_variance,
                                       double error_df, double alpha = 0.05);

}  // namespace morvane
