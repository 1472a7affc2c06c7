#pragma once
// Numbers and cells as figure description values. JSON has no NaN, so a missing number is
// written as null, which the figure format reads as a gap.

#include <vector>

#include "data/value.h"
#include "plots/figure.h"

namespace morvane {

Figure number_or_null(double x);
Figure numbers_json(const std::vector<double>& xs);

// x rounded to `decimals` places from its exact binary value, as text output rounds it.
double round_to(double x, int decimals);

// A table cell as a per-point text: whole numbers stay whole, other numbers are rounded
// to two decimals, missing cells are null.
Figure rounded_cell(const Value& cell);

}  // namespace morvane
