/*
 * Splits the variation of a conditions-by-subjects table into a condition part and a residual part
 * and forms their F ratio. One pass gathers the sums, which are then turned into means, and a
 * second pass measures the deviations from them.
 */
#include "stats/statistical_functions/within_subject_anova.h"

#include <stdexcept>

#include "stats/statistical_functions/distributions.h"

namespace morvane {

WithinSubjectAnova within_subject_anova(const std::vector<std::vector<double>>& values) {
  const size_t k = values.size();
  if (k < 2) throw std::invalid_argument("at least 2 conditions are needed");
  const size_t n = values.front().size();
  // The loops below index every condition up to n, so a shorter one would be read past its end.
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
    // condition_mean[j] still holds a sum here, which makes grand the total of all values; the
    // divisions must therefore come after this loop.
    grand += condition_mean[j];
  }
  for (double& m : condition_mean) m /= static_cast<double>(n);
  for (double& m : subject_mean) m /= static_cast<double>(k);
  grand /= static_cast<double>(n * k);

  double ss_conditions = 0, ss_error = 0;
  for (size_t j = 0; j < k; ++j) {
    ss_conditions += (condition_mean[j] - grand) * (condition_mean[j] - grand);
    for (size_t i = 0; i < n; ++i) {
      // For conditions {1, 2} and {3, 6} the condition means are 1.5 and 4.5, the subject means 2
      // and 4 and grand 3. The residuals are all +-0.5, so ss_error = 1, ss_conditions = 2 * 4.5 =
      // 9 and F = 9.
      const double residual = values[j][i] - condition_mean[j] - subject_mean[i] + grand;
      ss_error += residual * residual;
    }
  }
  ss_conditions *= static_cast<double>(n);

  WithinSubjectAnova out;
  out.df_conditions = static_cast<double>(k - 1);
  out.df_error = static_cast<double>((n - 1) * (k - 1));
  out.f = (ss_conditions / out.df_conditions) / (ss_error / out.df_error);
  out.p_value = dist::f_sf(out.f, out.df_conditions, out.df_error);
  return out;
}

}  // namespace morvane
