#pragma once
// One variable as the descriptives document shows it.

#include <string>
#include <vector>

#include "analysis/statvar.h"
#include "plots/figure.h"

namespace morvane {

struct DescriptiveEntry {
  std::string entry_name;
  std::string label;  // the variable label, shown under the name; empty when none
  std::vector<StatsLabel> stats_labels;
  const Figure* desc_figure = nullptr;  // absent when null; the variable owns it
};

// The records of the given variables, in order: name, label, summary rows and figure.
std::vector<DescriptiveEntry> descriptive_entries(const std::vector<StatvarPtr>& variables);

}  // namespace morvane
