#pragma once
// The power analysis shared by the correlation tests: the two-sided two-sample z-test with
// Cohen's d set to the absolute coefficient and n in each group, no effect size line, a
// recommendation for "weak" and "medium" power and nothing for "strong".

#include "stats/statistical_functions/power_block.h"

namespace morvane {

// `effect_size` is used as given (Spearman's floor is the caller's); n is the number of pairs.
// Throws power::PowerSolveError for an effect size of 0 with weak power.
PowerAnalysis correlation_power(double effect_size, double n);

}  // namespace morvane
