/*
 * Splits a list of numbers into equal-width bins and adds up what falls in each. choose_bins
 * measures the finite values, then settles width, start and number of bins; its BinSpec goes to
 * bin_counts, and normalise_counts rescales the result in place. That last step needs the width
 * held in the BinSpec, not the requested one, since capping the number of bins widens them.
 */
#include "plots/render/histogram_bins.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "plots/render/ticks.h"

namespace morvane::render {

namespace {

struct Summary {
  double low = INFINITY, high = -INFINITY, mean = 0, sd = 0, n = 0;
  bool integers = true;
};

Summary summarise(const std::vector<double>& values) {
  Summary s;
  double sum = 0;
  for (double v : values) {
    if (!std::isfinite(v)) continue;
    s.low = std::min(s.low, v);
    s.high = std::max(s.high, v);
    s.integers = s.integers && v == std::round(v);
    sum += v;
    s.n += 1;
  }
  if (s.n == 0) return s;
  s.mean = sum / s.n;
  double squares = 0;
  for (double v : values)
    if (std::isfinite(v)) squares += (v - s.mean) * (v - s.mean);
  s.sd = s.n > 1 ? std::sqrt(squares / (s.n - 1)) : 0;
  return s;
}

// Without nbins the width shrinks as n^0.4 grows: sd 10 over 32 values gives 2 * 10 / 4 = 5 before
// nice_step. The negated test below also catches NaN.
double automatic_size(const Summary& s, std::optional<int> nbins) {
  double rough = 0;
  if (nbins && *nbins > 0) rough = (s.high - s.low) / *nbins;
  else rough = 2 * s.sd / std::pow(s.n, 0.4);
  if (!(rough > 0)) rough = s.high != 0 ? std::abs(s.high) / 10 : 1;  // constant data
  double size = nice_step(rough);
  // Narrower bins would include some that no whole number can fall in.
  if (s.integers && size < 1) size = 1;
  return size;
}

}  // namespace

BinSpec choose_bins(const std::vector<double>& values, std::optional<int> nbins,
                    std::optional<double> start, std::optional<double> end,
                    std::optional<double> size) {
  const Summary s = summarise(values);
  BinSpec bins;
  if (s.n == 0 && !(start && end)) return bins;
  const double low = start.value_or(s.low);
  const double high = end.value_or(s.high);
  bins.size = size && *size > 0 ? *size : automatic_size(s, nbins);
  if (start) {
    bins.start = *start;
  } else {
    // Edges fall on multiples of the width: low 3.7 with width 2 starts at 2.
    bins.start = std::floor(low / bins.size) * bins.size;
    // Integer data on integer edges would sit on the edges: centre each integer in its bin.
    if (s.integers && bins.size >= 1 && bins.size == std::round(bins.size)) bins.start -= 0.5;
  }
  const double span = std::max(0.0, high - bins.start);
  // A given end closes the last bin: 0 to 10 by 2 makes 5 bins, and the 1e-9 keeps a quotient
  // rounded slightly up from adding a sixth. Without an end, a largest value of 10 opens a bin of
  // its own, making 6.
  double count = end ? std::ceil(span / bins.size - 1e-9) : std::floor(span / bins.size) + 1;
  count = std::max(count, 1.0);
  if (count > static_cast<double>(max_bins)) {  // coarsen, keeping the covered range
    bins.size *= count / static_cast<double>(max_bins);
    count = static_cast<double>(max_bins);
  }
  bins.count = static_cast<std::size_t>(count);
  return bins;
}

std::vector<double> bin_counts(const std::vector<double>& values, const BinSpec& bins,
                               const std::vector<double>* weights) {
  std::vector<double> counts(bins.count, 0.0);
  // The last edge is a sum of widths that may round to just below the end the bins were
  // chosen for, which the largest value often sits on.
  const double end = bins.edge(bins.count) + bins.size * 1e-9;
  for (std::size_t k = 0; k < values.size(); ++k) {
    const double v = values[k];
    // A value with no matching weight gets NAN and is skipped by the next test.
    const double weight = weights ? (k < weights->size() ? (*weights)[k] : NAN) : 1.0;
    if (!std::isfinite(v) || !std::isfinite(weight) || v < bins.start || v > end) continue;
    auto i = static_cast<std::size_t>((v - bins.start) / bins.size);
    // Guard the rounding of the division near edges.
    if (i < bins.count && v < bins.edge(i)) --i;
    else if (i + 1 < bins.count && v >= bins.edge(i + 1)) ++i;
    // A value on the closing edge can get index count, so it is pulled back into the last bin.
    counts[std::min(i, bins.count - 1)] += weight;
  }
  return counts;
}

void normalise_counts(std::vector<double>& counts, const std::string& histnorm, double bin_size) {
  if (histnorm.empty()) return;
  // The total covers only what was binned. Counts 1 and 3 become 25 and 75 as percent; a zero
  // total gives factor 0 instead of a division by zero, and an unknown name leaves the counts as
  // they are.
  const double total = std::accumulate(counts.begin(), counts.end(), 0.0);
  double factor = 1;
  if (histnorm == "percent") factor = total > 0 ? 100 / total : 0;
  else if (histnorm == "probability") factor = total > 0 ? 1 / total : 0;
  else if (histnorm == "density") factor = 1 / bin_size;
  else if (histnorm == "probability density") factor = total > 0 ? 1 / (total * bin_size) : 0;
  for (double& c : counts) c *= factor;
}

}  // namespace morvane::render
