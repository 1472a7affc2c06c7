#pragma once
// The eight-field group statistics rows of the factorial ANOVAs and their text lines.

#include <string>
#include <vector>

#include "stats/statistical_functions/factor_data.h"
#include "stats/statistical_functions/group_statistics.h"

namespace morvane {

// One row per (level of A, level of B) present, by A, then B, each in display order
// (ascending texts, a chosen order of categories first).
GroupStatistics2 cell_statistics(const FactorData& data);

// One row per factor and level, (factor name, level), ascending by name, then the levels in
// display order.
GroupStatistics2 level_statistics(const FactorData& data, const std::vector<std::string>& names);

// "  {first} - {second}: N = {N}, Mean = {mean}, Std = {SD}, CI = ({low}, {high})"
std::string group_statistics_line(const GroupStatisticsRow2& row);

}  // namespace morvane
