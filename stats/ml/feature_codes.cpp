/*
 * Ranks each column by sorting its row numbers by value and counting the value changes along that
 * order; columns with more than kHistogramLimit distinct values also keep the sorted order,
 * reached through sorted_slot.
 */
#include "stats/ml/feature_codes.h"

#include <algorithm>
#include <numeric>

namespace morvane::ml {

FeatureCodes::FeatureCodes(const Eigen::MatrixXd& x)
    : rows(static_cast<int>(x.rows())), features(static_cast<int>(x.cols())) {
  std::vector<int> by_value(static_cast<size_t>(rows));
  for (int j = 0; j < features; ++j) {
    const auto column = x.col(j);
    std::iota(by_value.begin(), by_value.end(), 0);
    std::ranges::stable_sort(by_value, {}, [&](int i) { return column(i); });
    std::vector<uint32_t>& ranks = code.emplace_back(static_cast<size_t>(rows));
    uint32_t rank = 0;
    for (int k = 0; k < rows; ++k) {
      // The rank rises only where the value differs from its predecessor, so ties share one: 5, 2,
      // 5 gets ranks 1, 0, 1.
      if (k > 0 && column(by_value[static_cast<size_t>(k)]) != column(by_value[static_cast<size_t>(k) - 1])) ++rank;
      ranks[static_cast<size_t>(by_value[static_cast<size_t>(k)])] = rank;
    }
    distinct.push_back(rank + 1);
    if (rank + 1 <= kHistogramLimit) {
      sorted_slot.push_back(-1);
    } else {
      sorted_slot.push_back(static_cast<int>(order.size()));
      order.push_back(by_value);
    }
  }
}

}  // namespace morvane::ml
