/*
 * Gathers the complete rows of a factorial model, checks that they can be modelled and turns the
 * factors into coded predictors. The three free functions are meant to run in that order, handing
 * on one FactorData whose level lists and outcome share the same row positions.
 */
#include "stats/statistical_functions/factor_data.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "stats/statistical_functions/complete_rows.h"

namespace morvane {

std::vector<std::string> FactorData::levels_in_order(size_t f) const {
  std::vector<std::string> out;
  // The set only answers whether a level was seen; the vector keeps the order of appearance.
  std::set<std::string> seen;
  for (const auto& level : levels.at(f))
    if (seen.insert(level).second) out.push_back(level);
  return out;
}

std::vector<size_t> FactorData::rows_at(size_t f, const std::string& level) const {
  std::vector<size_t> out;
  for (size_t r = 0; r < levels.at(f).size(); ++r)
    if (levels[f][r] == level) out.push_back(r);
  return out;
}

FactorData collect_factor_data(const std::vector<const Column*>& factors, const Column& outcome,
                               const std::string& outcome_name) {
  if (!outcome.is_numeric()) throw std::invalid_argument(outcome_name + " must be a numeric variable.");
  std::vector<const Column*> columns = factors;
  // The outcome goes last, so its position in the row selection is factors.size(), while factor f
  // keeps position f. The reads below rely on this.
  columns.push_back(&outcome);
  const CompleteRows rows = complete_rows(columns);
  FactorData out;
  for (size_t f = 0; f < factors.size(); ++f) out.levels.push_back(rows.texts(*factors[f], f));
  out.outcome = rows.numbers(outcome, factors.size());
  return out;
}

void require_distinct_factors(const std::vector<std::string>& names, const FactorData& data) {
  // Comes first because an empty level list would otherwise be reported as a factor with a single
  // level.
  if (data.outcome.empty()) throw std::invalid_argument("No row holds a value in every column of the model.");
  for (size_t i = 0; i < names.size(); ++i) {
    for (size_t j = i + 1; j < names.size(); ++j)
      if (names[i] == names[j])
        throw std::invalid_argument("The factor names of the model are the same after cleaning: " + names[i] + ".");
    const auto& levels = data.levels.at(i);
    // Looks for the first two neighbours that differ; finding none means all rows share one level.
    // For a, a, b it stops at the second a.
    if (std::adjacent_find(levels.begin(), levels.end(), std::not_equal_to<>()) == levels.end())
      throw std::invalid_argument(names[i] + " has a single level; a factor needs at least two.");
  }
}

std::vector<Predictor> factor_predictors(const FactorData& data, const std::vector<std::string>& labels) {
  std::vector<Predictor> out;
  // Leaves the reference out, so the first sorted level is taken. There must be a label for each
  // factor, or at() throws.
  for (size_t f = 0; f < data.levels.size(); ++f) out.push_back(categorical_predictor(labels.at(f), data.levels[f]));
  return out;
}

}  // namespace morvane
