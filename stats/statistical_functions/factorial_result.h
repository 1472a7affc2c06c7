#pragma once
// What the factorial analyses (ANCOVA, two-way and multi-factor ANOVA) return.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/data_table.h"
#include "stats/statistical_functions/test_result.h"

namespace morvane {

// Tukey tables under their labels, in the order they are shown.
using LabelledPairwiseTables = std::vector<std::pair<std::string, DataTable>>;

struct FactorialResult : TestResult {
  std::optional<GroupStatistics> group_statistics;    // ANCOVA: one row per group
  std::optional<GroupStatistics2> group_statistics2;  // two-way and multi-factor ANOVA
  std::optional<DataTable> pairwise_table;            // ANCOVA, only when the group effect is significant
  std::optional<LabelledPairwiseTables> pairwise_tables;      // two-way and multi-factor ANOVA; empty when nothing is significant
  std::optional<std::string> pairwise_title;
  std::optional<DataTable> anova_table;
};

}  // namespace morvane
