#pragma once
// The Anderson-Darling test for the normal distribution with estimated mean and SD.

#include <array>
#include <optional>
#include <span>

namespace morvane {

struct AndersonDarling {
  double statistic = 0;  // A^2
  // Critical values for the significance levels 15 %, 10 %, 5 %, 2.5 % and 1 %: Stephens'
  // values 0.576, 0.656, 0.787, 0.918, 1.092 divided by (1 + 4/n - 25/n^2), rounded to 3
  // decimals as numpy rounds (half to even on the scaled binary value).
  std::array<double, 5> critical_values{};
  static constexpr std::array<double, 5> kSignificanceLevels{15, 10, 5, 2.5, 1};

  double critical_value_5_percent() const { return critical_values[2]; }
};

// A^2 = -n - sum_i (2i - 1)/n [log F(z_(i)) + log(1 - F(z_(n+1-i)))], z = (x - mean) / SD with
// SD of divisor n - 1 and F the standard normal cdf (logs taken in the tails without
// underflow), as scipy.stats.anderson(dist="norm") computes it. Missing values (NaN) must be
// removed first. No result for fewer than 2 values or a zero SD.
std::optional<AndersonDarling> anderson_darling(std::span<const double> values);

// The same on values already sorted ascending.
std::optional<AndersonDarling> anderson_darling_sorted(std::span<const double> sorted);

}  // namespace morvane
