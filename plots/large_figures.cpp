/*
 * Reduces large data to what a figure has to draw. For box plots, box_summary condenses the
 * values, summary_box_traces turns the summary into a box and a capped strip of outliers, and
 * note_thinned_outliers tells the reader what was left out. For scatter plots, shown_points
 * chooses row positions and picked applies them to a column. binned_counts does the counting for
 * histograms. The notes share the wording of thinned_note.
 */
#include "plots/large_figures.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include <fmt/format.h>

#include "plots/json_values.h"
#include "plots/quantile.h"

namespace morvane {

namespace {

// At most `limit` of the sorted values, evenly spaced, the first and the last kept.
std::vector<double> thinned_sorted(const std::vector<double>& sorted, size_t limit) {
  if (sorted.size() <= limit) return sorted;
  std::vector<double> out;
  out.reserve(limit);
  // The step spans the gaps between the kept values, so limit must be at least 2. Six values with
  // limit 4 give 5 / 3, and the positions 0, 1.67, 3.33 and 5 round to 0, 2, 3 and 5. The step is
  // above 1 here, so no position repeats.
  const double step = static_cast<double>(sorted.size() - 1) / static_cast<double>(limit - 1);
  for (size_t k = 0; k < limit; ++k)
    out.push_back(sorted[std::min(sorted.size() - 1, static_cast<size_t>(std::llround(static_cast<double>(k) * step)))]);
  return out;
}

std::string with_thousands(size_t n) {
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the digits still to come are a multiple of three: 1234567 has six
    // left at i = 1 and three at i = 4, giving 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace

// Works on its own copy, since the non-finite values are erased first. For 1, 2, 3, 4, 100 the
// quartiles are 2 and 4, the reach is 3 and the limits are -1 and 7, so 100 is an outlier and the
// whiskers end at 1 and 4. Mean and standard deviation still include the outliers: the mean is 22.
BoxSummary box_summary(std::vector<double> values) {
  std::erase_if(values, [](double v) { return !std::isfinite(v); });
  if (values.empty()) throw std::invalid_argument("a box plot needs at least one value");
  BoxSummary s;
  s.count = values.size();
  s.q1 = quantile_selected(values, 0.25);
  s.median = quantile_selected(values, 0.5);
  s.q3 = quantile_selected(values, 0.75);
  const double reach = 1.5 * (s.q3 - s.q1);
  const double low = s.q1 - reach, high = s.q3 + reach;
  double lowest_inside = INFINITY, highest_inside = -INFINITY, sum = 0;
  for (double v : values) {
    sum += v;
    if (v < low || v > high) s.outliers.push_back(v);
    else {
      lowest_inside = std::min(lowest_inside, v);
      highest_inside = std::max(highest_inside, v);
    }
  }
  // Ascending order is what thinned_sorted relies on to keep the smallest and the largest outlier.
  std::sort(s.outliers.begin(), s.outliers.end());
  // An interpolated quartile can lie beyond every value inside the limits. For 0, 10, 10, 10 q1 is
  // 7.5 and the lower limit 3.75, so 0 is an outlier and the lowest value inside is 10; the
  // whisker then ends at q1 instead of inside the box.
  s.lower_fence = std::min(lowest_inside, s.q1);
  s.upper_fence = std::max(highest_inside, s.q3);
  const double n = static_cast<double>(values.size());
  s.mean = sum / n;
  double squares = 0;
  for (double v : values) squares += (v - s.mean) * (v - s.mean);
  // A single value has no n - 1 to divide by and gets a spread of 0.
  s.sd = values.size() > 1 ? std::sqrt(squares / (n - 1)) : 0.0;
  return s;
}

std::vector<Figure> summary_box_traces(const std::string& name, const Figure& position, const BoxSummary& summary,
                                       const std::string& colour) {
  // The box trace takes its statistics as lists with one entry per box, hence lists of one.
  const auto one = [](double v) { return Figure::array({number_or_null(v)}); };
  Figure box = {{"type", "box"},
                {"name", name},
                {"orientation", "v"},
                {"x", Figure::array({position})},
                {"q1", one(summary.q1)},
                {"median", one(summary.median)},
                {"q3", one(summary.q3)},
                {"lowerfence", one(summary.lower_fence)},
                {"upperfence", one(summary.upper_fence)},
                {"mean", one(summary.mean)},
                {"sd", one(summary.sd)},
                {"boxpoints", false},
                {"legendgroup", name},
                {"marker", {{"color", colour}}}};
  const std::vector<double> shown = thinned_sorted(summary.outliers, kShownOutliers);
  Figure outliers = {{"type", "scatter"},
                     {"name", name},
                     {"mode", "markers"},
                     {"x", Figure::array_t(shown.size(), position)},
                     {"y", numbers_json(shown)},
                     {"legendgroup", name},
                     {"showlegend", false},
                     {"marker", {{"color", colour}}}};
  return {std::move(box), std::move(outliers)};
}

void note_thinned_outliers(Figure& figure, const std::vector<BoxSummary>& summaries) {
  size_t shown = 0, total = 0;
  for (const auto& s : summaries) {
    // Has to apply the same cap as summary_box_traces. Boxes with 1500 and 20 outliers show 1000 +
    // 20, noted as 1,020 of 1,520; when nothing was cut there is no note.
    shown += std::min(s.outliers.size(), kShownOutliers);
    total += s.outliers.size();
  }
  if (shown < total) note_thinned(figure, shown, total, "outliers");
}

std::vector<size_t> shown_points(const std::vector<double>& x, const std::vector<double>& y, size_t limit) {
  const size_t n = x.size();
  std::vector<size_t> out;
  if (n <= limit) {
    out.resize(n);
    for (size_t i = 0; i < n; ++i) out[i] = i;
    return out;
  }
  // Row positions of the smallest and largest x and y, at most four. One row can hold several of
  // them, so repeats are removed before the remaining room is worked out.
  std::vector<size_t> extremes;
  const auto add_extremes = [&](const std::vector<double>& v) {
    if (v.empty()) return;
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    extremes.push_back(static_cast<size_t>(lo - v.begin()));
    extremes.push_back(static_cast<size_t>(hi - v.begin()));
  };
  add_extremes(x);
  add_extremes(y);
  std::sort(extremes.begin(), extremes.end());
  extremes.erase(std::unique(extremes.begin(), extremes.end()), extremes.end());
  // An even stride over the rows, leaving room for the extremes.
  const size_t strided = limit - extremes.size();
  out.reserve(limit);
  // Integer division spreads the positions from row 0. With n = 10, limit 4 and extremes at rows 0
  // and 9, two strided rows 0 and 5 are added, and merging leaves 0, 5, 9: overlaps can bring the
  // result below the limit.
  for (size_t k = 0; k < strided; ++k) out.push_back(k * n / strided);
  out.insert(out.end(), extremes.begin(), extremes.end());
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Using one list of positions on both x and y keeps the pairs together. Each position must be a
// valid index.
std::vector<double> picked(const std::vector<double>& values, const std::vector<size_t>& positions) {
  std::vector<double> out;
  out.reserve(positions.size());
  for (size_t i : positions) out.push_back(values[i]);
  return out;
}

BinnedCounts binned_counts(const std::vector<double>& values, double start, double end, double size) {
  if (!(size > 0)) throw std::invalid_argument("bins need a positive width");
  // The small allowance keeps a rounding error from adding a bin: a quotient of 3.0000000001 gives
  // 3 bins, not 4. An empty range still gets one bin. A width that does not divide the range goes
  // past end: 0 to 10 by 3 makes 4 bins up to 12.
  const auto bins = static_cast<size_t>(std::max(1.0, std::ceil((end - start) / size - 1e-9)));
  const double last = start + static_cast<double>(bins) * size;
  const auto edge = [&](size_t i) { return start + static_cast<double>(i) * size; };
  // The bins' last edge, a sum of widths, may round to just below `end`, where the largest
  // value often sits: as for the renderer, it still belongs to the last bin.
  const double reach = last + size * 1e-9;
  std::vector<double> counts(bins, 0.0);
  for (double v : values) {
    if (!std::isfinite(v) || v < start || v > reach) continue;
    // The division may round across a bin edge, so the index is checked against the computed edges
    // and moved by one if needed. It cannot drop below 0, because v >= start = edge(0).
    auto i = static_cast<size_t>((v - start) / size);
    if (i < bins && v < edge(i)) --i;
    else if (i + 1 < bins && v >= edge(i + 1)) ++i;
    // A value on the right edge gets index bins, and this puts it into the last bin: with three
    // bins of width 1 from 0, the value 3 counts in bin 2.
    counts[std::min(i, bins - 1)] += 1;
  }
  BinnedCounts out;
  for (size_t i = 0; i < bins; ++i)
    if (counts[i] > 0) {
      out.centres.push_back(edge(i) + size / 2);
      out.counts.push_back(counts[i]);
    }
  return out;
}

std::string thinned_note(size_t shown, size_t total, const std::string& what) {
  return fmt::format("showing {} of {} {}", with_thousands(shown), with_thousands(total), what);
}

// The note is anchored by its bottom right corner to the top right corner of the plot area, so it
// stands just above the data. It is appended, which leaves earlier annotations in place.
void note_thinned(Figure& figure, size_t shown, size_t total, const std::string& what) {
  figure["layout"]["annotations"].push_back({{"text", thinned_note(shown, total, what)},
                                             {"xref", "paper"},
                                             {"yref", "paper"},
                                             {"x", 1},
                                             {"y", 1},
                                             {"xanchor", "right"},
                                             {"yanchor", "bottom"},
                                             {"showarrow", false}});
}

}  // namespace morvane
