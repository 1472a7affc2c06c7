/*
 * Runs the describing and testing workers under a progress line that lasts as long as the call.
 */
#include "cli/worker_runs.h"

#include "cli/progress_line.h"

namespace morvane::cli {

DescribedVariables describe_with_progress(DescribedVariables out, double figure_height) {
  // The maximum is one step for each variable, and below one for each pair.
  ProgressLine progress("Generating Descriptives", static_cast<long>(out.variables.size()));
  out.failed = describe_each(out.variables, figure_height, progress.control());
  return out;
}

QuickRun quick_battery_with_progress(const std::vector<StatvarPtr>& variables, const QuickPairs& pairs, double width) {
  ProgressLine progress("Generating Statistics", static_cast<long>(pairs.size()));
  return quick_battery(variables, pairs, width, progress.control());
}

}  // namespace morvane::cli
