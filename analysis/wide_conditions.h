#pragma once
// Conditions in columns: before/after data kept as one column per condition, one row per
// subject, as most people hold it. The paired tests and the repeated-measures tests take it
// besides their long form (a value column and a condition column).

#include <optional>
#include <string>
#include <vector>

#include "analysis/statanalysis.h"

namespace morvane {

// The tests that take conditions in columns.
bool takes_conditions_in_columns(const std::string& test);

// The condition columns of an analysis's items, or nothing for the long form: the first item
// followed by the second when the second is a list (the other conditions), or, for the two
// paired tests, a continuous variable (a condition column is never continuous).
std::optional<std::vector<StatvarPtr>> wide_conditions(const std::string& test, const std::vector<AnalysisItem>& items);

// The items of a wide design given as one list of columns: the first column, then the
// others as a list.
std::vector<AnalysisItem> wide_items(const std::vector<StatvarPtr>& columns);

// The complete rows of the columns stacked for the figures: a "Condition" column holding
// each column's name, a "Value" column its numbers.
inline constexpr const char* kConditionName = "Condition";
inline constexpr const char* kValueName = "Value";
struct StackedConditions {
  Column condition, value;
};
StackedConditions stacked_conditions(const std::vector<StatvarPtr>& columns);

}  // namespace morvane
