#pragma once
// The result of a logistic or multinomial regression: the common test result and its
// coefficient table.

#include <optional>

#include "data/data_table.h"
#include "stats/statistical_functions/test_result.h"

namespace morvane {

struct CoefficientTableResult : TestResult {
  std::optional<DataTable> summary_table;
};

}  // namespace morvane
