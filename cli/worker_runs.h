#pragma once
// The engine's workers as the command line runs them: with the progress line.

#include "analysis/quick_battery.h"
#include "analysis/workers.h"

namespace morvane::cli {

// Describes the variables made from a table (in place), listing those without descriptives.
DescribedVariables describe_with_progress(DescribedVariables variables, double figure_height);
QuickRun quick_battery_with_progress(const std::vector<StatvarPtr>& variables, const QuickPairs& pairs, double width);

}  // namespace morvane::cli
