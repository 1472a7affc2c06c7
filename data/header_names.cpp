#include "data/header_names.h"

#include <set>
#include <string>

namespace morvane {

std::vector<Value> unique_header_names(const std::vector<Value>& cells) {
  std::vector<Value> names;
  std::set<std::string> taken;
  for (size_t i = 0; i < cells.size(); ++i) {
    Value name = cells[i];
    if (is_missing(name) || (std::holds_alternative<std::string>(name) && std::get<std::string>(name).empty()))
      name = "Unnamed: " + std::to_string(i);
    const std::string base = to_text(name);
    if (taken.count(base)) {
      std::string candidate;
      for (int k = 1;; ++k) {
        candidate = base + "." + std::to_string(k);
        if (!taken.count(candidate)) break;
      }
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
