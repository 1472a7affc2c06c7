#pragma once
// Preparing predictor columns for the models: imputation, standard scaling and one-hot
// encoding. Each step is learned on the rows it is given and applied to the same rows.
// Missing numeric cells are NaN; missing categorical cells are `Missing` values.

#include <vector>

#include <Eigen/Dense>

#include "data/value.h"

namespace morvane::ml {

// Replaces the NaN cells of every column by the median of its present values (the mean of
// the two middle values for an even count). Throws std::invalid_argument naming the column
// when a column has no present value.
Eigen::MatrixXd impute_median(const Eigen::MatrixXd& x);

// Centres every column on its mean and divides by its standard deviation (divisor n); a
// constant column becomes all zeros.
Eigen::MatrixXd standard_scale(const Eigen::MatrixXd& x);

// The most frequent present value; among equally frequent ones the smallest by
// `value_less`. Throws std::invalid_argument when no value is present.
Value most_frequent(const std::vector<Value>& column);

// The column with its missing cells replaced by `most_frequent(column)`.
std::vector<Value> impute_most_frequent(const std::vector<Value>& column);

struct OneHot {
  std::vector<Value> categories;  // ascending by `value_less`, one per column
  Eigen::MatrixXd columns;        // rows x categories, 1 where the row holds the category
};

// One 0/1 column per distinct present value, in ascending order. A missing cell gives a
// row of zeros (impute first to avoid them).
OneHot one_hot(const std::vector<Value>& column);

}  // namespace morvane::ml
