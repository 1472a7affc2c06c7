#pragma once
// Pieces shared by the texts of the factorial ANOVAs.

#include "stats/statistical_functions/anova_table.h"
#include "stats/statistical_functions/test_result.h"

namespace morvane {

inline const char* const kTukeyTitle = "Pairwise Comparisons (Tukey’s HSD):";

// Whether some row of the table, an interaction included, has p < 0.05.
inline bool any_significant(const AnovaTable& anova) {
  for (const auto& row : anova.terms)
    if (is_significant(row.p_value)) return true;
  return false;
}

}  // namespace morvane
