#pragma once
// Power of the tests and the sample sizes that reach a target power.
//
// Each function is the textbook power of one test at significance level alpha, written to
// agree with statsmodels.stats.power (the class named beside each): two-sided tests count
// the rejections in both tails, so the power of an effect size 0 is alpha. An infinite effect
// size (two constant groups) has power 1. A power is NaN where the test is undefined (no
// degrees of freedom left) or the effect size is NaN.
//
// The solvers find the size at which the power equals the target by bracketing the root
// (growing the upper end geometrically) and TOMS748 (Alefeld, Potra and Shi 1995) to a
// relative tolerance of 1e-14. A power that cannot reach the target at any size (an effect
// size of 0, for one) throws PowerSolveError rather than returning a wrong number.

#include <stdexcept>
#include <string>

namespace morvane::power {

inline constexpr double kAlpha = 0.05;

// Independent two-sample t-test (TTestIndPower): group sizes nobs1 and nobs2 = ratio * nobs1,
// df = nobs1 + nobs2 - 2, non-centrality d * sqrt(nobs1 * nobs2 / (nobs1 + nobs2)).
double ttest_ind_power(double effect_size, double nobs1, double ratio, double alpha = kAlpha);

// One-sample (or paired) t-test (TTestPower): df = n - 1, non-centrality d * sqrt(n).
double ttest_power(double effect_size, double nobs, double alpha = kAlpha);

// Two-sample z-test (NormalIndPower), group sizes nobs1 and ratio * nobs1:
// 1 - Phi(z - delta) + Phi(-z - delta), delta = d * sqrt(nobs1 * nobs2 / (nobs1 + nobs2)).
double normal_ind_power(double effect_size, double nobs1, double ratio = 1, double alpha = kAlpha);

// One-way ANOVA F-test (FTestAnovaPower) with Cohen's f, k groups and nobs in total:
// F(k - 1, nobs - k), non-centrality f^2 * nobs.
double anova_power(double effect_size, double nobs, int k_groups, double alpha = kAlpha);

// Chi-squared goodness-of-fit test (GofChisquarePower) with Cohen's w: chi-squared with
// n_bins - 1 degrees of freedom, non-centrality w^2 * nobs.
double gof_chisquare_power(double effect_size, double nobs, int n_bins = 2, double alpha = kAlpha);

// F test of a regression with Cohen's f = sqrt(R^2 / (1 - R^2)): F(df_num, df_denom),
// non-centrality f^2 * (df_num + df_denom + 1).
// (statsmodels' FTestPower computes this with its df_num and df_denom arguments swapped.)
double regression_f_power(double effect_size, double df_num, double df_denom, double alpha = kAlpha);

class PowerSolveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One power model with its fixed parameters; `power(effect, size)` varies the size that a
// recommendation is about and `solve_size` inverts it.
class PowerModel {
 public:
  // Size = nobs1; the second group keeps `ratio` times its size.
  static PowerModel two_sample_t(double ratio);
  // Size = number of observations (pairs).
  static PowerModel one_sample_t();
  // Size = nobs1 of two groups in `ratio`.
  static PowerModel two_sample_z(double ratio = 1);
  // Size = total number of observations.
  static PowerModel anova_f(int k_groups);
  // Size = number of observations.
  static PowerModel gof_chisquare(int n_bins = 2);
  // Size = denominator degrees of freedom.
  static PowerModel regression_f(double df_num);

  double power(double effect_size, double size, double alpha = kAlpha) const;

  // The (real) size at which the power reaches `target`; throws PowerSolveError when none does.
  double solve_size(double effect_size, double target = 0.8, double alpha = kAlpha) const;

  // "independent two-sample t-test (ratio 1.5)" and the like, for messages.
  std::string describe() const;

 private:
  enum class Kind { TwoSampleT, OneSampleT, TwoSampleZ, AnovaF, GofChisquare, RegressionF };
  PowerModel(Kind kind, double parameter) : kind_(kind), parameter_(parameter) {}
  // The size below which the model has no degrees of freedom left.
  double domain_edge() const;

  Kind kind_;
  double parameter_;  // ratio, k groups, bins or numerator df
};

}  // namespace morvane::power
