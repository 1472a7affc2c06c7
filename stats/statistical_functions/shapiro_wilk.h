#pragma once
// The Shapiro-Wilk test of normality.

#include <optional>
#include <span>

namespace morvane {

struct ShapiroWilk {
  double statistic = 0;  // W
  double p_value = 0;
};

// Royston's algorithm AS R94 (Applied Statistics 44, 1995): the coefficients from
// approximations of the expected normal order statistics, W as the squared correlation of
// the coefficients with the ordered sample (computed as 1 - W to keep precision near 1), and
// the p-value from Royston's normalising transformations of W (exact for n = 3). Valid for
// n from 3 to 5000 and usable beyond. Computed in double precision, it agrees with
// scipy.stats.shapiro (which works in single precision) to about 1e-6.
// Missing values (NaN) must be removed first. No result for fewer than 3 values or when all
// values are equal (W is 0 / 0).
std::optional<ShapiroWilk> shapiro_wilk(std::span<const double> values);

// The same on values already sorted ascending.
std::optional<ShapiroWilk> shapiro_wilk_sorted(std::span<const double> sorted);

}  // namespace morvane
