#pragma once
// The common histogram bin size of the distribution figure: the Freedman-Diaconis width
// 2 * IQR / n^(1/3), or 2 * SD / n^(1/3) (SD with divisor n) when the IQR is zero, turned
// into a whole number of bins over the range of the pooled values.

#include <vector>

namespace morvane {

// A tiny IQR next to a wide range (many equal values and one far away) would ask for
// millions of bins; the count is capped here.
inline constexpr int MAX_DISTRIBUTION_BINS = 1000;

// Number of bins: ceil(range / width), at most MAX_DISTRIBUTION_BINS, for a positive width, else floor(sqrt(n)); one bin
// for a single value. Bin size: range / number of bins. A sample without range has no
// meaningful size; it gets bins of width 1 around its value.
int distribution_bin_count(const std::vector<double>& pool);
double distribution_bin_size(const std::vector<double>& pool);

}  // namespace morvane
