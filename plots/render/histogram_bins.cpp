#include "plots/render/histogram_bins.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "plots/render/ticks.h"

namespace morvane::render {

namespace {

struct Summary {
  double low = INFINITY, high = -INFINITY, mean = 0, sd = 0, n = 0;
  bool integers = true;
};

// Mean and sd of the values divided by their largest magnitude, then scaled back: sums of
// squares of values near the largest double would overflow. The sd may still be past the
// largest double (values near both ends); it is then infinite, and the caller falls back.
Summary summarise(const std::vector<double>& values) {
  Summary s;
  for (double v : values) {
    if (!std::isfinite(v)) continue;
    s.low = std::min(s.low, v);
    s.high = std::max(s.high, v);
    s.integers = s.integers && v == std::round(v);
    s.n += 1;
  }
  if (s.n == 0) return s;
  const double scale = std::max({std::abs(s.low), std::abs(s.high), std::numeric_limits<double>::min()});
  double sum = 0;
  for (double v : values)
    if (std::isfinite(v)) sum += v / scale;
  const double mean = sum / s.n;
  double squares = 0;
  for (double v : values)
    if (std::isfinite(v)) squares += (v / scale - mean) * (v / scale - mean);
  s.mean = mean * scale;
  s.sd = s.n > 1 ? std::sqrt(squares / (s.n - 1)) * scale : 0;
  return s;
}

// (high - low) / parts, finite whenever both ends are.
double part_of_span(double low, double high, double parts) {
  const double direct = (high - low) / parts;
  return std::isfinite(direct) ? direct : high / parts - low / parts;
}

double automatic_size(const Summary& s, std::optional<int> nbins) {
  double rough = 0;
  if (nbins && *nbins > 0) rough = part_of_span(s.low, s.high, *nbins);
  else rough = 2 * s.sd / std::pow(s.n, 0.4);
  if (!std::isfinite(rough)) rough = part_of_span(s.low, s.high, 10);
  if (!(rough > 0)) rough = s.high != 0 ? std::abs(s.high) / 10 : 1;  // constant data
  double size = nice_step(rough);
  if (!std::isfinite(size)) size = rough;  // no nice width below the largest double
  if (s.integers && size < 1) size = 1;
  return size;
}

}  // namespace

double BinSpec::edge(std::size_t i) const { return step_from(start, static_cast<double>(i), size); }

double BinSpec::position(double v) const {
  const double direct = (v - start) / size;
  return std::isfinite(direct) ? direct : v / size - start / size;
}

BinSpec choose_bins(const std::vector<double>& values, std::optional<int> nbins,
                    std::optional<double> start, std::optional<double> end,
                    std::optional<double> size) {
  const Summary s = summarise(values);
  BinSpec bins;
  if (s.n == 0 && !(start && end)) return bins;
  const double low = start.value_or(s.low);
  const double high = end.value_or(s.high);
  bins.size = size && *size > 0 && std::isfinite(*size) ? *size : automatic_size(s, nbins);
  if (start) {
    bins.start = *start;
  } else {
    bins.start = std::floor(low / bins.size) * bins.size;
    if (!std::isfinite(bins.start)) bins.start = low;  // a nice edge past the largest double
    // Integer data on integer edges would sit on the edges: centre each integer in its bin.
    if (s.integers && bins.size >= 1 && bins.size == std::round(bins.size)) bins.start -= 0.5;
  }
  const double span = std::max(0.0, bins.position(high));
  double count = end ? std::ceil(span - 1e-9) : std::floor(span) + 1;
  count = std::max(count, 1.0);
  if (count > static_cast<double>(max_bins)) {  // coarsen, keeping the covered range
    const double coarser = bins.size * (count / static_cast<double>(max_bins));
    bins.size = std::isfinite(coarser) ? coarser : part_of_span(bins.start, high, static_cast<double>(max_bins));
    count = static_cast<double>(max_bins);
  }
  bins.count = static_cast<std::size_t>(count);
  // Whole widths from the start may pass the largest double: the bins then end at the values.
  if (!std::isfinite(bins.edge(bins.count))) bins.size = part_of_span(bins.start, high, count);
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
    const double weight = weights ? (k < weights->size() ? (*weights)[k] : NAN) : 1.0;
    if (!std::isfinite(v) || !std::isfinite(weight) || v < bins.start || v > end) continue;
    auto i = static_cast<std::size_t>(std::clamp(bins.position(v), 0.0, static_cast<double>(bins.count - 1)));
    // Guard the rounding of the division near edges.
    if (i < bins.count && v < bins.edge(i)) --i;
    else if (i + 1 < bins.count && v >= bins.edge(i + 1)) ++i;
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
