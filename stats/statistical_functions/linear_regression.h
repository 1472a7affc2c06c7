#pragma once
// Simple and multiple linear regression by ordinary least squares, with the power of the
// regression's F test and a sample-size recommendation.

#include <string>
#include <vector>

#include "data/column.h"
#include "stats/statistical_functions/test_result.h"

namespace morvane {

// outcome = intercept + slope * predictor on the rows (paired by label) where both have a
// value. Never throws: fewer than 3 rows give "Too few data points to perform regression.",
// any other failure "Simple Linear Regression failed: {message}" (logged as an error).
TestResult simple_linear_regression(const Column& predictor, const std::string& predictor_name,
                                    const Column& outcome, const std::string& outcome_name);

// outcome ~ one term per predictor, in the given order: numeric predictors as they are,
// others as categorical terms "C({name})" coded against their first level in
// display order (ascending, a chosen order of categories first).
// Rows missing any value are left out. Never throws: fewer rows than predictors + 2 give
// "Too few data points to perform regression.", any other failure "Multiple Linear Regression
// failed: {message}" (logged as an error).
TestResult multiple_linear_regression(const Column& outcome, const std::string& outcome_name,
                                      const std::vector<Column>& predictors,
                                      const std::vector<std::string>& predictor_names);

}  // namespace morvane
