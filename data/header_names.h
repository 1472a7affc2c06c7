#pragma once
// Column names from header cells: a blank cell becomes "Unnamed: {position}", and a
// repeated name gets ".1", ".2", ... on its second, third, ... occurrence.

#include <string_view>
#include <vector>

#include "data/value.h"

namespace morvane {

std::vector<Value> unique_header_names(const std::vector<std::string_view>& cells);
// Workbook header cells keep their kind: a number stays a number unless it repeats.
std::vector<Value> unique_header_names(const std::vector<Value>& cells);

}  // namespace morvane
