#pragma once
// The engine's workers as the command line runs them: with the progress line.

#include "analysis/quick_battery.h"
#include "analysis/workers.h"

namespace morvane::cli {

// Takes the table to free its columns as the variables copy them.
DescribedVariables describe_with_progress(Table table, double figure_height);
QuickRun quick_battery_with_progress(const std::vector<StatvarPtr>& variables, const QuickPairs& pairs, double width);

}  // namespace morvane::cli
