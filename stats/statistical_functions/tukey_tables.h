#pragma once
// The Tukey tables that follow a significant factorial ANOVA: each factor over all rows, and
// each factor within the rows at one level of another.

#include <string>
#include <vector>

#include "stats/statistical_functions/factor_data.h"
#include "stats/statistical_functions/factorial_result.h"

namespace morvane {

// run_pairwise_comparisons' "tukey" table of factor `f` over `rows` of `data`.
DataTable tukey_table(const FactorData& data, size_t f, const std::vector<size_t>& rows);

// The table of factor `f` over all rows, labelled "{name of f}".
void add_overall_table(LabelledPairwiseTables& tables, const FactorData& data, size_t f, const std::vector<std::string>& names);

// For each level L of factor `s` in order of first appearance whose rows hold more than one
// level of factor `g`: the table of `g` over those rows, labelled "{g} within {s} = {L}".
void add_within_tables(LabelledPairwiseTables& tables, const FactorData& data, size_t g, size_t s,
                       const std::vector<std::string>& names);

}  // namespace morvane
