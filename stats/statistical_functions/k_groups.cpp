#include "stats/statistical_functions/k_groups.h"

#include <algorithm>
#include <map>
#include <numeric>

#include "stats/statistical_functions/value_order.h"

namespace morvane {

size_t Groups::total_count() const {
  size_t n = 0;
  for (const auto& g : values) n += g.size();
  return n;
}

bool Groups::any_group_larger_than_one() const {
  return std::any_of(values.begin(), values.end(), [](const auto& g) { return g.size() > 1; });
}

Groups collect_groups(const Column& grouping, const Column& outcome) {
  Groups groups;
  std::map<Value, size_t, ValueOrder> position;
  // Every grouping value makes a group, also where the outcome has no value for its rows.
  for (size_t g = 0; g < grouping.size(); ++g) {
    if (grouping.is_missing(g)) continue;
    if (position.try_emplace(grouping.at(g), groups.labels.size()).second) {
      groups.labels.push_back(grouping.at(g));
      groups.values.emplace_back();
    }
  }
  for (const auto& [g, o] : align_by_label(grouping, outcome))
    if (!grouping.is_missing(g) && !outcome.is_missing(o))
      groups.values[position.at(grouping.at(g))].push_back(outcome.number(o));
  return groups;
}

Groups sorted_groups(Groups groups) {
  std::vector<size_t> order(groups.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return value_less(groups.labels[a], groups.labels[b]); });
  Groups out;
  for (size_t i : order) {
    out.labels.push_back(std::move(groups.labels[i]));
    out.values.push_back(std::move(groups.values[i]));
  }
  return out;
}

}  // namespace morvane
