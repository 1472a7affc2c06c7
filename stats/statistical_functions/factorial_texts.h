#pragma once
// Pieces shared by the factorial ANOVAs and their texts.

#include <string>
#include <vector>

#include "stats/statistical_functions/anova_table.h"
#include "stats/statistical_functions/factorial_result.h"
#include "stats/statistical_functions/test_result.h"

namespace morvane {

inline const char* const kTukeyTitle = "Pairwise Comparisons (Tukey’s HSD):";

// Whether some row of the table, an interaction included, has p < 0.05.
inline bool any_significant(const AnovaTable& anova) {
  for (const auto& row : anova.terms)
    if (is_significant(row.p_value)) return true;
  return false;
}

// "F(2, 54) = 92.00, p < 0.001, partial η² = 0.773": the effect's F test and its partial eta
// squared, SS / (SS + residual SS).
std::string effect_statistics(const AnovaRow& row, double residual_sum_sq, double residual_df);

// The reason a full factorial model cannot test its effects: with one value in each
// combination of the factors (each level, for one factor) the model fits every value
// exactly and leaves no degrees of freedom for the error. Names as the report writes them.
std::string single_value_cells_reason(const std::vector<std::string>& factor_names, const std::string& outcome_name);

// A successful factorial ANOVA: the result text under `title` (the sums of squares' type,
// one line of effect statistics per term, the verdict, the group statistics), the report,
// the Tukey tables (empty unless something is significant) and the ANOVA table.
FactorialResult factorial_anova_result(const std::string& title, const AnovaTable& anova, GroupStatistics2 groups,
                                       LabelledPairwiseTables tables, const std::vector<std::string>& report);

}  // namespace morvane
