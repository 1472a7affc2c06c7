#pragma once
// The groups of a k-group test: the outcome values of each distinct grouping value, the two
// columns paired by row label.

#include <vector>

#include "data/column.h"
#include "data/value.h"

namespace morvane {

struct Groups {
  std::vector<Value> labels;                // distinct grouping values
  std::vector<std::vector<double>> values;  // the present outcome values of each label

  size_t size() const { return labels.size(); }
  size_t total_count() const;
  // True when some group holds more than one value.
  bool any_group_larger_than_one() const;
};

// Groups in order of first appearance of the grouping values in the grouping column. Rows
// with a missing grouping value are left out; missing outcome values (and rows the outcome
// column lacks) are dropped from their group, which may leave a group empty. Outcome values
// are read as numbers.
Groups collect_groups(const Column& grouping, const Column& outcome);

// The same groups with the labels in ascending order (value_less).
Groups sorted_groups(Groups groups);

// The same groups in the display order of the grouping column's categories: ascending, its
// chosen order (Column::category_order) first.
Groups display_groups(Groups groups, const Column& grouping);

}  // namespace morvane
