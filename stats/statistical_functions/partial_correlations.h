#pragma once
// Partial correlations of two continuous variables controlling for covariates, by the
// residual method: both variables are regressed on an intercept plus the covariates by
// ordinary least squares, and the residuals are correlated (Pearson), with p from Student's t
// on n - 2 - k degrees of freedom for k covariates (as ppcor counts them). The Spearman form
// ranks every column first.

#include <string>
#include <vector>

#include "data/column.h"
#include "stats/statistical_functions/test_result.h"

namespace morvane {

// Rows are paired by row label across all columns; a row missing any value (or holding one
// that is not a number) is dropped. Returned failures: "No p-value. Analysis could not be
// performed." and "Partial correlation failed: {message}" for anything else (too few rows,
// a name that occurs twice, covariate columns and names of different counts, ...).
TestResult pearson_partial_correlation(const Column& first, const std::string& first_name, const Column& second,
                                       const std::string& second_name, const std::vector<Column>& covariates,
                                       const std::vector<std::string>& covariate_names);

// The same on average ranks; other failures read "Partial Spearman correlation failed: {message}".
TestResult spearman_partial_correlation(const Column& first, const std::string& first_name, const Column& second,
                                        const std::string& second_name, const std::vector<Column>& covariates,
                                        const std::vector<std::string>& covariate_names);

}  // namespace morvane
