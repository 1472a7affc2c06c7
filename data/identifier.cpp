/*
 * Recognises columns that only label the rows. identifier_reason() first compares the values with
 * the row labels, whatever the column is called; failing that, it asks for both an identifier name
 * and values that never repeat.
 */
#include "data/identifier.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "data/classify.h"

namespace morvane {

namespace {

constexpr size_t kFewestRows = 3;

bool lower(char c) { return std::islower(static_cast<unsigned char>(c)) != 0; }

bool same_letters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool ends_with_letters(std::string_view name, std::string_view end) {
  return name.size() > end.size() && same_letters(name.substr(name.size() - end.size()), end);
}

// Values 0..n-1 or 1..n at the rows' positions in the file.
bool holds_row_numbers(const Column& column) {
  if (column.kind() != ValueKind::Integer || column.size() < kFewestRows || column.missing_count() > 0) return false;
  // The first row fixes the offset for all later ones: value 1 at label 0 gives 1, while 1937
  // gives 1937 and is refused. Labels 0, 2, 5 with values 1, 3, 6 still match.
  const double offset = column.number(0) - static_cast<double>(column.label(0));
  if (offset != 0 && offset != 1) return false;
  for (size_t i = 1; i < column.size(); ++i)
    if (column.number(i) != static_cast<double>(column.label(i)) + offset) return false;
  return true;
}

bool all_different(const Column& column) {
  const size_t present = column.size() - column.missing_count();
  return present >= kFewestRows && distinct_count(column) == present;
}

}  // namespace

bool is_identifier_name(std::string_view name) {
  static constexpr std::array<std::string_view, 7> kNames{"id", "rownames", "index", "row", "case", "record", "key"};
  for (std::string_view n : kNames)
    if (same_letters(name, n)) return true;
  if (ends_with_letters(name, "_id")) return true;
  // camelCase: "patientId", "subjectID"
  const size_t n = name.size();
  // The length check keeps n - 3 in range. "patientId" passes on t, I, d; "GRID" fails because R
  // is not lower-case.
  return n > 2 && lower(name[n - 3]) && name[n - 2] == 'I' && (name[n - 1] == 'd' || name[n - 1] == 'D');
}

std::optional<std::string> identifier_reason(std::string_view name, const Column& column) {
  if (holds_row_numbers(column)) return "Identifier: the values are the row numbers";
  // The name goes first, which spares other columns the distinct count.
  if (is_identifier_name(name) && all_different(column)) return "Identifier: every value is different";
  return std::nullopt;
}

}  // namespace morvane
