#pragma once
// The order of value_less as a comparator, for maps keyed by group labels and categories.

#include "data/value.h"

namespace morvane {

struct ValueOrder {
  bool operator()(const Value& a, const Value& b) const { return value_less(a, b); }
};

}  // namespace morvane
