#pragma once
// Variables as JSON: name, variable label (null when none), type, descriptives, summary rows and fig_type.

#include <nlohmann/json.hpp>

#include "analysis/statvar.h"

namespace morvane::cli {

nlohmann::ordered_json variable_json(const Statvar& variable);

}  // namespace morvane::cli
