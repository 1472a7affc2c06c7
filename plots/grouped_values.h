#pragma once
// The measured values of each group of a grouping column, rows paired by row label.

#include <string>
#include <vector>

#include "data/column.h"
#include "plots/categories.h"

namespace morvane {

// "{grouping name}: {group value's text form}".
std::string group_label(const std::string& grouping_name, const Value& group);

struct GroupValues {
  Value group;
  std::string label;
  std::vector<double> values;  // NaN where the measured value is missing
};

// One entry per distinct present grouping value, in the given order; rows whose grouping
// value is missing belong to no group. Throws when the measured column is not numeric.
std::vector<GroupValues> group_values(const Column& grouping, const std::string& grouping_name,
                                      const Column& measured, CategoryOrder order);

}  // namespace morvane
