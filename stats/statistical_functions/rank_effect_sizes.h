#pragma once
// Effect sizes of the rank tests, as R's effectsize package computes them, their
// conventional words, and the parametric effects whose power stands in for a rank test's.
//
// The power of a rank test is taken as that of the corresponding parametric test at the
// effect a normal population with the observed rank effect would have, with the sample
// scaled by the rank test's asymptotic relative efficiency against it (3 / pi for normal
// data: Hodges and Lehmann 1956). It is a planning approximation, not an exact power.

#include <string>

namespace morvane {

// The asymptotic relative efficiency of the Wilcoxon, Mann-Whitney and Kruskal-Wallis tests
// against the t- and F-tests for normal data.
inline constexpr double kRankTestEfficiency = 3 / 3.14159265358979323846;

// Rank-biserial correlation of two independent samples from the U of the first:
// 2 U1 / (n1 n2) - 1, in [-1, 1]; positive when the first sample tends to be larger.
double rank_biserial(double u1, double n1, double n2);

// Matched-pairs rank-biserial correlation from the signed-rank sums of the differences
// first - second (zeros dropped): (R+ - R-) / (R+ + R-); NaN without a non-zero difference.
double matched_pairs_rank_biserial(double rank_sum_positive, double rank_sum_negative);

// Rank epsilon squared of the Kruskal-Wallis test: H / (n - 1) for n observations.
double rank_epsilon_squared(double h, double n);

// Kendall's W of the Friedman test: Q / (m (k - 1)) for m subjects in k conditions.
double kendalls_w(double q, double subjects, double conditions);

// "negligible", "small", "medium" or "large" by Cohen's (1988) thresholds for a correlation,
// |r| at 0.1, 0.3 and 0.5 (the rank-biserial correlation and Kendall's W alike).
std::string correlation_size_word(double r);
// The same for epsilon squared, at 0.01, 0.06 and 0.14 (as for eta squared).
std::string epsilon_squared_size_word(double epsilon2);

// Cohen's d of two normal samples whose probability of superiority is (1 + |r|) / 2:
// sqrt(2) Phi^-1((1 + |r|) / 2).
double d_from_rank_biserial(double r);
// Cohen's d_z of normal differences with the same matched-pairs rank-biserial correlation
// (a pair's sum of two differences is positive with probability (1 + |r|) / 2):
// Phi^-1((1 + |r|) / 2) / sqrt(2).
double dz_from_matched_rank_biserial(double r);
// Cohen's f of the same share of explained variance: sqrt(e / (1 - e)).
double f_from_epsilon_squared(double epsilon2);

}  // namespace morvane
