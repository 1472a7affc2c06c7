#pragma once
// The predictor matrix as the tree grower reads it: every cell replaced by the rank of its
// value among the column's distinct values, so that splits compare small integers, and for
// columns with many distinct values the rows presorted by value once per forest.

#include <cstdint>
#include <vector>

#include <Eigen/Dense>

namespace morvane::ml {

struct FeatureCodes {
  // Columns with at most this many distinct values are split from per-node histograms of
  // their codes; the others from presorted row lists.
  static constexpr uint32_t kHistogramLimit = 64;

  explicit FeatureCodes(const Eigen::MatrixXd& x);

  int rows = 0;
  int features = 0;
  std::vector<std::vector<uint32_t>> code;  // [feature][row]: rank of the value, from 0
  std::vector<uint32_t> distinct;           // [feature]: number of distinct values
  std::vector<int> sorted_slot;             // [feature]: index into `order`, or -1 (histogram)
  std::vector<std::vector<int>> order;      // [slot]: rows ascending by the feature's value
};

}  // namespace morvane::ml
