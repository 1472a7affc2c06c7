/*
 * Judges whether a sample looks normal by four criteria: two goodness-of-fit tests and limits on
 * skewness and excess kurtosis. The column version drops NaN, the next sorts a copy, and the last
 * evaluates the criteria on the ascending values.
 */
#include "stats/statistical_functions/normality.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "stats/statistical_functions/anderson_darling.h"
#include "stats/statistical_functions/moments.h"
#include "stats/statistical_functions/shapiro_wilk.h"

namespace morvane {

namespace {

constexpr double kShapeLimit = 1.5;

bool within_shape_limit(double g) { return -kShapeLimit < g && g < kShapeLimit; }  // NaN fails

}  // namespace

NormalityCriteria normality_criteria(std::span<const double> values) {
  std::vector<double> sorted(values.begin(), values.end());
  std::sort(sorted.begin(), sorted.end());
  return normality_criteria_sorted(sorted);
}

NormalityCriteria normality_criteria_sorted(std::span<const double> sorted) {
  NormalityCriteria c;
  const auto sw = shapiro_wilk_sorted(sorted);
  // A test that returns no result counts as a failed criterion.
  c.shapiro_wilk = sw && sw->p_value > 0.05;
  const auto ad = anderson_darling_sorted(sorted);
  c.anderson_darling = ad && ad->statistic < ad->critical_value_5_percent();
  // The limits are exclusive, and the NaN skewness of a constant sample fails.
  c.skewness = within_shape_limit(skewness(sorted));
  c.kurtosis = within_shape_limit(excess_kurtosis(sorted));
  return c;
}

bool is_normally_distributed(const Column& column) {
  std::vector<double> values = column.present_numbers();
  // Must come before the sort: NaN breaks the ordering std::sort requires.
  std::erase_if(values, [](double v) { return std::isnan(v); });
  return normality_criteria(values).normal();
}

}  // namespace morvane
