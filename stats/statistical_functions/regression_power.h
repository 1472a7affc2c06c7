#pragma once
// The power analysis of the linear regressions: the F test of the regression at Cohen's
// f = sqrt(R^2 / (1 - R^2)) (infinite for a perfect fit), no floor on the effect size, and a
// recommendation of ceil(v*) - n more observations, where v* is the denominator degrees of
// freedom that reach power 0.8. The recommendation appears only when that number is positive
// and is dropped when no v* reaches the target (R^2 = 0).

#include "stats/statistical_functions/power_block.h"

namespace morvane {

// `df_num` and `df_denom` are the model's and the residuals' degrees of freedom, `n` the
// number of observations.
PowerAnalysis regression_power(double r_squared, double df_num, double df_denom, double n);

// " Approximately {additional} more samples are recommended to reach adequate power (>= 0.8).",
// or nothing when no recommendation is shown.
std::string regression_recommendation_sentence(const PowerAnalysis& power);

}  // namespace morvane
