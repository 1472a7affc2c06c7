/*
 * Picks the effect words by sign; a NaN log-odds also reads as negative.
 */
#include "stats/statistical_functions/logistic_wording.h"

namespace morvane {

std::string effect_direction(double log_odds) { return log_odds > 0 ? "Positive" : "Negative"; }

std::string effect_word(double log_odds) { return log_odds > 0 ? "positive" : "negative"; }

}  // namespace morvane
