/*
 * Splits a measured column into the values of each group of a grouping column. The grouping values
 * become integer codes, one empty group is laid out per code in the wanted order, and each pair of
 * rows then appends its measured value to its group. Rows pair by position when both columns have
 * default labels, otherwise by label.
 */
#include "plots/grouped_values.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "stats/statistical_functions/category_codes.h"
#include "stats/statistical_functions/text_format.h"

namespace morvane {

std::string group_label(const std::string& grouping_name, const Value& group) {
  return grouping_name + ": " + text::label(group);
}

std::vector<GroupValues> group_values(const Column& grouping, const std::string& grouping_name,
                                      const Column& measured, CategoryOrder order) {
  if (!measured.is_numeric())
    throw std::invalid_argument("the measured column holds no numbers");
  // Rows find their group through the grouping column's integer codes.
  const CategoryCodes codes = category_codes(grouping);
  std::vector<size_t> shown(codes.labels.size());  // codes in the groups' order
  if (order == CategoryOrder::Ascending) shown = category_order(codes.labels, grouping.category_order());
  else std::iota(shown.begin(), shown.end(), size_t{0});
  // The inverse of `shown`, from code to group index: shown {2, 0, 1} gives position {1, 2, 0}, so
  // code 2 lands in group 0.
  std::vector<size_t> position(codes.labels.size());
  std::vector<GroupValues> groups;
  for (size_t r = 0; r < shown.size(); ++r) {
    position[shown[r]] = r;
    const Value& v = codes.labels[shown[r]];
    groups.push_back({v, group_label(grouping_name, v), {}});
  }
  // A negative code belongs to no group and must be skipped before the cast to an index.
  const auto add = [&](size_t g, size_t m) {
    if (codes.codes[g] >= 0) groups[position[static_cast<size_t>(codes.codes[g])]].values.push_back(measured.number(m));
  };
  if (grouping.has_default_labels() && measured.has_default_labels()) {  // rows pair by position
    // Rows beyond the shorter column have no partner and are left out.
    for (size_t i = 0; i < std::min(grouping.size(), measured.size()); ++i) add(i, i);
  } else {
    for (const auto& [g, m] : align_by_label(grouping, measured)) add(g, m);
  }
  return groups;
}

}  // namespace morvane
