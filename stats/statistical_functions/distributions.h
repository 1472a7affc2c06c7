#pragma once
// Probability distributions of the tests: thin wrappers over Boost.Math.
//
// cdf(x) = P(X <= x), sf(x) = P(X > x) computed directly (no 1 - cdf cancellation in the
// tail), quantile(p) = the x with cdf(x) = p, isf(p) = the x with sf(x) = p. Boost states
// its accuracy per distribution; for these it is a few ulp to ~1e-13 relative in double
// precision. Arguments outside a distribution's domain (a negative degree of freedom, a
// probability outside [0, 1]) give NaN instead of throwing, as scipy.stats does, so that a
// test can report "no p-value"; an overflowing result gives +-inf.

namespace morvane::dist {

// Standard normal.
double normal_cdf(double x);
double normal_sf(double x);
double normal_quantile(double p);
double normal_isf(double p);

// Student's t with `df` degrees of freedom (df > 0, not necessarily whole).
double t_cdf(double x, double df);
double t_sf(double x, double df);
double t_quantile(double p, double df);
double t_isf(double p, double df);

// Fisher's F with (df1, df2) degrees of freedom.
double f_cdf(double x, double df1, double df2);
double f_sf(double x, double df1, double df2);
double f_quantile(double p, double df1, double df2);
double f_isf(double p, double df1, double df2);

// Chi-squared with `df` degrees of freedom.
double chi2_cdf(double x, double df);
double chi2_sf(double x, double df);
double chi2_quantile(double p, double df);
double chi2_isf(double p, double df);

// The non-central forms at nc = 0 are the central distributions (Boost 1.74's non-central F
// returns sf - 1 there).

// Non-central t with non-centrality `nc` (the mean of the normal numerator).
double nct_cdf(double x, double df, double nc);
double nct_sf(double x, double df, double nc);
double nct_quantile(double p, double df, double nc);

// Non-central F with non-centrality `nc` (lambda of the numerator's chi-squared).
double ncf_cdf(double x, double df1, double df2, double nc);
double ncf_sf(double x, double df1, double df2, double nc);
double ncf_quantile(double p, double df1, double df2, double nc);

// Non-central chi-squared with non-centrality `nc` (the sum of the squared means).
double ncx2_cdf(double x, double df, double nc);
double ncx2_sf(double x, double df, double nc);
double ncx2_quantile(double p, double df, double nc);

}  // namespace morvane::dist
