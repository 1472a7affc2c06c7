/*
 * Resolves a user's choice of sheet to a zero-based index, trying names before numbers.
 */
#include "data/sheet_choice.h"

#include <algorithm>
#include <cctype>

#include "data/loader_error.h"

namespace morvane {
namespace {

// The size test comes first because std::equal reads as many bytes of b as a has.
bool same_ignoring_case(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// Accepts digits alone, at most six, so stoul can neither fail nor overflow.
std::optional<size_t> position(const std::string& text) {
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return std::stoul(text);
}

}  // namespace

size_t choose_sheet(const std::vector<std::string>& names, const std::optional<std::string>& choice) {
  if (names.empty()) throw ReadError("The workbook has no worksheet.");
  if (!choice) return 0;
  // The exact pass covers all names first, so "data" finds "data" even behind "Data". The plus
  // makes the lambda a function pointer, giving both entries one type.
  for (const auto& match : {+[](const std::string& a, const std::string& b) { return a == b; }, &same_ignoring_case})
    for (size_t i = 0; i < names.size(); ++i)
      if (match(names[i], *choice)) return i;
  // A sheet named "2" wins over the second sheet; otherwise "2" gives index 1.
  if (const auto n = position(*choice); n && *n >= 1 && *n <= names.size()) return *n - 1;
  std::string listed;
  for (const auto& name : names) listed += (listed.empty() ? "\"" : ", \"") + name + "\"";
  throw ReadError("The workbook has no sheet \"" + *choice + "\": its " + std::to_string(names.size()) +
                  (names.size() == 1 ? " sheet is " : " sheets are ") + listed + ".");
}

}  // namespace morvane
