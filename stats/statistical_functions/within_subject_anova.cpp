/*
 * Splits the variation of repeated measurements into conditions, subjects and residual, and tests
 * the conditions against the residual. A separate calculation projects the centred data onto
 * orthonormal contrasts and judges from their covariance how far sphericity holds. The two entry
 * points share no state and can be called in either order; each checks the shape of its input
 * before indexing into it.
 */
#include "stats/statistical_functions/within_subject_anova.h"

#include <cmath>
#include <stdexcept>

#include <Eigen/Dense>

#include "stats/statistical_functions/distributions.h"

namespace morvane {

WithinSubjectAnova within_subject_anova(const std::vector<std::vector<double>>& values) {
  const size_t k = values.size();
  if (k < 2) throw std::invalid_argument("at least 2 conditions are needed");
  const size_t n = values.front().size();
  // The loops below index all conditions up to the length of the first, so a shorter one would be
  // read past its end.
  for (const auto& condition : values)
    if (condition.size() != n) throw std::invalid_argument("every subject needs a value in every condition");
  if (n < 2) throw std::invalid_argument("at least 2 subjects are needed");

  std::vector<double> condition_mean(k, 0), subject_mean(n, 0);
  double grand = 0;
  for (size_t j = 0; j < k; ++j) {
    for (size_t i = 0; i < n; ++i) {
      condition_mean[j] += values[j][i];
      subject_mean[i] += values[j][i];
    }
    // The grand total adds up condition sums, so this must happen before they are divided into
    // means.
    grand += condition_mean[j];
  }
  for (double& m : condition_mean) m /= static_cast<double>(n);
  for (double& m : subject_mean) m /= static_cast<double>(k);
  grand /= static_cast<double>(n * k);

  double ss_conditions = 0, ss_error = 0;
  for (size_t j = 0; j < k; ++j) {
    ss_conditions += (condition_mean[j] - grand) * (condition_mean[j] - grand);
    for (size_t i = 0; i < n; ++i) {
      // A value of 7 with condition mean 5, subject mean 6 and grand mean 4 leaves 7 - 5 - 6 + 4 =
      // 0: condition and subject together explain it fully.
      const double residual = values[j][i] - condition_mean[j] - subject_mean[i] + grand;
      ss_error += residual * residual;
    }
  }
  // Each condition mean stands for n values, so its squared deviation counts n times.
  ss_conditions *= static_cast<double>(n);

  WithinSubjectAnova out;
  out.df_conditions = static_cast<double>(k - 1);
  out.df_error = static_cast<double>((n - 1) * (k - 1));
  out.f = (ss_conditions / out.df_conditions) / (ss_error / out.df_error);
  out.p_value = dist::f_sf(out.f, out.df_conditions, out.df_error);
  return out;
}

namespace {

// k x (k - 1) orthonormal contrasts: column j compares condition j + 1 with the ones before it.
Eigen::MatrixXd helmert_contrasts(Eigen::Index k) {
  // For k = 3 the columns are (-1, 1, 0) / sqrt 2 and (-1, -1, 2) / sqrt 6. Each sums to zero and
  // is orthogonal to the others.
  Eigen::MatrixXd c = Eigen::MatrixXd::Zero(k, k - 1);
  for (Eigen::Index j = 0; j + 1 < k; ++j) {
    c.col(j).head(j + 1).setConstant(-1.0);
    c(j + 1, j) = static_cast<double>(j + 1);
    c.col(j).normalize();
  }
  return c;
}

// R's mauchly.test: z = -(n - 1) rho log W on f = p (p + 1) / 2 - 1 degrees of freedom (p =
// k - 1 contrasts), with the second-order term w2 between the chi-squared tails of f and
// f + 4 (Anderson 1958, 8.6). R writes one term of w2 with k in place of p; so do we, so that
// the p-values agree with car and afex.
double mauchly_p_value(double log_w, double p, double residual_df) {
  const double k = p + 1;
  const double rho = 1 - (2 * p * p + p + 2) / (6 * p * residual_df);
  // The factor p - 2 makes this term vanish for 3 conditions, where p = 2 and f = 2; the plain
  // chi-squared tail is then the result.
  const double w2 = (p + 2) * (p - 1) * (p - 2) * (2 * p * p * p + 6 * p * p + 3 * k + 2) /
                    (288 * (residual_df * p * rho) * (residual_df * p * rho));
  const double z = -residual_df * rho * log_w, f = p * (p + 1) / 2 - 1;
  const double tail = dist::chi2_sf(z, f);
  return tail + w2 * (dist::chi2_sf(z, f + 4) - tail);
}

}  // namespace

Sphericity sphericity(const std::vector<std::vector<double>>& values) {
  const auto k = static_cast<Eigen::Index>(values.size());
  if (k < 3) throw std::invalid_argument("sphericity needs at least 3 conditions");
  const auto n = static_cast<Eigen::Index>(values.front().size());
  for (const auto& condition : values)
    if (static_cast<Eigen::Index>(condition.size()) != n)
      throw std::invalid_argument("every subject needs a value in every condition");
  if (n < 2) throw std::invalid_argument("at least 2 subjects are needed");

  Eigen::MatrixXd data(n, k);
  for (Eigen::Index j = 0; j < k; ++j)
    for (Eigen::Index i = 0; i < n; ++i) data(i, j) = values[static_cast<size_t>(j)][static_cast<size_t>(i)];
  const Eigen::MatrixXd centred = data.rowwise() - data.colwise().mean();
  const Eigen::MatrixXd contrasts = helmert_contrasts(k);
  // A subject's overall level cancels here because the contrast columns sum to zero, so only
  // differences between conditions remain.
  const Eigen::MatrixXd scores = centred * contrasts;
  const Eigen::MatrixXd s = scores.transpose() * scores / static_cast<double>(n - 1);

  const double p = static_cast<double>(k - 1), subjects = static_cast<double>(n);
  const double trace = s.trace();
  Sphericity out;
  // If S has 3 and 1 on its diagonal and zeros elsewhere, this is 4 * 4 / (2 * 10) = 0.8. With 10
  // subjects the next line then gives (16 - 2) / (2 * (9 - 1.6)), about 0.95.
  out.greenhouse_geisser = trace * trace / (p * (s * s).trace());
  out.huynh_feldt = (subjects * p * out.greenhouse_geisser - 2) / (p * (subjects - 1 - p * out.greenhouse_geisser));
  // S has rank at most n - 1, so with fewer subjects it is singular, yet rounding could still
  // produce a small positive determinant. Checking the sizes first keeps W and its p empty in that
  // case.
  if (n - 1 >= k - 1) {
    const double determinant = s.determinant();
    if (determinant > 0) {
      // For the same S this is log 3 - 2 log 2, so W = 0.75. The logarithm is kept because the
      // p-value is computed from it directly.
      const double log_w = std::log(determinant) - p * std::log(trace / p);
      out.mauchly_w = std::exp(log_w);
      out.mauchly_p = mauchly_p_value(log_w, p, subjects - 1);
    }
  }
  return out;
}

}  // namespace morvane
