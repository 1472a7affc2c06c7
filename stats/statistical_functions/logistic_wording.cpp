#include "stats/statistical_functions/logistic_wording.h"

namespace morvane {

std::string effect_direction(double log_odds) { return log_odds > 0 ? "Positive" : "Negative"; }

std::string effect_word(double log_odds) { return log_odds > 0 ? "positive" : "negative"; }

bool separation_suspected(bool converged, const Eigen::MatrixXd& probabilities, const std::vector<int>& codes) {
  if (!converged) return true;
  // 1 - 1e-10 is far beyond what overlapping classes give (the fit would have to put odds of
  // 10^10 on every member of the class) and well within reach of a separated one.
  constexpr double kNumericallyOne = 1 - 1e-10;
  const auto classes = probabilities.cols();
  std::vector<bool> all_certain(static_cast<size_t>(classes), true), present(static_cast<size_t>(classes), false);
  for (size_t i = 0; i < codes.size(); ++i) {
    const auto c = static_cast<size_t>(codes[i]);
    present[c] = true;
    if (!(probabilities(static_cast<Eigen::Index>(i), codes[i]) > kNumericallyOne)) all_certain[c] = false;
  }
  for (size_t c = 0; c < present.size(); ++c)
    if (present[c] && all_certain[c]) return true;
  return false;
}

std::string separation_warning_line() {
  return "Warning: the predictors separate the outcome categories (almost) perfectly, so the model has no finite "
         "best fit: its very large log-odds and odds ratios, and their p-values, are not reliable. Fewer "
         "predictors, merged categories or more data may help.";
}

std::string separation_report_sentence() {
  return "The predictors separated the outcome categories (almost) perfectly, so the coefficients, odds ratios and "
         "p-values are not reliable.";
}

}  // namespace morvane
