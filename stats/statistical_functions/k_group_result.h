#pragma once
// What the one-way k-group tests return: the shared result, the group statistics rows (the
// ANOVA), and the pairwise table with its title, present only when the test is significant.

#include <optional>
#include <string>

#include "data/data_table.h"
#include "stats/statistical_functions/test_result.h"

namespace morvane {

struct KGroupResult : TestResult {
  std::optional<GroupStatistics> group_statistics;
  std::optional<DataTable> pairwise_table;
  std::optional<std::string> pairwise_title;
};

}  // namespace morvane
