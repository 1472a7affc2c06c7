#pragma once
// Adjusting p-values for multiple comparisons, as statsmodels' multipletests does.

#include <span>
#include <string_view>
#include <vector>

namespace morvane {

enum class PAdjustMethod {
  Bonferroni,  // min(1, m p)
  Sidak,       // 1 - (1 - p)^m
  Holm,        // step-down Bonferroni: running maximum of min(1, (m - i) p_(i)) over ascending p
  FdrBh,       // Benjamini-Hochberg step-up: running minimum of m p_(i) / (i + 1) from the largest p
};

// The adjusted p-values of m = p.size() tests, in the order given. An undefined (NaN) p-value
// stays undefined and counts among the m tests.
std::vector<double> adjust_p_values(std::span<const double> p, PAdjustMethod method);

}  // namespace morvane
