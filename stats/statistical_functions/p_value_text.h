#pragma once
// The wording of p-values in result texts and report texts.

#include <string>

namespace morvane::text {

// "P-value: 0.0123456789" (10 decimals); a p-value that would print as 0.0000000000 reads
// "P-value: < 0.0000000001" (it is not zero, only below the shown precision).
std::string p_value_line(double p);

// "Interpretation: Significant" when p < 0.05, else "Interpretation: Not Significant".
std::string interpretation_line(double p);

// "0.0123456789", or "< 0.0000000001" below the 10 decimals shown.
std::string p_value_digits(double p);

// "p = 0.012346" with `decimals` decimals ("p=0.0123" when not `spaced`). A p-value is never
// zero: one that would print as all zeros reads "p < 0.000001", the least the decimals show.
std::string p_equals(double p, int decimals, bool spaced = true);

// "p = 0.01235" or "p = 1.294e-10" with `digits` significant digits ("p=..." when not
// `spaced`); below the 10 decimals that P-value lines show it reads "p < 0.0000000001", as
// they do: the tail functions carry no trustworthy digits far below that.
std::string p_equals_significant(double p, int digits, bool spaced = true);

// "p < 0.001" when p < 0.001, else "p = 0.012" (3 decimals).
std::string short_p_text(double p);

// "statistically significant" when p < 0.05, else "not statistically significant".
std::string significance_phrase(double p);

}  // namespace morvane::text
