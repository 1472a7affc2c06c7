#pragma once
// Multiple logistic regression of a binary outcome on numeric and categorical predictors,
// fitted by maximum likelihood, with the likelihood-ratio test of the model and the power of
// that test.

#include <string>
#include <vector>

#include "data/column.h"
#include "stats/statistical_functions/logistic_result.h"

namespace morvane {

// logit P(second category) ~ one term per predictor, in the given order: numeric predictors
// as they are, others as "C({name})" coded against their first level. Categories, of the
// outcome and of the predictors, in display order (ascending, a chosen order first). Rows
// missing any value are left out. Newton's method, at most 200 steps, tolerance 1e-10; a fit
// that does not converge (perfect separation) is reported as it stands.
//
// The coefficient table has the columns "Predictor", "log_odds", "Odds_Ratio", "CI_low",
// "CI_high" (exponentiated 95 % Wald bounds), "P-Value", "Significant", "Effect_Direction",
// one row per coefficient, sorted by ascending P-Value and numbered 0, 1, ... in that order.
//
// Never throws: an outcome without exactly two categories gives "Outcome variable must be
// binary (two unique values).", any other failure "Multiple Logistic Regression failed:
// {message}" (logged as an error).
CoefficientTableResult multiple_logistic_regression(const Column& outcome, const std::string& outcome_name,
                                                    const std::vector<Column>& predictors,
                                                    const std::vector<std::string>& predictor_names);

}  // namespace morvane
