/*
 * Computes the power of six test designs from central critical values and noncentral
 * distributions, and inverts that power to find a sample size. PowerModel stores a kind and one
 * parameter, and its power method routes to the matching free function, so solve_size can treat
 * each design as a function of size alone. The solver starts just inside the domain edge, brackets
 * the target between a low and a high size, and hands that bracket to the root finder.
 */
#include "stats/statistical_functions/power.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include <boost/math/tools/toms748_solve.hpp>
#include <fmt/format.h>

#include "stats/statistical_functions/distributions.h"
#include "stats/statistical_functions/text_format.h"

namespace morvane::power {

namespace {

// Both tails of a t statistic with non-centrality nc.
double two_sided_t_power(double df, double nc, double alpha) {
  // The negated comparison also catches a NaN df, and it comes first so that an undefined test
  // yields NaN even for an infinite effect.
  if (!(df > 0)) return std::nan("");
  if (std::isinf(nc)) return 1.0;
  const double upper = dist::t_isf(alpha / 2, df);
  const double lower = dist::t_quantile(alpha / 2, df);
  // With nc = 0 each tail holds alpha / 2 and the sum is alpha; a larger effect shifts the mass
  // into one tail.
  return dist::nct_sf(upper, df, nc) + dist::nct_cdf(lower, df, nc);
}

// The harmonic "effective n" of two groups: nobs1 * nobs2 / (nobs1 + nobs2).
double effective_n(double nobs1, double ratio) {
  const double nobs2 = nobs1 * ratio;
  // For nobs1 = 20 and ratio 1.5, nobs2 is 30 and the result is 1 / (1/20 + 1/30) = 12.
  return 1.0 / (1.0 / nobs1 + 1.0 / nobs2);
}

}  // namespace

double ttest_ind_power(double effect_size, double nobs1, double ratio, double alpha) {
  const double df = nobs1 * (1 + ratio) - 2;
  return two_sided_t_power(df, effect_size * std::sqrt(effective_n(nobs1, ratio)), alpha);
}

double ttest_power(double effect_size, double nobs, double alpha) {
  return two_sided_t_power(nobs - 1, effect_size * std::sqrt(nobs), alpha);
}

double normal_ind_power(double effect_size, double nobs1, double ratio, double alpha) {
  const double z = dist::normal_isf(alpha / 2);
  const double delta = effect_size * std::sqrt(effective_n(nobs1, ratio));
  return dist::normal_sf(z - delta) + dist::normal_cdf(-z - delta);
}

double anova_power(double effect_size, double nobs, int k_groups, double alpha) {
  const double df1 = k_groups - 1, df2 = nobs - k_groups;
  if (!(df1 > 0 && df2 > 0)) return std::nan("");
  if (std::isinf(effect_size)) return 1.0;
  const double crit = dist::f_isf(alpha, df1, df2);
  return dist::ncf_sf(crit, df1, df2, effect_size * effect_size * nobs);
}

double gof_chisquare_power(double effect_size, double nobs, int n_bins, double alpha) {
  const double df = n_bins - 1;
  if (!(df > 0)) return std::nan("");
  if (std::isinf(effect_size)) return 1.0;
  const double crit = dist::chi2_isf(alpha, df);
  return dist::ncx2_sf(crit, df, effect_size * effect_size * nobs);
}

double regression_f_power(double effect_size, double df_num, double df_denom, double alpha) {
  if (!(df_num > 0 && df_denom > 0)) return std::nan("");
  if (std::isinf(effect_size)) return 1.0;
  const double crit = dist::f_isf(alpha, df_num, df_denom);
  // The sum df_num + df_denom + 1 is the number of observations of a regression with an intercept:
  // 3 + 96 + 1 = 100.
  const double nc = effect_size * effect_size * (df_num + df_denom + 1);
  return dist::ncf_sf(crit, df_num, df_denom, nc);
}

PowerModel PowerModel::two_sample_t(double ratio) { return {Kind::TwoSampleT, ratio}; }
PowerModel PowerModel::one_sample_t() { return {Kind::OneSampleT, 0}; }
PowerModel PowerModel::two_sample_z(double ratio) { return {Kind::TwoSampleZ, ratio}; }
PowerModel PowerModel::anova_f(int k_groups) { return {Kind::AnovaF, static_cast<double>(k_groups)}; }
PowerModel PowerModel::gof_chisquare(int n_bins) { return {Kind::GofChisquare, static_cast<double>(n_bins)}; }
PowerModel PowerModel::regression_f(double df_num) { return {Kind::RegressionF, df_num}; }

double PowerModel::power(double effect_size, double size, double alpha) const {
  switch (kind_) {
    case Kind::TwoSampleT: return ttest_ind_power(effect_size, size, parameter_, alpha);
    case Kind::OneSampleT: return ttest_power(effect_size, size, alpha);
    case Kind::TwoSampleZ: return normal_ind_power(effect_size, size, parameter_, alpha);
    case Kind::AnovaF: return anova_power(effect_size, size, static_cast<int>(parameter_), alpha);
    case Kind::GofChisquare: return gof_chisquare_power(effect_size, size, static_cast<int>(parameter_), alpha);
    // The varying size is the denominator df here, so the stored parameter goes in first, unlike
    // in the other cases.
    case Kind::RegressionF: return regression_f_power(effect_size, parameter_, size, alpha);
  }
  return std::nan("");
}

double PowerModel::domain_edge() const {
  switch (kind_) {
    // Ratio 1.5 gives 2 / 2.5 = 0.8, and 0.8 * 2.5 - 2 = 0.
    case Kind::TwoSampleT: return 2 / (1 + parameter_);  // df = 0
    case Kind::OneSampleT: return 1;                     // df = 0
    case Kind::AnovaF: return parameter_;                // df2 = 0
    case Kind::TwoSampleZ:
    case Kind::GofChisquare:
    case Kind::RegressionF: return 0;
  }
  return 0;
}

std::string PowerModel::describe() const {
  switch (kind_) {
    case Kind::TwoSampleT: return "independent two-sample t-test (ratio " + text::shortest(parameter_) + ")";
    case Kind::OneSampleT: return "one-sample t-test";
    case Kind::TwoSampleZ: return "two-sample z-test (ratio " + text::shortest(parameter_) + ")";
    case Kind::AnovaF: return fmt::format("one-way ANOVA F-test ({} groups)", parameter_);
    case Kind::GofChisquare: return fmt::format("chi-squared goodness-of-fit test ({} bins)", parameter_);
    case Kind::RegressionF: return "regression F-test (numerator df " + text::shortest(parameter_) + ")";
  }
  return {};
}

double PowerModel::solve_size(double effect_size, double target, double alpha) const {
  // Only builds the exception; the callers throw it.
  const auto no_root = [&](const char* why) {
    return PowerSolveError(fmt::format("No sample size reaches power {} for the {} at effect size {}: {}.",
                                       text::shortest(target), describe(), text::shortest(effect_size), why));
  };
  // Written as a negation so that a NaN target is rejected as well.
  if (!(target > 0 && target < 1) || std::isnan(effect_size)) throw no_root("the input is not valid");
  const auto gap = [&](double size) { return power(effect_size, size, alpha) - target; };

  // Lower end: one degree of freedom (or one observation) inside the model's domain, moved
  // towards its edge while the target is already reached there.
  const double edge = domain_edge();
  // For the two-sample t-test one more degree of freedom costs 1 / (1 + ratio) in nobs1: with
  // ratio 1.5, low = 0.8 + 0.4 = 1.2 and df = 1.
  double low = edge + (kind_ == Kind::TwoSampleT ? 1 / (1 + parameter_) : 1);
  double f_low = gap(low);
  for (int i = 0; i < 40 && f_low >= 0; ++i) {
    // Halving the distance approaches the edge without stepping onto it, where the power may be
    // undefined. A NaN gap ends the loop and is caught by the check after it.
    low = edge + (low - edge) / 2;
    f_low = gap(low);
  }
  if (!(f_low < 0)) throw no_root("the target is reached before the smallest valid size");

  // Upper end: grow geometrically until the target is passed.
  double high = std::max(2 * low, 50.0);
  double f_high = gap(high);
  // Tries 50, 200, 800 and so on for a small low. An effect size of 0 keeps the power at alpha, so
  // it ends in the throw once high passes 1e15.
  while (!(f_high > 0)) {
    if (high > 1e15 || std::isnan(f_high)) throw no_root("the power never reaches the target");
    // The size that just fell short becomes the new lower end, with its gap value, so the bracket
    // stays narrow and still encloses the root.
    low = high, f_low = f_high;
    high *= 4;
    f_high = gap(high);
  }
  if (f_high == 0) return high;

  std::uintmax_t max_iter = 200;
  const auto [a, b] = boost::math::tools::toms748_solve(
      gap, low, high, f_low, f_high, boost::math::tools::eps_tolerance<double>(47), max_iter);
  // toms748_solve overwrites max_iter with the count it used, so reaching the limit means the
  // tolerance was not met.
  if (max_iter >= 200) throw no_root("the root finder did not converge");
  return (a + b) / 2;
}

}  // namespace morvane::power
