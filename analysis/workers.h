#pragma once
// The long computations of the desktop program, shared with the command line: describing
// every variable, testing every usable pair, and running a chosen test over prepared
// analyses. Each posts one token per step to the control's progress queue, stops taking
// steps when a stop is requested (returning what it finished, flagged `stopped`), runs
// independent steps on a pool of threads and keeps the steps' order in what it returns.
// None of them throws for a failing variable or analysis: failures are collected.

#include <functional>
#include <string>
#include <vector>

#include "analysis/progress.h"
#include "analysis/statanalysis.h"
#include "analysis/statvar.h"
#include "data/table.h"

namespace morvane {

struct DescribedVariables {
  std::vector<StatvarPtr> variables;
  std::vector<std::string> problems;  // "Variable {column}: {failure}"
  std::vector<std::string> failed;    // variables without descriptives
  bool stopped = false;
};

// The table's columns as variables, not yet described, and the columns that gave none.
DescribedVariables variables_of(const Table& table);
// The same, freeing the table's columns as their variables are made.
DescribedVariables variables_of(Table&& table);

// Turns the table's columns into variables, then classifies, describes and draws each (one
// token per variable). `figure_height` is the descriptive figure's height in pixels.
DescribedVariables describe_variables(const Table& table, double figure_height, const WorkerControl& control = {});

// Called with each described variable (also one without descriptives), in list order, while
// the worker still runs.
using VariableDelivery = std::function<void(const StatvarPtr&)>;

// Describes and draws the given variables in place (one token per variable); the names of
// those without descriptives. Sets `stopped` when a stop cut the run short.
std::vector<std::string> describe_each(const std::vector<StatvarPtr>& variables, double figure_height,
                                       const WorkerControl& control, bool* stopped = nullptr,
                                       const VariableDelivery& deliver = {});

// "Statistics for ({first}, {second}) - {result text}": how a run lists a pair whose test
// failed or did not apply.
std::string pair_failure_line(const std::string& first, const std::string& second, const std::string& result_text);

// Called with each successful analysis, in result order, while the worker still runs.
using AnalysisDelivery = std::function<void(const StatAnalysisPtr&)>;

struct AnalysisRun {
  std::vector<StatAnalysisPtr> analyses;  // the successful ones, in step order
  std::vector<std::string> failed;        // "Statistics for ({a}, {b}) - {result text}"
  bool stopped = false;
};

// Every pair i < j of variables of which neither is a label or a datetime variable, in
// that order (one token per pair); each pair chooses and runs its own test. When the run
// ends, the successful analyses get their q-values (false_discovery.h), unless `deliver`
// handed them out as they came: another thread may be reading them then, so that caller
// assigns the q-values itself once the run has ended (`assign_q_values`).
AnalysisRun quick_statistics(const std::vector<StatvarPtr>& variables, double width, const WorkerControl& control = {},
                             const AnalysisDelivery& deliver = {});

// Every combination taking one element from each non-empty list, the first list varying
// slowest: the item sequences of a chosen test's analyses.
std::vector<std::vector<AnalysisItem>> test_combinations(const std::vector<std::vector<AnalysisItem>>& lists);

// Runs `test` on every combination of the lists (one token per combination, posted as it
// starts); a combination whose first two items are variables of the same name is skipped.
AnalysisRun run_chosen_tests(const std::string& test, const std::vector<std::vector<AnalysisItem>>& lists,
                             double width, double aspect_ratio, const WorkerControl& control = {},
                             const AnalysisDelivery& deliver = {});

}  // namespace morvane
