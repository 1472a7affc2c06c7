#pragma once
// Figures of large tables hold what is drawn rather than every value: a box plot its
// summary and outliers, a scatter plot a bounded sample of its points, a histogram its
// counts per bin. Up to kFullDataLimit values a figure keeps them all, so the figures of
// small tables are the same as ever.

#include <cstddef>
#include <string>
#include <vector>

#include "plots/figure.h"

namespace morvane {

inline constexpr size_t kFullDataLimit = 10000;
// Points a thinned scatter plot still shows: as many as a small table's figure may hold, so
// hundreds of scatter plots of a million-row table stay within a few times the file's size.
inline constexpr size_t kShownPoints = kFullDataLimit;
// Outliers a summarised box still shows: they stand in one column, where more only overlap.
inline constexpr size_t kShownOutliers = 1000;
// Bars or slices a category figure shows at most, the most frequent: more leave each label no
// room to be read (141 categories gave an empty axis), and a note says how many there are.
inline constexpr size_t kShownCategories = 40;

// What a box plot draws, as the renderer and the interactive page compute it from the
// values: quartiles by linear interpolation, whiskers at the most extreme values within
// 1.5 IQR of the box, the values beyond them ascending.
struct BoxSummary {
  double q1 = 0, median = 0, q3 = 0;
  double lower_fence = 0, upper_fence = 0;
  double mean = 0, sd = 0;
  std::vector<double> outliers;
  size_t count = 0;
};

// Summary of the finite values; the values must hold at least one.
BoxSummary box_summary(std::vector<double> values);

// A box trace drawn from its summary at the category `position`, then the trace of its
// outliers (markers in the same colour, at most kShownOutliers evenly through them, the
// extremes kept).
std::vector<Figure> summary_box_traces(const std::string& name, const Figure& position, const BoxSummary& summary,
                                       const std::string& colour);

// Positions of the points a scatter plot of n = x.size() points shows: all of them up to
// `limit`; otherwise an even stride from the first point plus the points holding the
// smallest and largest x and y, ascending, never more than `limit`.
std::vector<size_t> shown_points(const std::vector<double>& x, const std::vector<double>& y, size_t limit = kShownPoints);

// The values at the given positions.
std::vector<double> picked(const std::vector<double>& values, const std::vector<size_t>& positions);

// A histogram of many values as the centres of its non-empty bins and their counts, bins of
// `size` from `start` to `end` half open except the last, which holds its right edge, as
// the renderer and the interactive page bin them; values outside are left out. Drawn with
// `histfunc` "sum", the centres fall in the same bins and give the same bars.
struct BinnedCounts {
  std::vector<double> centres;
  std::vector<double> counts;
};
BinnedCounts binned_counts(const std::vector<double>& values, double start, double end, double size);

// Notes a thinned outlier strip of box traces made by summary_box_traces.
void note_thinned_outliers(Figure& figure, const std::vector<BoxSummary>& summaries);

// Says under the title that the figure shows `shown` of `total` points (or `what`).
void note_thinned(Figure& figure, size_t shown, size_t total, const std::string& what = "points");

// "showing 20,000 of 1,000,000 points"
std::string thinned_note(size_t shown, size_t total, const std::string& what = "points");


}  // namespace morvane
