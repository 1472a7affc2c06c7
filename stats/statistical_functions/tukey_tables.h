#pragma once
// The Tukey tables that follow a significant factorial ANOVA: each factor over all rows, and
// each factor within the rows at one level of another. Every table is studentized by the
// fitted model's residual mean square on its residual degrees of freedom, so that it agrees
// with the ANOVA table above it (as R's TukeyHSD(aov(y ~ a * b)) and emmeans' pairs).

#include <string>
#include <vector>

#include "stats/statistical_functions/factor_data.h"
#include "stats/statistical_functions/factorial_result.h"

namespace morvane {

// The error term of the fitted model.
struct ModelError {
  double mean_square, df;
};

// Tukey's HSD of the levels of factor `f` present in `rows` of `data`, levels in display
// order (ascending texts, chosen ones first), each level's mean over those rows: "Group1", "Group2", "Mean Diff." (Group2 -
// Group1), "P-Value", "Lower CI", "Upper CI", rounded to 4 decimals.
DataTable tukey_table(const FactorData& data, size_t f, const std::vector<size_t>& rows, const ModelError& error);

// The table of factor `f` over all rows, labelled "{name of f}".
void add_overall_table(LabelledPairwiseTables& tables, const FactorData& data, size_t f, const std::vector<std::string>& names,
                       const ModelError& error);

// For each level L of factor `s` in order of first appearance (a chosen order first) whose rows hold more than one
// level of factor `g`: the table of `g` over those rows, labelled "{g} within {s} = {L}".
void add_within_tables(LabelledPairwiseTables& tables, const FactorData& data, size_t g, size_t s,
                       const std::vector<std::string>& names, const ModelError& error);

}  // namespace morvane
