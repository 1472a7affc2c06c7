/*
 * Turns rank-test statistics into effect sizes, grades them in words, and converts them to the
 * parametric effects that power models take. Every function is a closed formula without shared
 * state. The conversions to d and d_z use one quantile helper and drop the sign of r; a perfect
 * effect becomes infinity there.
 */
#include "stats/statistical_functions/rank_effect_sizes.h"

#include <cmath>
#include <limits>

#include "stats/statistical_functions/distributions.h"

namespace morvane {

namespace {

std::string size_word(double magnitude, double small, double medium, double large) {
  // Each threshold belongs to the class above it: a correlation of exactly 0.3 is "medium".
  if (magnitude < small) return "negligible";
  if (magnitude < medium) return "small";
  if (magnitude < large) return "medium";
  return "large";
}

// The normal quantile of the probability of superiority (1 + |r|) / 2; infinite at |r| = 1.
double superiority_quantile(double r) {
  const double a = std::abs(r);
  if (a >= 1) return std::numeric_limits<double>::infinity();
  // For r = 0.5 the argument is 0.75 and the quantile about 0.674, giving d = 0.954 and d_z =
  // 0.477.
  return dist::normal_quantile((1 + a) / 2);
}

}  // namespace

double rank_biserial(double u1, double n1, double n2) { return 2 * u1 / (n1 * n2) - 1; }

double matched_pairs_rank_biserial(double rank_sum_positive, double rank_sum_negative) {
  const double total = rank_sum_positive + rank_sum_negative;
  if (!(total > 0)) return std::numeric_limits<double>::quiet_NaN();
  return (rank_sum_positive - rank_sum_negative) / total;
}

double rank_epsilon_squared(double h, double n) { return h / (n - 1); }

double kendalls_w(double q, double subjects, double conditions) { return q / (subjects * (conditions - 1)); }

std::string correlation_size_word(double r) { return size_word(std::abs(r), 0.1, 0.3, 0.5); }

std::string epsilon_squared_size_word(double epsilon2) { return size_word(epsilon2, 0.01, 0.06, 0.14); }

double d_from_rank_biserial(double r) { return std::sqrt(2.0) * superiority_quantile(r); }

double dz_from_matched_rank_biserial(double r) { return superiority_quantile(r) / std::sqrt(2.0); }

double f_from_epsilon_squared(double epsilon2) {
  // Guards the division by 1 - epsilon2.
  if (epsilon2 >= 1) return std::numeric_limits<double>::infinity();
  return std::sqrt(epsilon2 / (1 - epsilon2));
}

}  // namespace morvane
