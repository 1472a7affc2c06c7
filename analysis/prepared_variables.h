#pragma once
// The variables of a table after the user's preparation (missing-value codes, computed and
// recoded variables, the filter, the case weight), and the lines that say what was done, which
// every analysis, card and document of them carries.

#include <optional>
#include <string>
#include <vector>

#include "analysis/statanalysis.h"
#include "analysis/workers.h"
#include "data/prep/preparation.h"
#include "data/table.h"

namespace morvane {

struct PreparedVariables {
  DescribedVariables described;  // not yet described
  std::vector<std::string> lines;  // the filter and weight lines; empty without either
  // Without a weight: the one-line suggestion to weight by a count column, when the table
  // looks like a table of counts.
  std::optional<std::string> weight_suggestion;
};

// The table's variables with `steps` applied to them. Throws prep::PrepError naming the step
// and place of a fault.
PreparedVariables prepare_variables(Table table, const prep::Preparation& steps);

// The same steps on variables already made (the column names are the variables' names). The
// given variables are left as they were; the result holds new ones, or the same ones when
// there is no step.
PreparedVariables prepare_variables(const std::vector<StatvarPtr>& variables, const prep::Preparation& steps);

// Why `test` cannot run on cases weighted as `steps` say, or nothing when it can. Every test
// counts a weighted row as that many cases, except the predictor search: its folds would put
// copies of one row in both the training and the test part, and flatter its scores.
std::optional<std::string> weighted_test_refusal(const std::string& test, const prep::Preparation& steps);

// Appends the lines to the analysis's result and report texts, one line each.
void add_preparation_lines(StatAnalysis& analysis, const std::vector<std::string>& lines);
void add_preparation_lines(std::string& text, const std::vector<std::string>& lines);

}  // namespace morvane
