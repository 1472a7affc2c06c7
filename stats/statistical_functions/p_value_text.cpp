/*
 * Turns p-values into the phrases of results and reports. p_value_digits and the two p_equals
 * functions format the number first and test the digits, so a value that rounds to zero reads as
 * "<" a bound.
 */
#include "stats/statistical_functions/p_value_text.h"

#include "stats/statistical_functions/test_result.h"
#include "stats/statistical_functions/text_format.h"

namespace morvane::text {

std::string p_value_digits(double p) {
  std::string digits = fixed(p, 10);
  return digits == "0.0000000000" ? "< 0.0000000001" : digits;
}

namespace {

// "0.0001" for 4 decimals: the least positive value the decimals show.
std::string least_shown(int decimals) { return "0." + std::string(static_cast<size_t>(decimals - 1), '0') + "1"; }

// "p = 0.0123" / "p < 0.0001", or without the spaces.
std::string p_relation(char relation, const std::string& digits, bool spaced) {
  return spaced ? std::string("p ") + relation + " " + digits : std::string("p") + relation + digits;
}

}  // namespace

// Needs at least 1 decimal, for least_shown. With 4 decimals, 0.00004 prints as 0.0000 and reads
// "p < 0.0001", while 0.00006 rounds to "p = 0.0001". NaN fails p >= 0 and takes the "=" form.
std::string p_equals(double p, int decimals, bool spaced) {
  const std::string digits = fixed(p, decimals);
  if (p >= 0 && digits.find_first_not_of("0.") == std::string::npos)
    return p_relation('<', least_shown(decimals), spaced);
  return p_relation('=', digits, spaced);
}

// The bound rests on 10 decimals, not on digits: 1.294e-10 is still written out, 1e-11 reads "p <
// 0.0000000001".
std::string p_equals_significant(double p, int digits, bool spaced) {
  constexpr int kShownDecimals = 10;
  if (p >= 0 && fixed(p, kShownDecimals) == "0.0000000000")
    return p_relation('<', least_shown(kShownDecimals), spaced);
  return p_relation('=', general(p, digits), spaced);
}

std::string p_value_line(double p) { return "P-value: " + p_value_digits(p); }

std::string interpretation_line(double p) {
  return is_significant(p) ? "Interpretation: Significant" : "Interpretation: Not Significant";
}

// Compares the number, not its digits: 0.0009996 reads "p < 0.001" although it rounds to 0.001.
std::string short_p_text(double p) { return p < 0.001 ? "p < 0.001" : "p = " + fixed(p, 3); }

std::string significance_phrase(double p) {
  return is_significant(p) ? "statistically significant" : "not statistically significant";
}

}  // namespace morvane::text
