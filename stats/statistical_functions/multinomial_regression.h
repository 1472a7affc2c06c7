#pragma once
// Multinomial logistic regression of a categorical outcome with three or more categories on
// numeric and categorical predictors, fitted by maximum likelihood, with the
// likelihood-ratio test of the model and the power of that test.

#include <string>
#include <vector>

#include "data/column.h"
#include "stats/statistical_functions/logistic_result.h"

namespace morvane {

// The log-odds of each category against the first (the reference, or baseline) ~ one term per
// predictor, in the given order: numeric predictors as they are, others as "C({name})" coded
// against their first level, categories of the outcome and predictors in
// display order (ascending, a chosen order first). Rows missing any value are left out.
// Newton's method, at most 35 steps; a fit that does not converge (perfect separation) is
// reported as it stands.
//
// The coefficient table has the columns "Category", "Predictor", "log_odds", "Odds_Ratio",
// "CI_low", "CI_high" (exponentiated 95 % Wald bounds), "P-Value", "Significant",
// "Effect_Direction": one row per coefficient and non-reference category, coefficient-major
// in model order, categories in display order, numbered 0, 1, ...; a value the fit leaves undefined
// is missing.
//
// Never throws: an outcome with fewer than three categories gives "Outcome variable must have
// at least three categories for multinomial regression.", any other failure "Multiple
// Multinomial Regression failed: {message}" (logged as an error).
CoefficientTableResult multiple_multinomial_regression(const Column& outcome, const std::string& outcome_name,
                                                       const std::vector<Column>& predictors,
                                                       const std::vector<std::string>& predictor_names);

}  // namespace morvane
