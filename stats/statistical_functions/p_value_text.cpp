#include "stats/statistical_functions/p_value_text.h"

#include "stats/statistical_functions/test_result.h"
#include "stats/statistical_functions/text_format.h"

namespace morvane::text {

std::string p_value_digits(double p) {
  std::string digits = fixed(p, 10);
  return digits == "0.0000000000" ? "< 0.0000000001" : digits;
}

std::string p_value_line(double p) { return "P-value: " + p_value_digits(p); }

std::string interpretation_line(double p) {
  return is_significant(p) ? "Interpretation: Significant" : "Interpretation: Not Significant";
}

std::string short_p_text(double p) { return p < 0.001 ? "p < 0.001" : "p = " + fixed(p, 3); }

std::string significance_phrase(double p) {
  return is_significant(p) ? "statistically significant" : "not statistically significant";
}

}  // namespace morvane::text
