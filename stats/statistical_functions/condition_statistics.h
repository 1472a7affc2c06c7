#pragma once
// The per-condition rows and lines of the repeated-measures ANOVA and the Friedman test.

#include <span>
#include <string>
#include <vector>

#include "stats/statistical_functions/group_statistics.h"

namespace morvane {

// The k-group confidence-interval row of one condition's values (a single value has SD NaN).
GroupStatisticsRow condition_row(const Value& condition, std::span<const double> values);

// "  - {condition}: N = {N}, Mean = {mean}, Std = {SD}, CI = ({low}, {high})" per row, numbers
// with 2 decimals.
std::vector<std::string> condition_lines(const GroupStatistics& rows);

}  // namespace morvane
