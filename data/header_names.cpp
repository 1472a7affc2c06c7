/*
 * Turns header cells into distinct column names in one pass from left to right. A blank cell is
 * first named after its zero-based position, and that name then goes through the same check for
 * repeats as the others. The text overload only converts its cells and hands them on.
 */
#include "data/header_names.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace morvane {

std::vector<Value> unique_header_names(const std::vector<Value>& cells) {
  std::vector<Value> names;
  std::unordered_set<std::string> taken;
  // The next suffix to try for each repeated name: every name costs constant time on average
  // however often it repeats.
  std::unordered_map<std::string, size_t> next_suffix;
  for (size_t i = 0; i < cells.size(); ++i) {
    Value name = cells[i];
    if (is_missing(name) || (std::holds_alternative<std::string>(name) && std::get<std::string>(name).empty()))
      name = "Unnamed: " + std::to_string(i);
    const std::string base = to_text(name);
    // For the cells a, a, a.1 the second becomes a.1, so the third finds its own name taken and
    // becomes a.1.1.
    if (taken.count(base)) {
      size_t& k = next_suffix.try_emplace(base, 1).first->second;
      std::string candidate = base + "." + std::to_string(k);
      while (taken.count(candidate)) candidate = base + "." + std::to_string(++k);
      ++k;
      name = candidate;
    }
    taken.insert(to_text(name));
    names.push_back(std::move(name));
  }
  return names;
}

std::vector<Value> unique_header_names(const std::vector<std::string_view>& cells) {
  std::vector<Value> values;
  values.reserve(cells.size());
  for (auto cell : cells) values.emplace_back(std::string(cell));
  return unique_header_names(values);
}

}  // namespace morvane
