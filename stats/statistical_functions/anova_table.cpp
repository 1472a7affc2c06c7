/*
 * Compares pairs of nested fits on column subsets of one design matrix and turns the drop in
 * residual sum of squares into an F test per term. The error variance comes from the fitted model
 * itself, so the subset fits supply only the numerators. The resulting rows keep model order, and
 * the table can be rendered for display or searched by raw term name.
 */
#include "stats/statistical_functions/anova_table.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "stats/statistical_functions/distributions.h"
#include "stats/statistical_functions/model_names.h"

namespace morvane {

DataTable AnovaTable::to_table() const {
  DataTable table;
  table.columns = {"Sum Sq", "DF", "F-Value", "P-Value"};
  for (const auto& r : terms) table.add_row(effect_name(r.term), {r.sum_sq, r.df, r.f_value, r.p_value});
  table.add_row(std::string("Residual"), {residual_sum_sq, residual_df, Missing{}, Missing{}});
  return table;
}

const AnovaRow& AnovaTable::row(const std::string& term) const {
  for (const auto& r : terms)
    if (r.term == term) return r;
  throw std::out_of_range("The ANOVA table has no term " + term + ".");
}

AnovaTable type2_anova(const LinearModel& model) {
  const DesignMatrix& design = model.design();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Without residual degrees of freedom this is NaN, which carries through the division into the F
  // values.
  const double residual_ms = model.df_resid() > 0 ? model.rss() / model.df_resid() : nan;

  AnovaTable out;
  out.residual_sum_sq = model.rss();
  out.residual_df = model.df_resid();
  for (size_t t = 0; t < design.term_count(); ++t) {
    std::vector<size_t> others;
    for (size_t o = 0; o < design.term_count(); ++o)
      if (o != t && !design.contains(o, t)) others.push_back(o);
    const ResidualFit without = residual_fit(design.matrix(), design.column_positions(others), model.outcome());
    // Extending the same list makes the second fit the first plus exactly this term, so the
    // differences in RSS and rank belong to it alone.
    others.push_back(t);
    const ResidualFit with = residual_fit(design.matrix(), design.column_positions(others), model.outcome());

    // Rounding can leave the larger model with a slightly higher RSS, hence the floor at zero. F
    // and p start as NaN and stay so for a term that adds no rank.
    AnovaRow row{design.term_name(t), std::max(0.0, without.rss - with.rss),
                 static_cast<double>(with.rank - without.rank), nan, nan};
    if (row.df > 0) {
      row.f_value = row.sum_sq / row.df / residual_ms;
      row.p_value = dist::f_sf(row.f_value, row.df, model.df_resid());
    }
    out.terms.push_back(std::move(row));
  }
  return out;
}

}  // namespace morvane
