#pragma once
// The rows of a factorial analysis: each factor's levels and the outcome, on the rows (paired
// by label, in ascending label order) where every column has a value.

#include <cstdint>
#include <string>
#include <vector>

#include "data/column.h"
#include "stats/statistical_functions/design_matrix.h"

namespace morvane {

struct FactorData {
  struct Factor {
    std::vector<std::string> levels;  // the values as texts, in order of first appearance
    std::vector<uint32_t> codes;      // per row, a position in `levels`
    std::vector<std::string> chosen;  // the factor column's chosen order of categories, empty for none

    // The positions in `levels` in display order: ascending texts, the chosen ones first.
    std::vector<size_t> ordered_levels() const;
    // For each position in `levels`, its place in display order.
    std::vector<size_t> level_ranks() const;
  };
  std::vector<Factor> factors;
  std::vector<double> outcome;

  // The rows whose factor `f` is at level position `code`.
  std::vector<size_t> rows_at(size_t f, uint32_t code) const;
};

// Throws std::invalid_argument "{outcome name} must be a numeric variable." for a
// non-numeric outcome.
FactorData collect_factor_data(const std::vector<const Column*>& factors, const Column& outcome,
                               const std::string& outcome_name);

// Throws std::invalid_argument when no row is complete, two names are equal ("The factor
// names of the model are the same after cleaning: {name}.") or a factor holds a single level
// ("{name} has a single level; a factor needs at least two.").
void require_distinct_factors(const std::vector<std::string>& names, const FactorData& data);

// Each factor as a treatment-coded predictor (reference: its first level in display order)
// with the term label given.
std::vector<Predictor> factor_predictors(const FactorData& data, const std::vector<std::string>& labels);

}  // namespace morvane
