#pragma once
// The normality decision that picks parametric or rank-based tests.

#include <span>

#include "data/column.h"

namespace morvane {

// The four criteria, each true when it passes.
struct NormalityCriteria {
  bool shapiro_wilk = false;      // p > 0.05; fails when W cannot be computed
  bool anderson_darling = false;  // A^2 below the 5 % critical value; fails when undefined
  bool skewness = false;          // -1.5 < g1 < 1.5; fails when undefined
  bool kurtosis = false;          // -1.5 < g2 < 1.5 (excess); fails when undefined

  int passed() const { return shapiro_wilk + anderson_darling + skewness + kurtosis; }
  // Normal when at least 3 of the 4 criteria pass.
  bool normal() const { return passed() >= 3; }
};

// The criteria on values without missing ones.
NormalityCriteria normality_criteria(std::span<const double> values);
// The same of values already ascending.
NormalityCriteria normality_criteria_sorted(std::span<const double> sorted);

// Whether the column's present numeric values count as normally distributed. Missing and
// non-numeric cells are left out; never throws for a sample too small or constant, whose
// criteria simply fail.
bool is_normally_distributed(const Column& column);

}  // namespace morvane
