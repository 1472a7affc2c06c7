/*
 * Prepares numeric columns by median imputation and standard scaling, and categorical ones by
 * most-frequent imputation and one-hot encoding. The functions return new data and leave their
 * input untouched. Both categorical paths rest on one sorted table of distinct present values with
 * counts: its order settles ties for the most frequent value and fixes the order of the one-hot
 * columns.
 */
#include "stats/ml/preprocessing.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

namespace morvane::ml {

namespace {

double median_of_present(const Eigen::VectorXd& column, Eigen::Index index) {
  std::vector<double> present;
  present.reserve(column.size());
  for (double v : column)
    if (!std::isnan(v)) present.push_back(v);
  if (present.empty())
    throw std::invalid_argument(fmt::format("median imputation: column {} has no values", index + 1));
  // A partial sort is enough: nth_element puts the upper middle value at mid with nothing larger
  // before it, so the lower middle is the maximum of that front part. For 4, 1, 3, 2 mid is 2,
  // upper is 3, lower is 2 and the median 2.5.
  const size_t mid = present.size() / 2;
  std::ranges::nth_element(present, present.begin() + mid);
  const double upper = present[mid];
  if (present.size() % 2 == 1) return upper;
  const double lower = *std::max_element(present.begin(), present.begin() + mid);
  return (lower + upper) / 2;
}

// Distinct present values ascending, with their counts.
std::vector<std::pair<Value, int>> value_counts(const std::vector<Value>& column) {
  std::vector<Value> present;
  for (const Value& v : column)
    if (!is_missing(v)) present.push_back(v);
  // Sorting brings equal values together, so comparing with the last entry below is enough to
  // count them. This needs value_less and value_equal to agree.
  std::ranges::sort(present, value_less);
  std::vector<std::pair<Value, int>> counts;
  for (const Value& v : present) {
    if (counts.empty() || !value_equal(counts.back().first, v))
      counts.emplace_back(v, 0);
    ++counts.back().second;
  }
  return counts;
}

}  // namespace

Eigen::MatrixXd impute_median(const Eigen::MatrixXd& x) {
  Eigen::MatrixXd out = x;
  for (Eigen::Index j = 0; j < x.cols(); ++j) {
    // A column without gaps is left as copied, which saves the median's work.
    if (!x.col(j).hasNaN()) continue;
    const double median = median_of_present(x.col(j), j);
    for (double& v : out.col(j))
      if (std::isnan(v)) v = median;
  }
  return out;
}

Eigen::MatrixXd standard_scale(const Eigen::MatrixXd& x) {
  Eigen::MatrixXd out = x.rowwise() - x.colwise().mean();
  for (Eigen::Index j = 0; j < x.cols(); ++j) {
    // The column is already centred here, so its squared norm is the sum of squared deviations.
    // Values 1 and 3 become -1 and 1, with standard deviation √(2 / 2) = 1.
    const double sd = std::sqrt(out.col(j).squaredNorm() / static_cast<double>(x.rows()));
    // Rounding leaves a constant column tiny non-zero deviations: treat it as constant.
    const bool constant = (x.col(j).array() == x(0, j)).all() || !(sd > 0);
    if (constant) out.col(j).setZero();
    else out.col(j) /= sd;
  }
  return out;
}

Value most_frequent(const std::vector<Value>& column) {
  const auto counts = value_counts(column);
  if (counts.empty()) throw std::invalid_argument("most-frequent imputation: the column has no values");
  // max_element keeps the first of equal maxima: the smallest value.
  return std::ranges::max_element(counts, {}, [](const auto& c) { return c.second; })->first;
}

std::vector<Value> impute_most_frequent(const std::vector<Value>& column) {
  const Value fill = most_frequent(column);
  std::vector<Value> out = column;
  for (Value& v : out)
    if (is_missing(v)) v = fill;
  return out;
}

OneHot one_hot(const std::vector<Value>& column) {
  OneHot encoded;
  for (auto& [value, count] : value_counts(column)) encoded.categories.push_back(value);
  encoded.columns = Eigen::MatrixXd::Zero(static_cast<Eigen::Index>(column.size()),
                                          static_cast<Eigen::Index>(encoded.categories.size()));
  for (size_t i = 0; i < column.size(); ++i) {
    if (is_missing(column[i])) continue;
    // The search finds the exact category without a check for the end, since the list holds every
    // distinct present value of this same column in value_less order.
    const auto at = std::ranges::lower_bound(encoded.categories, column[i], value_less);
    encoded.columns(static_cast<Eigen::Index>(i), at - encoded.categories.begin()) = 1;
  }
  return encoded;
}

}  // namespace morvane::ml
