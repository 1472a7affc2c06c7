#pragma once
// The power analysis of the linear regressions: the F test of the regression at Cohen's
// f = sqrt(R^2 / (1 - R^2)) (infinite for a perfect fit) and the follow-up advice, whose
// study needs ceil(v*) + df_num + 1 observations, v* being the denominator degrees of freedom
// that reach power 0.8.

#include "stats/statistical_functions/power_block.h"

namespace morvane {

// `df_num` and `df_denom` are the model's and the residuals' degrees of freedom, `n` the
// number of observations, `significant` the model's verdict.
PowerAnalysis regression_power(double r_squared, double df_num, double df_denom, double n, bool significant);

// The advice as a sentence of the report (with a leading blank), or nothing without advice.
std::string regression_recommendation_sentence(const PowerAnalysis& power);

}  // namespace morvane
