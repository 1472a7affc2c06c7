/*
 * Turns the raw columns of a factorial model into integer codes over the rows complete in every
 * column. collect_factor_data builds the data, require_distinct_factors checks that a model can be
 * fitted to it, and factor_predictors makes the model terms from it. Codes follow the order of
 * first appearance; a chosen order of categories is kept beside them and changes only what
 * ordered_levels and level_ranks return.
 */
#include "stats/statistical_functions/factor_data.h"

#include <stdexcept>
#include <unordered_map>

#include "stats/statistical_functions/category_codes.h"
#include "stats/statistical_functions/complete_rows.h"

namespace morvane {

std::vector<size_t> FactorData::rows_at(size_t f, uint32_t code) const {
  std::vector<size_t> out;
  const auto& codes = factors.at(f).codes;
  for (size_t r = 0; r < codes.size(); ++r)
    if (codes[r] == code) out.push_back(r);
  return out;
}

std::vector<size_t> FactorData::Factor::ordered_levels() const { return display_order(levels, chosen); }

std::vector<size_t> FactorData::Factor::level_ranks() const { return places_in(ordered_levels()); }

namespace {

FactorData::Factor code_levels(std::vector<std::string> texts) {
  FactorData::Factor out;
  std::unordered_map<std::string, uint32_t> position;
  out.codes.reserve(texts.size());
  for (auto& t : texts) {
    // The next free code is the number of levels so far, and a text seen before keeps its first
    // code: the texts b, a, b give the levels {b, a} and the codes 0, 1, 0.
    const auto [it, added] = position.try_emplace(std::move(t), static_cast<uint32_t>(out.levels.size()));
    if (added) out.levels.push_back(it->first);
    out.codes.push_back(it->second);
  }
  return out;
}

}  // namespace

FactorData collect_factor_data(const std::vector<const Column*>& factors, const Column& outcome,
                               const std::string& outcome_name) {
  if (!outcome.is_numeric()) throw std::invalid_argument(outcome_name + " must be a numeric variable.");
  std::vector<const Column*> columns = factors;
  // The outcome goes last, so that factor f stays at column index f and the outcome is at
  // factors.size(), the indexes used to read the columns below.
  columns.push_back(&outcome);
  const CompleteRows rows = complete_rows(columns);
  FactorData out;
  for (size_t f = 0; f < factors.size(); ++f) {
    out.factors.push_back(code_levels(rows.texts(*factors[f], f)));
    out.factors.back().chosen = factors[f]->category_order();
  }
  out.outcome = rows.numbers(outcome, factors.size());
  return out;
}

void require_distinct_factors(const std::vector<std::string>& names, const FactorData& data) {
  // Checked first: without rows each factor has no levels and would be reported as having a single
  // one.
  if (data.outcome.empty()) throw std::invalid_argument("No row holds a value in every column of the model.");
  for (size_t i = 0; i < names.size(); ++i) {
    for (size_t j = i + 1; j < names.size(); ++j)
      if (names[i] == names[j])
        throw std::invalid_argument("The factor names of the model are the same after cleaning: " + names[i] + ".");
    if (data.factors.at(i).levels.size() < 2)
      throw std::invalid_argument(names[i] + " has a single level; a factor needs at least two.");
  }
}

std::vector<Predictor> factor_predictors(const FactorData& data, const std::vector<std::string>& labels) {
  std::vector<Predictor> out;
  for (size_t f = 0; f < data.factors.size(); ++f)
    out.push_back(categorical_predictor(labels.at(f), data.factors[f].levels, data.factors[f].codes, std::nullopt,
                                        data.factors[f].chosen));
  return out;
}

}  // namespace morvane
