#pragma once
// The work of the desktop program's two workers, without windows: describing every
// variable, then testing every usable pair.

#include <string>
#include <vector>

#include "cli/command.h"
#include "data/statvar.h"
#include "data/table.h"
#include "stats/statanalysis/statanalysis.h"

namespace morvane::cli {

// The descriptives worker's figure height for the window given by --window-height and
// --top-bar-height (a desktop window on a 1920 x 1080 screen by default).
double window_figure_height(const Args& args);
// The quick-statistics figure width: --width, or the window width x 5 / 9 - 30.
double quick_width(const Args& args);

struct DescribedVariables {
  std::vector<StatvarPtr> variables;
  std::vector<std::string> problems;  // "Variable {column}: {failure}"
  std::vector<std::string> failed;    // variables without descriptives
};

DescribedVariables describe_variables(const Table& table, double figure_height);

struct QuickStatistics {
  std::vector<StatAnalysisPtr> analyses;  // the successful ones, in pair order
  std::vector<std::string> failed;        // "Statistics for ({a}, {b}) - {result text}"
};

// Every pair i < j whose variables are neither label nor datetime, in the desktop order;
// independent pairs run on all cores, results keep that order.
QuickStatistics quick_statistics(const DescribedVariables& described, double width);

}  // namespace morvane::cli
