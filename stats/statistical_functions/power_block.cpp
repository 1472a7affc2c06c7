/*
 * Turns a power model, an effect size and a sample size into the lines of a power analysis plus
 * the numbers behind them. power_block computes the power, classifies it, and only for a weak or
 * medium class asks the model for the size that reaches the target. The chosen recommendation
 * style decides how that size is worded and whether a failed solve is passed on to the caller or
 * swallowed.
 */
#include "stats/statistical_functions/power_block.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "stats/statistical_functions/text_format.h"

namespace morvane {

std::string power_class_name(PowerClass c) {
  switch (c) {
    case PowerClass::Weak: return "weak";
    case PowerClass::Medium: return "medium";
    case PowerClass::Strong: return "strong";
  }
  return {};
}

PowerClass classify_power(double power) {
  // The bounds belong to the upper class: exactly 0.5 is medium and exactly 0.8 is strong.
  if (power < 0.5) return PowerClass::Weak;
  if (power < 0.8) return PowerClass::Medium;
  return PowerClass::Strong;  // also NaN
}

std::string PowerAnalysis::closing_sentence() const {
  return "The power of the test was " + text::fixed(power, 2) + ", indicating " + class_name() + " power.";
}

namespace {

constexpr double kEffectSizeFloor = 0.01;
constexpr double kTargetPower = 0.8;

std::string effect_size_line(double effect_size, const PowerBlockOptions& options) {
  using EffectLine = PowerBlockOptions::EffectLine;
  std::string line = "Effect Size: ";
  line += options.effect_line == EffectLine::TwoDecimals ? text::fixed(effect_size, 2) : text::shortest(effect_size);
  if (!options.effect_label.empty()) line += " (" + options.effect_label + ")";
  return line;
}

std::string increase_line(double additional) {
  return fmt::format("Recommendation: Increase the sample size by approximately {} for adequate power (>= 0.8).",
                     static_cast<long long>(additional));
}

}  // namespace

PowerAnalysis power_block(const power::PowerModel& model, double effect_size, double size,
                          const PowerBlockOptions& options, std::optional<double> subtracted_size) {
  using Recommendation = PowerBlockOptions::Recommendation;
  PowerAnalysis out;
  out.power = model.power(effect_size, size);
  // The power above uses the effect size as given; only the shown value and the solver get the
  // floor. An effect of 0 becomes 0.01, which gives the solver a root to look for, while NaN stays
  // NaN.
  out.effect_size = options.floor_effect_size ? std::max(effect_size, kEffectSizeFloor) : effect_size;
  out.power_class = classify_power(out.power);

  out.lines.push_back("Power Analysis:");
  if (options.effect_line != PowerBlockOptions::EffectLine::Hidden)
    out.lines.push_back(effect_size_line(out.effect_size, options));
  out.lines.push_back("Power: " + text::fixed(out.power, 2) + " (" + out.class_name() + " power)");

  std::optional<std::string> recommendation;
  if (out.power_class != PowerClass::Strong) {
    const double current = subtracted_size.value_or(size);
    switch (options.recommendation) {
      case Recommendation::IncreaseBy:
        // A PowerSolveError thrown here leaves power_block, so the caller gets no analysis at all.
        out.required_size = model.solve_size(out.effect_size, kTargetPower);
        // A solved size of 63.8 with 40 current gives 23.8, rounded up to 24.
        out.additional_size = std::ceil(*out.required_size - current);
        recommendation = increase_line(*out.additional_size);
        break;
      case Recommendation::IncreaseByWhenPositive:
        try {
          out.required_size = model.solve_size(out.effect_size, kTargetPower);
        } catch (const power::PowerSolveError&) {
          // Leaves the switch with required_size and recommendation unset, so the power lines
          // still come back.
          break;
        }
        if (const double more = std::ceil(*out.required_size) - current; more > 0) {
          out.additional_size = more;
          recommendation = increase_line(more);
        }
        break;
      case Recommendation::TotalSubjects:
        out.required_size = model.solve_size(out.effect_size, kTargetPower);
        // States the whole size needed, so the current size is not subtracted and additional_size
        // stays unset.
        recommendation = fmt::format(
            "Recommendation: Increase sample size to ~{} subjects for adequate power (>= 0.8).",
            static_cast<long long>(std::ceil(*out.required_size)));
        break;
    }
  }
  if (recommendation) {
    out.lines.push_back(*recommendation);
  } else if (out.power_class == PowerClass::Strong && options.empty_line_when_strong) {
    out.lines.emplace_back();
  }
  return out;
}

}  // namespace morvane
