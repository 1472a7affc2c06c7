#pragma once
// The rows of a factorial analysis: each factor's level texts and the outcome, on the rows
// (paired by label, in ascending label order) where every column has a value.

#include <string>
#include <vector>

#include "data/column.h"
#include "stats/statistical_functions/design_matrix.h"

namespace morvane {

struct FactorData {
  std::vector<std::vector<std::string>> levels;  // per factor, the level of each row
  std::vector<double> outcome;

  // The distinct levels of factor `f` in order of first appearance.
  std::vector<std::string> levels_in_order(size_t f) const;
  // The rows whose factor `f` is at `level`.
  std::vector<size_t> rows_at(size_t f, const std::string& level) const;
};

// Throws std::invalid_argument "{outcome name} must be a numeric variable." for a
// non-numeric outcome.
FactorData collect_factor_data(const std::vector<const Column*>& factors, const Column& outcome,
                               const std::string& outcome_name);

// Throws std::invalid_argument when no row is complete, two names are equal ("The factor names ... are the same
// after cleaning: {name}.") or a factor holds a single level ("{name} has a single level; a
// factor needs at least two.").
void require_distinct_factors(const std::vector<std::string>& names, const FactorData& data);

// Each factor as a treatment-coded predictor (reference: its first level in ascending order)
// with the term label given.
std::vector<Predictor> factor_predictors(const FactorData& data, const std::vector<std::string>& labels);

}  // namespace morvane
