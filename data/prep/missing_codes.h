#pragma once
// Missing-value codes of a variable, as statistics packages keep them: values (-99, "n/a")
// and ranges (990..999) that stand for "no answer" and count as missing everywhere.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/column.h"

namespace morvane::prep {

struct MissingCodes {
  std::vector<std::string> values;                 // compared as numbers in numeric columns
  std::vector<std::pair<double, double>> ranges;   // both ends included
  bool empty() const { return values.empty() && ranges.empty(); }
};

// "-99,990..999,n/a": values and LOW..HIGH ranges separated by commas. Throws PrepError for
// an empty code or a range whose ends are not numbers in order.
MissingCodes parse_missing_codes(std::string_view text);
// The codes written back in that form.
std::string missing_codes_text(const MissingCodes& codes);

// The column with every coded cell missing, labels kept. Throws PrepError, naming the
// variable, for a code that cannot occur in the column (a text code or a range in a column of
// numbers or dates, a range in a column of texts).
Column apply_missing_codes(const Column& column, const MissingCodes& codes, std::string_view name);

}  // namespace morvane::prep
