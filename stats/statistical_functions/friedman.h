#pragma once
// The Friedman test of k related samples: each subject is a block ranked across the
// conditions.

#include <vector>

namespace morvane {

struct Friedman {
  double statistic = 0;  // chi-squared, tie corrected
  double p_value = 0;    // chi-squared with k - 1 degrees of freedom
};

// values[condition][subject], k >= 3 conditions of n >= 1 subjects each, as
// scipy.stats.friedmanchisquare: average ranks within each subject,
// Q = (12 / (n k (k + 1)) sum_j R_j^2 - 3 n (k + 1)) / (1 - sum (t^3 - t) / (n k (k^2 - 1))).
// Every subject tied in all conditions leaves no variation: Q and p are NaN. Throws
// std::invalid_argument "at least 3 conditions are needed, got {k}" for fewer conditions,
// and for no subjects or conditions of unequal length.
Friedman friedman_test(const std::vector<std::vector<double>>& values);

}  // namespace morvane
