/*
 * Expresses a regression's R squared as Cohen's f, runs the shared power block on it and words the
 * advice for the report.
 */
#include "stats/statistical_functions/regression_power.h"

#include <cmath>
#include <limits>

namespace morvane {

PowerAnalysis regression_power(double r_squared, double df_num, double df_denom, double n, bool significant) {
  // R^2 = 0.2 gives sqrt(0.2 / 0.8) = 0.5.
  const double f = r_squared >= 1 ? std::numeric_limits<double>::infinity() : std::sqrt(r_squared / (1 - r_squared));
  PowerBlockOptions options;
  options.effect_line = false;
  // The power model's size is the residual df, so n is passed separately.
  options.design = StudyDesign::regression(df_num, n);
  options.empty_line_without_advice = false;
  return power_block(power::PowerModel::regression_f(df_num), f, df_denom, significant, options);
}

std::string regression_recommendation_sentence(const PowerAnalysis& power) {
  return power.advice ? " " + *power.advice : std::string();
}

}  // namespace morvane
