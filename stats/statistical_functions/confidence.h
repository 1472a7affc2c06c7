#pragma once
// Confidence intervals of a sample's mean and median (confidence level 0.95).

#include <cstdint>
#include <span>

namespace morvane {

inline constexpr double kConfidenceLevel = 0.95;

struct MeanCi {
  double mean = 0, sd = 0, se = 0, ci_low = 0, ci_high = 0;
};

// Mean, SD (divisor n - 1), SE = SD / sqrt(n) and the t interval mean -+ SE * t(0.975, n - 1).
// Needs at least two values (throws std::invalid_argument otherwise).
MeanCi compute_ci(std::span<const double> values);

struct GroupMeanCi {
  int64_t n = 0;
  double mean = 0, sd = 0, se = 0, ci_low = 0, ci_high = 0;
};

// The k-group form: n first, and a single value is allowed: its SD is NaN (prints "nan"),
// its SE 0 and its interval collapses to the value. Throws std::invalid_argument for no values.
GroupMeanCi compute_group_ci(std::span<const double> values);

struct MedianCi {
  double median = 0, iqr = 0, ci_low = 0, ci_high = 0;
};

// Median, interquartile range (75th - 25th percentile, linear interpolation) and the
// percentile bootstrap interval of the median: the 2.5th and 97.5th percentiles of the
// resample medians, read from their exact distribution (median_bootstrap.h), which many
// random resamples would approach; no draws, so the interval is the same on every run.
// Throws std::invalid_argument for no values.
MedianCi compute_median_iqr_ci(std::span<const double> values);
// The same of values already ascending.
MedianCi compute_median_iqr_ci_sorted(std::span<const double> sorted);

struct GroupMedianCi {
  int64_t n = 0;
  double median = 0, iqr = 0, ci_low = 0, ci_high = 0;
};

// The k-group form: n first (a single value gives IQR 0 and the value on both sides).
GroupMedianCi compute_group_median_ci(std::span<const double> values);
GroupMedianCi compute_group_median_ci_sorted(std::span<const double> sorted);

}  // namespace morvane
