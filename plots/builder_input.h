#pragma once
// Checks on what the builders are given, so bad input fails with a message naming the
// variable and the problem instead of drawing nonsense.

#include <string>
#include <vector>

#include "data/column.h"

namespace morvane {

// The present values of a numeric column, in row order. Throws when the column holds no
// numbers or has no present value.
std::vector<double> present_numeric(const Column& column, const std::string& name);

}  // namespace morvane
