#pragma once
// Wording shared by the texts of the logistic and multinomial regressions.

#include <string>
#include <vector>

#include <Eigen/Dense>

namespace morvane {

// "Positive" when the log-odds are above 0, else "Negative" (0 included).
std::string effect_direction(double log_odds);

// The same in lower case, for report sentences: "positive" or "negative".
std::string effect_word(double log_odds);

// Whether the predictors separate the outcome classes (almost) perfectly, as far as a fit shows
// it: Newton's method did not converge (under separation the likelihood keeps rising towards
// its supremum as the coefficients grow without bound), or every row of some class is fitted
// with a probability of that class numerically 1. `probabilities` is rows x classes.
bool separation_suspected(bool converged, const Eigen::MatrixXd& probabilities, const std::vector<int>& codes);

// The result line and the report sentence that say so.
std::string separation_warning_line();
std::string separation_report_sentence();

}  // namespace morvane
