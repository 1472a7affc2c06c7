/*
 * Decides whether a test result deserves advice on a follow-up study and words it. A StudyDesign
 * factory fixes how a model's size maps to subjects, `study_of` applies that mapping to a solved
 * size, and `sample_size_advice` calls the solver only after the cheaper rules have passed.
 */
#include "stats/statistical_functions/sample_size_advice.h"

#include <cmath>

#include <fmt/format.h>

namespace morvane {

StudyDesign StudyDesign::pairs(double efficiency) {
  StudyDesign d;
  // With an efficiency of 0.955, a solved size of 100 becomes 104.7, hence 105 pairs.
  d.subjects_per_size = 1 / efficiency;
  return d;
}

StudyDesign StudyDesign::two_groups(double current, double efficiency) {
  StudyDesign d;
  d.planning_model = power::PowerModel::two_sample_t(1);
  // The model's size is one group's, so the total is twice that.
  d.subjects_per_size = 2 / efficiency;
  d.equal_groups = 2;
  d.current_subjects = current;
  return d;
}

StudyDesign StudyDesign::k_groups(int k, double efficiency) {
  StudyDesign d;
  d.subjects_per_size = 1 / efficiency;
  d.equal_groups = k;
  return d;
}

StudyDesign StudyDesign::repeated(int k) {
  StudyDesign d;
  d.subjects_per_size = 1.0 / k;
  return d;
}

StudyDesign StudyDesign::regression(double df_num, double current) {
  StudyDesign d;
  // Observations are the residual df plus the predictors' df plus one for the intercept.
  d.extra_subjects = df_num + 1;
  d.current_subjects = current;
  return d;
}

StudySize StudyDesign::study_of(double solved_size) const {
  const double subjects = solved_size * subjects_per_size;
  if (equal_groups > 1) {
    // Rounding up per group before multiplying keeps the groups equal: a solved size of 63.8 in
    // two groups gives 64 each and 128 in total.
    const auto per_group = static_cast<long long>(std::ceil(subjects / equal_groups));
    return {per_group * equal_groups, per_group};
  }
  return {static_cast<long long>(std::ceil(subjects + extra_subjects)), std::nullopt};
}

std::string follow_up_line(const StudySize& size) {
  std::string line =
      fmt::format("To detect an effect of this size with 80 % power, a study would need about {} in total", size.total);
  if (size.per_group) line += fmt::format(" ({} per group)", *size.per_group);
  return line + ".";
}

std::string too_small_line() { return "The observed effect is too small for a study of practical size to detect."; }

std::optional<std::string> sample_size_advice(bool significant, bool strong_power, std::optional<double> effect,
                                              const std::function<std::optional<StudySize>()>& required,
                                              double current_total, double negligible_below) {
  if (significant || strong_power) return std::nullopt;
  // Written as a negated >= so that a NaN effect also counts as too small.
  if (effect && !(std::abs(*effect) >= negligible_below)) return too_small_line();
  const std::optional<StudySize> size = required();
  // With 20 current subjects, a required total of 2000 is still stated and 2001 is not.
  if (!size || static_cast<double>(size->total) > kPracticalSizeFactor * current_total) return too_small_line();
  return follow_up_line(*size);
}

}  // namespace morvane
