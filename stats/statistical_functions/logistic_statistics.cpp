/*
 * Derives test statistics, fit measures and power from log-likelihoods and variances that the
 * caller has already computed. The null log-likelihood is computed first, feeds the summary, and
 * the summary's likelihood ratio then feeds the power.
 */
#include "stats/statistical_functions/logistic_statistics.h"

#include <algorithm>
#include <cmath>

#include "stats/statistical_functions/distributions.h"
#include "stats/statistical_functions/power.h"
#include "stats/statistical_functions/text_format.h"

namespace morvane {

// Counts each class, then sums k log(k / n). Counts of 3 and 7 give 3 log 0.3 + 7 log 0.7, about
// -6.109. Empty classes are skipped because 0 times log 0 would be NaN, and a code outside the
// range throws through at().
double null_log_likelihood(const std::vector<int>& codes, int classes) {
  std::vector<double> counts(static_cast<size_t>(classes), 0.0);
  for (int c : codes) counts.at(static_cast<size_t>(c)) += 1;
  const double n = static_cast<double>(codes.size());
  double out = 0;
  for (double k : counts)
    if (k > 0) out += k * std::log(k / n);
  return out;
}

LikelihoodSummary likelihood_summary(size_t n, double df_model, double intercepts, double log_likelihood,
                                     double null_ll) {
  LikelihoodSummary s;
  s.n = n;
  s.df_model = df_model;
  s.log_likelihood = log_likelihood;
  s.null_log_likelihood = null_ll;
  // With -5 against a null of -6.109 this is about 2.217, and the pseudo R² about 0.18.
  s.lr = 2 * (log_likelihood - null_ll);
  s.lr_p = dist::chi2_sf(s.lr, df_model);
  s.pseudo_r2 = 1 - log_likelihood / null_ll;
  const double parameters = df_model + intercepts;
  s.aic = -2 * (log_likelihood - parameters);
  s.bic = -2 * log_likelihood + std::log(static_cast<double>(n)) * parameters;
  return s;
}

WaldEstimate wald_estimate(double estimate, double variance) {
  // The quantile is the same for every coefficient, so it is computed once.
  static const double z975 = dist::normal_quantile(0.975);
  WaldEstimate w;
  w.estimate = estimate;
  w.std_error = std::sqrt(variance);
  // A huge variance, as separation gives, pulls z towards 0 and the p-value towards 1.
  w.z = estimate / w.std_error;
  w.p_value = 2 * dist::normal_sf(std::abs(w.z));
  w.ci_low = estimate - z975 * w.std_error;
  w.ci_high = estimate + z975 * w.std_error;
  return w;
}

std::vector<std::string> LikelihoodPower::lines() const {
  return {"Power Analysis:", "Power: " + text::fixed(power, 2) + " (" + power_class_name(power_class) + " power)"};
}

std::string LikelihoodPower::report_sentence() const {
  return "The power was " + text::fixed(power, 2) + ", indicating " + power_class_name(power_class) + " power.";
}

// The effect size spreads the ratio over the observations: a ratio of 4 at n = 100 gives w = 0.2.
// The n = 0 case is split off to avoid dividing by zero.
LikelihoodPower likelihood_ratio_power(double lr, size_t n) {
  const double size = static_cast<double>(n);
  // A likelihood ratio a rounding error below 0 is no effect at all.
  const double w = n == 0 ? 0.0 : std::sqrt(std::max(lr, 0.0) / size);
  LikelihoodPower out;
  out.power = power::gof_chisquare_power(w, size, 2);
  out.power_class = classify_power(out.power);
  return out;
}

}  // namespace morvane
