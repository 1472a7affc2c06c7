#pragma once
// The power analysis that closes a test's result text: achieved power at the observed effect
// size, its class, the sample-size recommendation and the report's closing sentence.
//
// Steps: power of `model` at the observed effect size and current size (alpha 0.05); the
// effect size raised to at least 0.01 where the test floors it; class "weak" below 0.5,
// "medium" below 0.8, else "strong" (an undefined power counts as "strong"); for "weak" and
// "medium" the size reaching power 0.8 at the (raised) effect size is solved for.

#include <optional>
#include <string>
#include <vector>

#include "stats/statistical_functions/power.h"

namespace morvane {

enum class PowerClass { Weak, Medium, Strong };

// "weak", "medium" or "strong".
std::string power_class_name(PowerClass c);
PowerClass classify_power(double power);

struct PowerBlockOptions {
  // Raise the effect size to 0.01 after the power is computed (the solver and the effect
  // size line use the raised value).
  bool floor_effect_size = true;

  // How the effect size line shows the value: not at all, in shortest round-trip form
  // ("Effect Size: 0.01"), or with 2 decimals. `effect_label` follows in parentheses when set.
  enum class EffectLine { Hidden, FullPrecision, TwoDecimals };
  EffectLine effect_line = EffectLine::FullPrecision;
  std::string effect_label;

  enum class Recommendation {
    // "Recommendation: Increase the sample size by approximately {ceil(solved - current)} for
    // adequate power (>= 0.8)."; a solver without a root throws.
    IncreaseBy,
    // The same line with max(0, ceil(solved) - current), shown only when that is positive;
    // a solver without a root drops the recommendation.
    IncreaseByWhenPositive,
    // "Recommendation: Increase sample size to ~{ceil(solved)} subjects for adequate power
    // (>= 0.8)."; a solver without a root throws.
    TotalSubjects,
  };
  Recommendation recommendation = Recommendation::IncreaseBy;

  // Whether a "strong" result ends the block with an empty line where a recommendation
  // would stand, or with nothing.
  bool empty_line_when_strong = true;
};

struct PowerAnalysis {
  double effect_size = 0;   // after the floor, as shown
  double power = 0;         // at the observed effect size
  PowerClass power_class = PowerClass::Strong;
  std::optional<double> required_size;    // the solved size, for "weak" and "medium"
  std::optional<double> additional_size;  // the number in the recommendation line, when shown

  // "Power Analysis:", the effect size line, the power line, then the recommendation line,
  // an empty line or nothing.
  std::vector<std::string> lines;

  // "The power of the test was 0.42, indicating weak power."
  std::string closing_sentence() const;
  std::string class_name() const { return power_class_name(power_class); }
};

// `size` is where the model's power is evaluated; `subtracted_size` (default: `size`) is the
// current size taken off the solved one in the recommendation.
PowerAnalysis power_block(const power::PowerModel& model, double effect_size, double size,
                          const PowerBlockOptions& options = {},
                          std::optional<double> subtracted_size = std::nullopt);

}  // namespace morvane
