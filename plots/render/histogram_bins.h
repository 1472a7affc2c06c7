#pragma once
// Bins of histogram traces: chosen automatically like the interactive page does, or given by
// the trace (`xbins` start/end/size, `nbinsx`), and the counts normalised by `histnorm`.

#include <optional>
#include <string>
#include <vector>

namespace morvane::render {

// Every member is finite, and so is every edge up to edge(count): values near the largest
// double have spans and products that overflow, so those are formed in halves (see below).
struct BinSpec {
  double start = 0;
  double size = 1;
  std::size_t count = 1;
  double edge(std::size_t i) const;
  // Where `v` falls, in bin widths from the start (may be negative or past the count).
  double position(double v) const;
};

// Largest number of bins a histogram is drawn with; finer explicit bins are coarsened.
constexpr std::size_t max_bins = 5000;

// Automatic bins over the finite values: a "nice" width (1, 2 or 5 times a power of ten) above
// 2 sd / n^0.4, or near range / nbins when `nbins` is given; integer data get edges between
// integers. Explicit start/end/size override the matching parts; a size that is not a positive
// finite number counts as absent. Where the spread of the values overflows, the width is a
// tenth of their range.
BinSpec choose_bins(const std::vector<double>& values, std::optional<int> nbins,
                    std::optional<double> start, std::optional<double> end,
                    std::optional<double> size);

// Counts per bin, bins half open [a, b) except the last, which also holds its right edge.
// Values outside the bins are not counted. With weights (`histfunc` "sum": one per value),
// each bin sums the weights of its values instead.
std::vector<double> bin_counts(const std::vector<double>& values, const BinSpec& bins,
                               const std::vector<double>* weights = nullptr);

// Applies `histnorm` ("", "percent", "probability", "density", "probability density").
void normalise_counts(std::vector<double>& counts, const std::string& histnorm, double bin_size);

}  // namespace morvane::render
