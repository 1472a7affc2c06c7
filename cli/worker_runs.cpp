#include "cli/worker_runs.h"

#include "cli/progress_line.h"

namespace morvane::cli {

DescribedVariables describe_with_progress(DescribedVariables out, double figure_height) {
  ProgressLine progress("Generating Descriptives", static_cast<long>(out.variables.size()));
  out.failed = describe_each(out.variables, figure_height, progress.control());
  return out;
}

AnalysisRun quick_statistics_with_progress(const std::vector<StatvarPtr>& variables, double width) {
  size_t usable = 0;
  for (const auto& v : variables) usable += v->type != kLabel && v->type != kDatetime;
  ProgressLine progress("Generating Statistics", static_cast<long>(usable * (usable - (usable > 0)) / 2));
  return quick_statistics(variables, width, progress.control());
}

}  // namespace morvane::cli
