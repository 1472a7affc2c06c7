#pragma once
// The sample-size advice that follows a test's power: planning for a follow-up study at the
// observed effect, never a call to enlarge a study whose effect was already detected.
//
// Rules, in order:
// - a significant result gets no advice (the effect was detected; its power line stays);
// - strong power gets no advice;
// - an effect below the conventional "small" threshold of its measure (0.1 for Cohen's d,
//   r, w, f and the rank-biserial correlation, 0.01 for a share of variance such as epsilon
//   squared) is too small for a study of practical size,
//   and so is one whose required total passes 100 times the current total or that no size
//   detects: the advice says so and gives no number;
// - otherwise the total that reaches power 0.8 at the observed effect, and the size per
//   group where the design has equal groups.

#include <functional>
#include <optional>
#include <string>

#include "stats/statistical_functions/power.h"

namespace morvane {

// Below this an effect is negligible on the measures above other than shares of variance.
inline constexpr double kNegligibleEffect = 0.1;
// A follow-up study needing more than this many times the current subjects is impractical.
inline constexpr double kPracticalSizeFactor = 100;
inline constexpr double kTargetPower = 0.8;

// The size of the follow-up study the advice plans: whole subjects, rounded up.
struct StudySize {
  long long total = 0;
  std::optional<long long> per_group;  // equal groups
};

// How a power model's size counts the subjects of a study.
struct StudyDesign {
  // The model solved for the follow-up study, when it differs from the one the achieved
  // power comes from (two groups of any ratio are planned as two equal groups).
  std::optional<power::PowerModel> planning_model;
  // subjects = size * subjects_per_size + extra_subjects
  double subjects_per_size = 1;
  double extra_subjects = 0;
  int equal_groups = 0;  // > 1: the advice names the size per group too
  // The current study's subjects, for the 100-times rule; 0 reads it off the model's size.
  double current_subjects = 0;

  // The model's size is the number of subjects (or pairs).
  static StudyDesign subjects() { return {}; }
  // `efficiency` below is the asymptotic relative efficiency of a rank test against the
  // parametric test whose power stands in for it: that power is evaluated at the size times
  // the efficiency, and a solved size divided by it counts the rank test's subjects.
  // Pairs; the model's size is the number of pairs (times the efficiency).
  static StudyDesign pairs(double efficiency = 1);
  // Two groups of `current` subjects in all, planned equal; the model's size is one group's.
  static StudyDesign two_groups(double current, double efficiency = 1);
  // k equal groups; the model's size is the total (times the efficiency).
  static StudyDesign k_groups(int k, double efficiency = 1);
  // Every subject gives k observations; the model's size counts observations.
  static StudyDesign repeated(int k);
  // A regression with `df_num` model degrees of freedom; the model's size is the residual df.
  static StudyDesign regression(double df_num, double current);

  // The follow-up study of a solved model size.
  StudySize study_of(double solved_size) const;
};

// The advice line, or nothing. `effect` is the observed effect on its own measure (its
// absolute value is compared with `negligible_below`; nothing when the measure has none),
// `required` solves for the follow-up study only when the rules need it (nothing: no size
// reaches the target), `current_total` is the current number of subjects.
std::optional<std::string> sample_size_advice(bool significant, bool strong_power, std::optional<double> effect,
                                              const std::function<std::optional<StudySize>()>& required,
                                              double current_total, double negligible_below = kNegligibleEffect);

// "To detect an effect of this size with 80 % power, a study would need about 128 in total
// (64 per group)."
std::string follow_up_line(const StudySize& size);
// "The observed effect is too small for a study of practical size to detect."
std::string too_small_line();

}  // namespace morvane
