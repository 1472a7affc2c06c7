/*
 * Splits an outcome column into one vector of numbers per distinct grouping value, and reorders
 * such groups. Labels and values are parallel, so a position means the same group in both, and
 * each reordering applies one permutation to the two of them.
 */
#include "stats/statistical_functions/k_groups.h"

#include <algorithm>

#include "stats/statistical_functions/category_codes.h"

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
  // Every grouping value makes a group, also where the outcome has no value for its rows.
  CategoryCodes categories = category_codes(grouping);
  Groups groups;
  groups.labels = std::move(categories.labels);
  groups.values.resize(groups.labels.size());
  const auto take = [&](size_t g, size_t o) {
    const int32_t code = categories.codes[g];
    if (code >= 0 && !outcome.is_missing(o)) groups.values[static_cast<size_t>(code)].push_back(outcome.number(o));
  };
  // With default labels on both columns the rows pair up by position, and stopping at the shorter
  // column drops the rows without a partner.
  if (grouping.has_default_labels() && outcome.has_default_labels()) {
    for (size_t i = 0; i < std::min(grouping.size(), outcome.size()); ++i) take(i, i);
  } else {
    for (const auto& [g, o] : align_by_label(grouping, outcome)) take(g, o);
  }
  return groups;
}

Groups sorted_groups(Groups groups) {
  // The order has to be computed first, because the next statement moves the labels out.
  const std::vector<size_t> order = display_order(groups.labels, {});
  return {permuted(std::move(groups.labels), order), permuted(std::move(groups.values), order)};
}

Groups display_groups(Groups groups, const Column& grouping) {
  const std::vector<size_t> order = display_order(groups.labels, grouping.category_order());
  return {permuted(std::move(groups.labels), order), permuted(std::move(groups.values), order)};
}

}  // namespace morvane
