#pragma once
// The power analysis shared by the correlation tests: the two-sided two-sample z-test with
// Cohen's d set to the absolute coefficient and n in each group, no effect size line, a
// the follow-up advice where it applies and nothing otherwise.

#include "stats/statistical_functions/power_block.h"

namespace morvane {

// `effect_size` is the absolute coefficient; n is the number of pairs.
PowerAnalysis correlation_power(double effect_size, double n, bool significant);

}  // namespace morvane
