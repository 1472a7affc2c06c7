#pragma once
// Kaplan-Meier survival analysis of a time-to-event variable, overall and per group, with
// log-rank tests between the groups and a rough power estimate of each. Each curve is
// described by figures read off it (survival_summary.h): the median survival time with its
// interval, the quartiles, and the mean restricted to the largest time of all rows.

#include <optional>
#include <vector>

#include "data/column.h"
#include "stats/statistical_functions/kaplan_meier.h"
#include "stats/statistical_functions/test_result.h"

namespace morvane {

// The label of the curve of all rows.
inline constexpr const char* kOverallCurveLabel = "KM_estimate";

// One curve per group in ascending order of the group values, those of the group column's
// chosen order of categories first (labelled with the value as
// text), then the overall curve "KM_estimate".
using FittedCurves = std::vector<KaplanMeierCurve>;

struct SurvivalResult : TestResult {
  std::optional<FittedCurves> fitted_curves;
};

// The rows where time, event and (when given) group are all present, paired by row label; the
// texts say how many time rows were left out, when any was. An event is a true or non-zero
// value, a censored time a false or 0. With more than one group the global log-rank test
// decides the significance; otherwise nothing is tested and the result is not significant. A
// log-rank test without information (a group with no one at risk at an event time, or groups
// whose cases at risk all fail together) is named with its reason instead of a p-value. Rows
// without a single event, a negative time, a non-numeric time or event, or no complete row
// fail with a line saying why. Anything else is logged and returns "An unexpected error
// occurred.".
SurvivalResult kaplan_meier_analysis(const Column& time, const Column& event);
SurvivalResult kaplan_meier_analysis(const Column& time, const Column& event, const Column& group);

}  // namespace morvane
