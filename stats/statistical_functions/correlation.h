#pragma once
// Correlation coefficients of paired samples with their two-sided p-values.

#include <span>

namespace morvane {

struct Correlation {
  double r;  // NaN when either sample is constant
  double p;  // from Student's t with n - 2 degrees of freedom; NaN when r is or n < 3
};

// Two-sided p of a correlation r tested with `df` degrees of freedom: t = r sqrt(df / (1 - r^2)).
// NaN when r is NaN or df < 1; 0 when |r| = 1.
double correlation_p_value(double r, double df);

// Pearson's r, p from t = r sqrt((n - 2) / (1 - r^2)) (scipy.stats.pearsonr). Samples of
// equal length; throws std::invalid_argument when they differ or hold fewer than 2 pairs.
Correlation pearson(std::span<const double> x, std::span<const double> y);

// Spearman's rho: Pearson's r of the average ranks, same p (scipy.stats.spearmanr).
Correlation spearman(std::span<const double> x, std::span<const double> y);

}  // namespace morvane
