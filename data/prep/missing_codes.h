#pragma once
// Missing-value codes of a variable, as statistics packages keep them: values (-99, "n/a")
// and ranges (990..999) that stand for "no answer" and count as missing everywhere.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/column.h"
#include "data/table.h"

namespace morvane::prep {

struct MissingCodes {
  std::vector<std::string> values;                 // compared as numbers in numeric columns
  // Both ends included; an open end is the lowest or the highest finite number.
  std::vector<std::pair<double, double>> ranges;
  // The value labels of a column that shows labels in place of its numbers (a labelled
  // variable of a statistics package file), as (value as text, label). With them a text cell
  // reads as the values whose label it shows, or else as the number it shows, and the codes
  // meet those: the code 9 finds the cells that show its label "Refused". They come with the
  // file's declared codes and are not part of the written form.
  std::vector<std::pair<std::string, std::string>> labels;
  bool empty() const { return values.empty() && ranges.empty(); }
};

// "-99,990..999,n/a": values and LOW..HIGH ranges separated by commas. A range may leave an
// end open as SPSS's LO THRU -90 and 90 THRU HI do: "LO..-90", "90..HI" (LOWEST and HIGHEST,
// in any case, too). Throws PrepError for an empty code or a range whose ends are not numbers
// in order.
MissingCodes parse_missing_codes(std::string_view text);
// The codes written back in that form, open ends as LO and HI.
std::string missing_codes_text(const MissingCodes& codes);

// "Missing-value codes: Day = 1..5; income = LO..-90", the codes by variable, for documents
// that state how their table was prepared; nothing without codes.
std::optional<std::string> missing_codes_line(const std::map<std::string, MissingCodes>& codes);

// The column with every coded cell missing, labels kept. Throws PrepError, naming the
// variable, for a code that cannot occur in the column (a text code or a range in a column of
// numbers or dates, a range in a column of texts without value labels).
Column apply_missing_codes(const Column& column, const MissingCodes& codes, std::string_view name);

// The codes a statistics package file declares, by the names its columns get as variables
// (the cleaned, unique names; columns without a value get none), without those the reader
// applied itself. Leaves the shared name cleaner as it was.
std::map<std::string, MissingCodes> declared_missing_codes(const Table& table);

// `steps` with the declared codes put first: a variable's codes given in `steps` replace the
// declared ones but keep their value labels, and an empty entry takes them back.
std::map<std::string, MissingCodes> with_declared_codes(std::map<std::string, MissingCodes> declared,
                                                        const std::map<std::string, MissingCodes>& given);

}  // namespace morvane::prep
