#pragma once
// Type II analysis of variance of a fitted linear model.
//
// The sum of squares of a term is what it adds to the model of every term that does not
// contain it: SS(T) = RSS(others) - RSS(others + T), where "others" leaves out T and the
// interactions that hold T. Its degrees of freedom are the rise in rank, so a term that an
// empty design cell partly aliases counts only the columns the data can estimate, and a
// term the data cannot estimate at all has DF 0 and no F. F = (SS / DF) / (RSS / df resid)
// of the full model. At full rank this is the table of statsmodels' anova_lm(typ=2).

#include <string>
#include <vector>

#include "data/data_table.h"
#include "stats/statistical_functions/linear_model.h"

namespace morvane {

struct AnovaRow {
  std::string term;  // "C(a)", "x", "C(a):C(b)"
  double sum_sq = 0, df = 0, f_value = 0, p_value = 0;
};

struct AnovaTable {
  std::vector<AnovaRow> terms;  // in model order
  double residual_sum_sq = 0, residual_df = 0;

  // Columns "Sum Sq", "DF", "F-Value", "P-Value"; one row per term, named as a reader names
  // the effect ("supp", "supp × dose"), then "Residual" with missing F and p.
  DataTable to_table() const;
  // The row of `term`; throws std::out_of_range when the model has none.
  const AnovaRow& row(const std::string& term) const;
};

AnovaTable type2_anova(const LinearModel& model);

}  // namespace morvane
