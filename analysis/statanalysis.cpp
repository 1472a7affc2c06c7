/*
 * Checks an analysis's items when it is built, so that later code can rely on a leading variable
 * and a second item, and copies a test's common results into it.
 */
#include "analysis/statanalysis.h"

#include <stdexcept>

namespace morvane {

StatAnalysis::StatAnalysis(std::vector<AnalysisItem> items) : statvars(std::move(items)) {
  if (statvars.size() < 2) throw std::invalid_argument("At least two Statvar objects are required.");
  const auto* first = std::get_if<StatvarPtr>(&statvars[0]);
  if (!first || !*first) throw std::invalid_argument("The first item of an analysis must be a variable.");
}

// Tables and figures are left alone; callers store those separately.
void StatAnalysis::store(const TestResult& result) {
  success = result.success;
  result_text = result.result_text;
  report_text = result.report_text;
  sig_p = result.significant;
  p_value = result.p_value;
  numbers = result.numbers;
}

}  // namespace morvane
