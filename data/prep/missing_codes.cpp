/*
 * Reads, writes, merges and applies the codes that stand for a missing answer. parse_missing_codes
 * and missing_codes_text convert between the typed form and MissingCodes. declared_missing_codes
 * keys a file's own codes by variable name and with_declared_codes lays the given ones over them;
 * apply_missing_codes then takes the codes of one variable. It compares numeric cells as numbers
 * and plain texts exactly, while texts that show value labels go through LabelledCodes, which
 * turns a label back into its values first.
 */
#include "data/prep/missing_codes.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <unordered_map>

#include "data/name_cleaner.h"

#include "data/prep/number_text.h"
#include "data/prep/prep_error.h"

namespace morvane::prep {
namespace {

std::string number_text(double x) { return fmt::format("{}", x); }

// The open ends of SPSS's LO THRU x and x THRU HI. Ranges keep them as the largest finite
// numbers, which every cell lies within and which older projects stored written out.
constexpr double kLowest = std::numeric_limits<double>::lowest();
constexpr double kHighest = std::numeric_limits<double>::max();

// Only `text` is folded to upper case, so `word` must be given in capitals.
bool is_word(std::string_view text, std::string_view word) {
  return text.size() == word.size() && std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
           return std::toupper(static_cast<unsigned char>(a)) == b;
         });
}

// One end of a range: a number, or the open end SPSS spells LO (LOWEST) or HI (HIGHEST).
std::optional<double> range_end(std::string_view text, bool low) {
  text = trimmed(text);
  // Each open end is accepted on its own side only: "HI..5" falls through to number_of_text, gives
  // nothing and is refused by the caller.
  if (low ? is_word(text, "LO") || is_word(text, "LOWEST") : is_word(text, "HI") || is_word(text, "HIGHEST"))
    return low ? kLowest : kHighest;
  return number_of_text(text);
}

std::string low_text(double x) { return x <= kLowest ? "LO" : number_text(x); }
std::string high_text(double x) { return x >= kHighest ? "HI" : number_text(x); }

}  // namespace

// "-99, 990..999, n/a" gives the values "-99" and "n/a" and the range 990 to 999. Values stay text
// here, because whether they must be numbers depends on the column they are applied to.
MissingCodes parse_missing_codes(std::string_view text) {
  MissingCodes codes;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    const std::string part(trimmed(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
    // This also catches an empty text as a whole and a trailing comma, after which `start` equals
    // the length and the last part is empty.
    if (part.empty()) throw PrepError(fmt::format("\"{}\" holds an empty missing-value code.", text));
    // The first ".." splits the part, so single decimal points survive: "1.5..2" becomes 1.5 and
    // 2. Equal ends are allowed and make a range of one number.
    if (const size_t dots = part.find(".."); dots != std::string::npos) {
      const auto low = range_end(std::string_view(part).substr(0, dots), true);
      const auto high = range_end(std::string_view(part).substr(dots + 2), false);
      if (!low || !high || *low > *high)
        throw PrepError(fmt::format("The range \"{}\" needs two numbers, the lower first, like 990..999; "
                                    "LO..-90 and 90..HI leave one end open.", part));
      codes.ranges.emplace_back(*low, *high);
    } else {
      codes.values.push_back(part);
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return codes;
}

// Values come before ranges whatever order they were typed in: "990..999,-99" is written back as
// "-99,990..999".
std::string missing_codes_text(const MissingCodes& codes) {
  std::string out;
  for (const auto& v : codes.values) out += (out.empty() ? "" : ",") + v;
  for (const auto& [low, high] : codes.ranges) out += (out.empty() ? "" : ",") + low_text(low) + ".." + high_text(high);
  return out;
}

namespace {

// Which texts of a labelled column are coded: a text reads as the values whose label it is,
// or else as itself; a reading is coded when it is a code, equals a numeric code as a number
// or lies in a range.
class LabelledCodes {
 public:
  // Holds a reference to `codes`, which must outlive this object. Codes that are not numbers are
  // left out of numbers_ and can match only literally. Several values may share one label, hence a
  // list per label.
  explicit LabelledCodes(const MissingCodes& codes) : codes_(codes) {
    for (const auto& v : codes.values)
      if (const auto x = number_of_text(v)) numbers_.push_back(*x);
    for (const auto& [value, label] : codes.labels) values_of_label_[label].push_back(value);
  }

  // The verdict depends on the text alone, so it is remembered and each distinct text is worked
  // out once, however many cells show it.
  bool coded(std::string_view text) {
    const std::string key(text);
    if (const auto known = verdicts_.find(key); known != verdicts_.end()) return known->second;
    bool verdict = false;
    if (const auto values = values_of_label_.find(key); values != values_of_label_.end()) {
      // One coded value is enough: if 8 and 9 are both labelled "Refused" and only 9 is a code,
      // every "Refused" cell counts as missing.
      for (const auto& value : values->second) verdict = verdict || reading_coded(value);
      verdict = verdict || literal(text);  // a label typed as a code
    } else {
      verdict = reading_coded(text);
    }
    verdicts_.emplace(key, verdict);
    return verdict;
  }

 private:
  bool literal(std::string_view text) const {
    return std::find(codes_.values.begin(), codes_.values.end(), text) != codes_.values.end();
  }
  // The literal test comes first so that text codes match; the numeric test then lets the code 9
  // meet a reading written "9.0".
  bool reading_coded(std::string_view reading) const {
    if (literal(reading)) return true;
    const auto x = number_of_text(reading);
    if (!x) return false;
    if (std::find(numbers_.begin(), numbers_.end(), *x) != numbers_.end()) return true;
    return std::any_of(codes_.ranges.begin(), codes_.ranges.end(),
                       [&](const auto& r) { return *x >= r.first && *x <= r.second; });
  }

  const MissingCodes& codes_;
  std::vector<double> numbers_;
  std::map<std::string, std::vector<std::string>, std::less<>> values_of_label_;
  std::unordered_map<std::string, bool> verdicts_;
};

}  // namespace

// The column's kind decides which codes are acceptable, and the codes are checked before any cell
// is looked at, so a wrong code throws even when no cell would match it. A column of dates is
// refused even with no codes at all.
Column apply_missing_codes(const Column& column, const MissingCodes& codes, std::string_view name) {
  const bool numeric = column.is_numeric();
  if (!numeric && column.kind() != ValueKind::Text)
    throw PrepError(fmt::format("{} holds dates; missing-value codes apply to numbers and texts.", name));
  const bool labelled = !numeric && !codes.labels.empty();
  if (!numeric && !labelled && !codes.ranges.empty())
    throw PrepError(fmt::format("{} holds texts; a range of missing-value codes needs numbers.", name));
  std::vector<double> coded_numbers;
  for (const auto& v : codes.values) {
    if (!numeric) continue;
    const auto x = number_of_text(v);
    if (!x) throw PrepError(fmt::format("{} holds numbers; the missing-value code \"{}\" is not a number.", name, v));
    coded_numbers.push_back(*x);
  }
  std::optional<LabelledCodes> by_label;
  if (labelled) by_label.emplace(codes);
  auto coded = [&](size_t i) {
    // Cells already missing have no value to compare, and skipping them keeps `changed` false when
    // nothing new is coded.
    if (column.is_missing(i)) return false;
    if (labelled) return by_label->coded(column.text(i));
    if (!numeric) {
      const std::string_view text = column.text(i);
      for (const auto& v : codes.values)
        if (text == v) return true;
      return false;
    }
    const double x = column.number(i);
    for (double c : coded_numbers)
      if (x == c) return true;
    for (const auto& [low, high] : codes.ranges)
      if (x >= low && x <= high) return true;
    return false;
  };
  std::vector<Value> values = column.values();
  bool changed = false;
  for (size_t i = 0; i < values.size(); ++i) {
    if (!coded(i)) continue;
    values[i] = Missing{};
    changed = true;
  }
  if (!changed) return column;
  // The kind is passed on explicitly, so the column keeps it even when every cell has become
  // missing. The row labels are then taken over from the source, since later steps look cells up
  // by label.
  Column out = Column::from_values(values, column.kind());
  out.adopt_labels(column);
  return out;
}

namespace {

// What parse_dataframe makes of a column: no variable when no value is present (an infinite
// number counts as missing there), else one whose name the shared cleaner makes unique.
bool makes_variable(const Column& column) {
  // A column of no rows ends here too, as 0 equals 0.
  if (column.missing_count() == column.size()) return false;
  if (column.kind() != ValueKind::Float) return true;
  return std::any_of(column.float_data().begin(), column.float_data().end(), [](double x) { return std::isfinite(x); });
}

// The result is parallel to table.columns, with an empty name where a column makes no variable.
// Repeated names are numbered from 2: three columns cleaned to "age" become "age", "age_2" and
// "age_3".
std::vector<std::string> variable_names(const Table& table) {
  std::vector<std::string> names(table.columns.size());
  std::set<std::string> used;
  for (size_t k = 0; k < table.columns.size(); ++k) {
    if (!makes_variable(table.columns[k].column)) continue;
    const std::string base = clean_name_text(to_text(table.columns[k].name));
    std::string name = base;
    // Counting goes on past names already in use, so a column really called "age_2" is not
    // overwritten by a numbered "age".
    for (int n = 2; used.count(name); ++n) name = base + "_" + std::to_string(n);
    used.insert(name);
    names[k] = std::move(name);
  }
  return names;
}

}  // namespace

std::map<std::string, MissingCodes> declared_missing_codes(const Table& table) {
  std::map<std::string, MissingCodes> out;
  if (table.declared_missing.empty()) return out;
  const auto names = variable_names(table);
  for (const auto& declared : table.declared_missing) {
    // Codes the reader applied, column indexes beyond the table and columns without a variable are
    // passed over.
    if (declared.applied || declared.column >= names.size() || names[declared.column].empty()) continue;
    out[names[declared.column]] = MissingCodes{declared.values, declared.ranges, declared.labels};
  }
  return out;
}

// With 9 and its labels declared, a given entry of 8 yields the code 8 with the declared labels.
// Values and ranges are replaced together, not merged: a given value also drops a declared range.
std::map<std::string, MissingCodes> with_declared_codes(std::map<std::string, MissingCodes> declared,
                                                        const std::map<std::string, MissingCodes>& given) {
  for (const auto& [name, codes] : given) {
    // empty() ignores labels, so an entry that holds nothing but labels also takes the declared
    // codes back.
    if (codes.empty()) {
      declared.erase(name);
      continue;
    }
    MissingCodes& entry = declared[name];
    // The declared labels must be moved out before the assignment below overwrites the entry. For
    // a name without declared codes, operator[] has just made an empty entry, so there are none to
    // keep.
    auto labels = codes.labels.empty() ? std::move(entry.labels) : codes.labels;
    entry = codes;
    entry.labels = std::move(labels);
  }
  return declared;
}

// Variables whose entry is empty are skipped, and the line is left out altogether if that leaves
// nothing.
std::optional<std::string> missing_codes_line(const std::map<std::string, MissingCodes>& codes) {
  std::string text;
  for (const auto& [name, c] : codes)
    if (!c.empty()) text += (text.empty() ? "" : "; ") + name + " = " + missing_codes_text(c);
  if (text.empty()) return std::nullopt;
  return "Missing-value codes: " + text;
}

}  // namespace morvane::prep
