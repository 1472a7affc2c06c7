#include "plots/grouped_values.h"

#include <map>
#include <stdexcept>

namespace morvane {

std::string group_label(const std::string& grouping_name, const Value& group) {
  return grouping_name + ": " + to_text(group);
}

std::vector<GroupValues> group_values(const Column& grouping, const std::string& grouping_name,
                                      const Column& measured, CategoryOrder order) {
  if (!measured.is_numeric())
    throw std::invalid_argument("the measured column holds no numbers");
  std::vector<GroupValues> groups;
  std::map<Value, size_t, bool (*)(const Value&, const Value&)> position(value_less);
  for (Value& v : distinct_values(grouping, order)) {
    position.emplace(v, groups.size());
    const std::string label = group_label(grouping_name, v);
    groups.push_back({std::move(v), label, {}});
  }
  for (const auto& [g, m] : align_by_label(grouping, measured)) {
    if (grouping.is_missing(g)) continue;
    groups[position.at(grouping.at(g))].values.push_back(measured.number(m));
  }
  return groups;
}

}  // namespace morvane
