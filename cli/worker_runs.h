#pragma once
// The engine's workers as the command line runs them: with the progress line.

#include "analysis/workers.h"

namespace morvane::cli {

// Describes the variables made from a table (in place), listing those without descriptives.
DescribedVariables describe_with_progress(DescribedVariables variables, double figure_height);
AnalysisRun quick_statistics_with_progress(const std::vector<StatvarPtr>& variables, double width);

}  // namespace morvane::cli
