#pragma once
// Wording shared by the texts of the logistic and multinomial regressions.

#include <string>
#include <vector>

namespace morvane {

// "Positive" when the log-odds are above 0, else "Negative" (0 included).
std::string effect_direction(double log_odds);

// The same in lower case, for report sentences: "positive" or "negative".
std::string effect_word(double log_odds);

}  // namespace morvane
