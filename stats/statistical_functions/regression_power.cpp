/*
 * Turns the R squared of a fitted regression into the effect size for the shared power block, and
 * words the block's suggested increase as a sentence.
 */
#include "stats/statistical_functions/regression_power.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace morvane {

PowerAnalysis regression_power(double r_squared, double df_num, double df_denom, double n) {
  // Catching 1 and above also keeps a value rounded past 1 from giving the root of a negative
  // number; 0.2 gives sqrt(0.25) = 0.5.
  const double f = r_squared >= 1 ? std::numeric_limits<double>::infinity() : std::sqrt(r_squared / (1 - r_squared));
  PowerBlockOptions options;
  options.floor_effect_size = false;
  options.effect_line = PowerBlockOptions::EffectLine::Hidden;
  options.recommendation = PowerBlockOptions::Recommendation::IncreaseByWhenPositive;
  options.empty_line_when_strong = false;
  return power_block(power::PowerModel::regression_f(df_num), f, df_denom, options, n);
}

std::string regression_recommendation_sentence(const PowerAnalysis& power) {
  if (!power.additional_size) return {};
  return fmt::format(" Approximately {} more samples are recommended to reach adequate power (>= 0.8).",
                     static_cast<long long>(*power.additional_size));
}

}  // namespace morvane
