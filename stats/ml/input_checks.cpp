/*
 * Turns bad model arguments into std::invalid_argument messages that start with the caller's unit
 * name. The outcome and label checks both run the matrix check first, so an empty or non-finite
 * matrix is reported before a size mismatch.
 */
#include "stats/ml/input_checks.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

namespace morvane::ml {

namespace {

[[noreturn]] void fail(std::string_view unit, std::string_view what) {
  throw std::invalid_argument(fmt::format("{}: {}", unit, what));
}

}  // namespace

void check_matrix(std::string_view unit, const Eigen::MatrixXd& x) {
  if (x.rows() == 0 || x.cols() == 0) fail(unit, "the predictor matrix is empty");
  if (!x.allFinite()) fail(unit, "the predictor matrix holds missing or infinite values");
}

void check_outcome(std::string_view unit, const Eigen::MatrixXd& x, const Eigen::VectorXd& y) {
  check_matrix(unit, x);
  if (y.size() != x.rows())
    fail(unit, fmt::format("{} outcome values for {} rows", y.size(), x.rows()));
  if (!y.allFinite()) fail(unit, "the outcome holds missing or infinite values");
}

void check_labels(std::string_view unit, const Eigen::MatrixXd& x, const std::vector<int>& labels) {
  check_matrix(unit, x);
  // The cast makes both sides signed, since rows() is signed and size() is not.
  if (static_cast<Eigen::Index>(labels.size()) != x.rows())
    fail(unit, fmt::format("{} class labels for {} rows", labels.size(), x.rows()));
  // Only negative codes are refused; codes with gaps, such as 0, 2, 5, pass.
  if (std::ranges::any_of(labels, [](int c) { return c < 0; }))
    fail(unit, "class labels must be codes 0, 1, 2, ...");
}

}  // namespace morvane::ml
