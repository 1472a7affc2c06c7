/*
 * Feeds a correlation's size and pair count to the shared power block, with two optional parts of
 * its text off.
 */
#include "stats/statistical_functions/correlation_power.h"

namespace morvane {

PowerAnalysis correlation_power(double effect_size, double n, bool significant) {
  PowerBlockOptions options;
  options.effect_line = false;
  options.empty_line_without_advice = false;
  return power_block(power::PowerModel::two_sample_z(1), effect_size, n, significant, options);
}

}  // namespace morvane
