#pragma once
// What a maximum-likelihood logistic fit reports beside its coefficients: the likelihood-ratio
// test against the intercept-only model, McFadden's pseudo R², AIC and BIC, Wald tests and
// intervals of single coefficients, and the power of the likelihood-ratio test.

#include <cstddef>
#include <string>
#include <vector>

#include "stats/statistical_functions/power_block.h"

namespace morvane {

struct LikelihoodSummary {
  size_t n = 0;
  double df_model = 0;  // free coefficients besides the intercepts
  double log_likelihood = 0, null_log_likelihood = 0;
  double lr = 0;         // 2 (log-likelihood - null log-likelihood)
  double lr_p = 0;       // chi-squared(df_model) upper tail
  double pseudo_r2 = 0;  // McFadden: 1 - log-likelihood / null log-likelihood
  double aic = 0, bic = 0;
};

// The maximum log-likelihood of the intercept-only model: the sum over classes of
// n_k log(n_k / n).
double null_log_likelihood(const std::vector<int>& codes, int classes);

// `intercepts` counts the intercepts (classes - 1); AIC and BIC count df_model + intercepts
// parameters.
LikelihoodSummary likelihood_summary(size_t n, double df_model, double intercepts, double log_likelihood,
                                     double null_log_likelihood);

// A coefficient's Wald z-test (two-sided, standard normal) and 95 % interval.
struct WaldEstimate {
  double estimate = 0, std_error = 0, z = 0, p_value = 0, ci_low = 0, ci_high = 0;
};
WaldEstimate wald_estimate(double estimate, double variance);

// Power of the chi-squared goodness-of-fit test with 2 bins at w = sqrt(LR / n) (0 when
// n = 0) and n observations; no floor on w and no recommendation.
struct LikelihoodPower {
  double power = 0;
  PowerClass power_class = PowerClass::Strong;

  // "Power Analysis:", "Power: 0.87 (strong power)".
  std::vector<std::string> lines() const;
  // "The power was 0.87, indicating strong power."
  std::string report_sentence() const;
};
LikelihoodPower likelihood_ratio_power(double lr, size_t n);

}  // namespace morvane
