#pragma once
// The chi-squared test of independence of two categorical variables, with Yates' correction
// for a 2 x 2 table and a power analysis on Cohen's w of the uncorrected table.

#include <optional>
#include <string>

#include "data/column.h"
#include "data/data_table.h"
#include "stats/statistical_functions/test_result.h"

namespace morvane {

struct ChiSquaredResult : TestResult {
  std::optional<DataTable> contingency_table;
};

// Returned failures: "Contingency table could not be calculated" (no complete rows),
// "No p-value. Analysis could not be performed." (a variable with a single category).
ChiSquaredResult chi_squared_analysis(const Column& first, const std::string& first_name, const Column& second,
                                      const std::string& second_name);

}  // namespace morvane
