/*
 * Computes the power of a finished test and words it, with advice on the sample size, as lines for
 * a result text. power_block evaluates the model, classifies the power and lets the advice request
 * a required size, which is solved only on demand.
 */
#include "stats/statistical_functions/power_block.h"

#include "stats/statistical_functions/text_format.h"

namespace morvane {

std::string power_class_name(PowerClass c) {
  switch (c) {
    case PowerClass::Weak: return "weak";
    case PowerClass::Medium: return "medium";
    case PowerClass::Strong: return "strong";
  }
  // Reached only by a value outside the enumeration.
  return {};
}

PowerClass classify_power(double power) {
  // The lower bounds belong to the higher class: 0.5 is medium and 0.8 is strong.
  if (power < 0.5) return PowerClass::Weak;
  if (power < 0.8) return PowerClass::Medium;
  return PowerClass::Strong;  // also NaN
}

std::string PowerAnalysis::closing_sentence() const {
  return "The power of the test was " + text::fixed(power, 2) + ", indicating " + class_name() + " power.";
}

PowerAnalysis power_block(const power::PowerModel& model, double effect_size, double size, bool significant,
                          const PowerBlockOptions& options) {
  PowerAnalysis out;
  out.power = model.power(effect_size, size);
  // The shown effect is for display and advice; the power above and the solved size below use
  // effect_size.
  out.effect_size = options.shown_effect.value_or(effect_size);
  out.power_class = classify_power(out.power);

  out.lines.push_back(options.method.empty() ? "Power Analysis:" : "Power Analysis (" + options.method + "):");
  if (options.effect_line) {
    std::string line = "Effect Size: " + text::effect_size(out.effect_size);
    if (!options.effect_label.empty()) line += " (" + options.effect_label + ")";
    out.lines.push_back(std::move(line));
  }
  out.lines.push_back("Power: " + text::fixed(out.power, 2) + " (" + out.class_name() + " power)");

  const StudyDesign& design = options.design;
  const power::PowerModel& planning = design.planning_model.value_or(model);
  // Calling this also stores the study in out.follow_up. A target that no size reaches gives
  // nullopt instead of an exception.
  const auto required = [&]() -> std::optional<StudySize> {
    try {
      out.follow_up = design.study_of(planning.solve_size(effect_size, kTargetPower));
    } catch (const power::PowerSolveError&) {
      return std::nullopt;
    }
    return out.follow_up;
  };
  // A given number of subjects wins; otherwise it is derived from the model's size. Size 20 with 2
  // subjects per size and none extra makes 40.
  const double current = design.current_subjects > 0 ? design.current_subjects
                                                     : size * design.subjects_per_size + design.extra_subjects;
  out.advice = sample_size_advice(significant, out.power_class == PowerClass::Strong, out.effect_size, required,
                                  current, options.negligible_below);
  // The lambda may already have filled follow_up, so it is cleared when the text names no size.
  if (!out.advice || *out.advice == too_small_line()) out.follow_up.reset();  // no number is given

  if (out.advice) out.lines.push_back(*out.advice);
  else if (options.empty_line_without_advice) out.lines.emplace_back();
  return out;
}

}  // namespace morvane
