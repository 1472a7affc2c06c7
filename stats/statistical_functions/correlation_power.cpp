/*
 * Sets the power block's options for correlations; the effect size is not floored here, so callers
 * apply any minimum themselves.
 */
#include "stats/statistical_functions/correlation_power.h"

namespace morvane {

PowerAnalysis correlation_power(double effect_size, double n) {
  PowerBlockOptions options;
  options.floor_effect_size = false;
  options.effect_line = PowerBlockOptions::EffectLine::Hidden;
  options.empty_line_when_strong = false;
  return power_block(power::PowerModel::two_sample_z(1), effect_size, n, options);
}

}  // namespace morvane
