#pragma once
// Splitting a numeric sample at the 1.5 x IQR fences and laying out bins: 20 even bins over
// the normal values, and outlier bins stepping outwards from the normal range until they
// reach the farthest outlier on each side that has outliers.

#include <vector>

namespace morvane {

// Outlier bins step by the normal bin width; when that would take more than this many bins
// on one side (a far outlier), the step grows to the smallest whole multiple of the width
// that reaches the farthest outlier within this many bins, so every outlier stays visible
// without drawing millions of empty bins.
inline constexpr int MAX_OUTLIER_BINS_PER_SIDE = 100;

struct OutlierSplit {
  std::vector<double> normal;    // values within the fences, in sample order
  std::vector<double> outliers;  // values outside them, in sample order
  std::vector<double> normal_edges;  // 21 even edges from the smallest to the largest normal value
  double bin_width = 0;     // the larger of 0.01 and the normal edge spacing
  double outlier_step = 0;  // bin_width, or a whole multiple of it for far outliers
  std::vector<double> lower_edges;  // ascending, below the normal range
  std::vector<double> upper_edges;  // ascending, above the normal range

  bool has_outliers() const { return !outliers.empty(); }
  double min_normal() const { return normal_edges.front(); }
  double max_normal() const { return normal_edges.back(); }
};

// `values` are the present values; they must be finite and not empty.
OutlierSplit split_outliers(const std::vector<double>& values);

}  // namespace morvane
