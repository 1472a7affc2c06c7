#pragma once
// Pearson's and Spearman's correlation of two continuous variables, paired by row label, with
// a power analysis. The same data always give the same texts.

#include <string>

#include "data/column.h"
#include "stats/statistical_functions/test_result.h"

namespace morvane {

// Returned failure: "No p-value. Analysis could not be performed." (a constant column, or
// fewer than 3 pairs). Throws std::invalid_argument for a column that is not numeric
// ("{name} must be a numeric variable.") or fewer than 2 complete pairs, and
// power::PowerSolveError for a coefficient of exactly 0 (no size reaches power 0.8).
TestResult pearson_correlation(const Column& first, const std::string& first_name, const Column& second,
                               const std::string& second_name);

// Spearman's rho from average ranks (ties in either column share their ranks); the effect
// size for the power is max(0.01, |rho|). Failures as for Pearson, without the zero case.
TestResult spearman_correlation(const Column& first, const std::string& first_name, const Column& second,
                                const std::string& second_name);

}  // namespace morvane
