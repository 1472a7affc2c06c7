#pragma once
// The final model of a predictor search: its cross-validated performance on the selected
// features and the direction of each feature's effect.

#include <cstdint>
#include <optional>
#include <string>

#include <Eigen/Dense>

#include "stats/predictors/predictor_rows.h"
#include "stats/predictors/qualitative_verdict.h"

namespace morvane::predictors {

// min(5, max(2, n / 20)) folds.
int fold_count(size_t rows);

// "ROC AUC" for two classes and at least 30 rows, "macro F1" for more than two classes,
// else "Accuracy"; "R²" for a continuous outcome.
std::string metric_for(const Outcome& y);

// "LogisticRegression({metric})" or "Ridge Regression".
std::string model_name_for(const Outcome& y);

// L2 logistic regression (C = 1) on stratified folds, or ridge regression (alpha 1) on plain
// folds, both shuffled with the seed. A fold whose model cannot be fitted or scored scores
// NaN, which makes the mean undefined.
Performance cross_validate(const Eigen::MatrixXd& x, const Outcome& y, uint32_t seed);

// The final model's coefficient of each column, fitted on all rows; none when the fit fails
// or when the outcome has more than two classes (the multinomial coefficients of a column
// sum to zero over the classes, so they carry no single direction).
std::optional<Eigen::VectorXd> effect_coefficients(const Eigen::MatrixXd& x, const Outcome& y);

}  // namespace morvane::predictors
