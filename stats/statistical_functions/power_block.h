#pragma once
// The power analysis that closes a test's result text: achieved power at the observed effect
// size, its class, the advice on a follow-up study's size and the report's closing sentence.
//
// Steps: power of `model` at the observed effect size and current size (alpha 0.05); class
// "weak" below 0.5, "medium" below 0.8, else "strong" (an undefined power counts as
// "strong"); then the advice of sample_size_advice.h, which solves the design's planning
// model for power 0.8 at the observed effect only for a result that is neither significant
// nor strongly powered nor negligible.

#include <optional>
#include <string>
#include <vector>

#include "stats/statistical_functions/power.h"
#include "stats/statistical_functions/sample_size_advice.h"

namespace morvane {

enum class PowerClass { Weak, Medium, Strong };

// "weak", "medium" or "strong".
std::string power_class_name(PowerClass c);
PowerClass classify_power(double power);

struct PowerBlockOptions {
  // Whether the block shows "Effect Size: {value} ({effect_label})", the value with 2
  // decimals (3 below 0.1); the label follows in parentheses when set.
  bool effect_line = true;
  std::string effect_label;

  // The observed effect on the measure the text names and the negligible threshold applies
  // to, when it is not the model's own effect size (a rank test's correlation whose power
  // comes from the corresponding parametric effect).
  std::optional<double> shown_effect;
  // Below this the shown effect is negligible (sample_size_advice.h); epsilon squared, a
  // share of variance, has its own threshold.
  double negligible_below = kNegligibleEffect;

  // How the power was found, when the model stands in for the test: "Power Analysis ({method}):".
  std::string method;

  // How the model's size counts subjects, and the model the follow-up study is planned with.
  StudyDesign design = StudyDesign::subjects();

  // Whether a block without advice ends with an empty line where the advice would stand,
  // or with nothing.
  bool empty_line_without_advice = true;
};

struct PowerAnalysis {
  double effect_size = 0;  // as shown: the shown effect, else the model's
  double power = 0;        // at the observed effect size
  PowerClass power_class = PowerClass::Strong;
  std::optional<StudySize> follow_up;  // the planned study, when the advice gives a number
  std::optional<std::string> advice;   // the advice line, when there is one

  // "Power Analysis:", the effect size line, the power line, then the advice line, an empty
  // line or nothing.
  std::vector<std::string> lines;

  // "The power of the test was 0.42, indicating weak power."
  std::string closing_sentence() const;
  std::string class_name() const { return power_class_name(power_class); }
};

// `size` is where the model's power is evaluated; `significant` is the test's verdict.
PowerAnalysis power_block(const power::PowerModel& model, double effect_size, double size, bool significant,
                          const PowerBlockOptions& options = {});

}  // namespace morvane
