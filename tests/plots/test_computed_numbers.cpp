// The numbers the builders compute, against pandas, numpy, scipy and statsmodels.

#include <algorithm>

#include "plots/bin_counts.h"
#include "plots/categories.h"
#include "plots/dist_bins.h"
#include "plots/grouped_values.h"
#include "plots/json_values.h"
#include "plots/kernel_density.h"
#include "plots/linear_trend.h"
#include "plots/outlier_bins.h"
#include "plots/quantile.h"
#include "plots/text_wrap.h"
#include "plots/time_intervals.h"
#include "reference.h"

using namespace morvane;
using namespace morvane::test;

// quantile_sorted takes its input in ascending order and the reference sample need not be sorted,
// so the test sorts its own copy first.
TEST(ComputedNumbers, QuantilesInterpolateLinearly) {
  const auto& ref = reference()["quantiles"];
  std::vector<double> sorted = numbers(ref["values"]);
  std::sort(sorted.begin(), sorted.end());
  const auto ps = numbers(ref["p"]);
  std::vector<double> qs;
  for (double p : ps) qs.push_back(quantile_sorted(sorted, p));
  expect_close(qs, numbers(ref["q"]), 1e-14);
}

// The parameter is the name of a sample and picks its record in the "outliers" part of the
// reference.
class OutlierBinsTest : public ::testing::TestWithParam<std::string> {};

// Follows one sample through the split into normal values and outliers, then through the counting
// of both over one joint set of edges.
TEST_P(OutlierBinsTest, MatchFencesEdgesAndCounts) {
  const auto& ref = reference()["outliers"][GetParam()];
  // Missing values are dropped before the split, so they add neither to the fences nor to the
  // counts.
  const OutlierSplit split = split_outliers(float_column(ref["values"]).present_numbers());
  EXPECT_EQ(split.normal.size(), ref["normal_count"].get<size_t>());
  EXPECT_EQ(split.outliers.size(), ref["outlier_count"].get<size_t>());
  expect_close(split.normal_edges, numbers(ref["normal_edges"]), 1e-13);
  EXPECT_NEAR(split.bin_width, ref["bin_width"].get<double>(), 1e-13);
  expect_close(split.lower_edges, numbers(ref["lower_edges"]), 1e-12);
  expect_close(split.upper_edges, numbers(ref["upper_edges"]), 1e-12);

  // The order lower, normal, upper makes one ascending run of edges. Midpoints and counts depend
  // on it: another order would put edges out of sequence and shift the bars against the reference.
  std::vector<double> edges = split.lower_edges;
  edges.insert(edges.end(), split.normal_edges.begin(), split.normal_edges.end());
  edges.insert(edges.end(), split.upper_edges.begin(), split.upper_edges.end());
  expect_close(bin_midpoints(edges), numbers(ref["midpoints"]), 1e-12);
  // Normal values and outliers are counted over the same edges, so their bars share bins and both
  // lists of counts have the same length.
  EXPECT_EQ(bin_counts(split.normal, edges), ref["normal_counts"].get<std::vector<int64_t>>());
  EXPECT_EQ(bin_counts(split.outliers, edges), ref["outlier_counts"].get<std::vector<int64_t>>());
}

// A name added here needs a record under the same name in reference.json. The samples include
// those with outliers on one side, with none, and with no spread at all.
INSTANTIATE_TEST_SUITE_P(Samples, OutlierBinsTest,
                         ::testing::Values("both_sides", "upper_only", "no_outliers", "all_equal"));

// The fifty regular values span only 4.9. Bins no wider than that would number over 200 million
// before they reached 1e9, so the outlier bins have to grow instead.
TEST(ComputedNumbers, FarOutliersWidenTheOutlierBinsButStayCovered) {
  std::vector<double> values;
  for (int i = 0; i < 50; ++i) values.push_back(10 + 0.1 * i);
  values.push_back(-1e7);
  values.push_back(1e9);
  const OutlierSplit split = split_outliers(values);
  EXPECT_LE(split.lower_edges.size(), size_t(MAX_OUTLIER_BINS_PER_SIDE));
  EXPECT_LE(split.upper_edges.size(), size_t(MAX_OUTLIER_BINS_PER_SIDE));
  // The wider step must stay a whole multiple of the normal bin width, and more than one width
  // here. The rounding check allows for floating-point error in the division.
  const double steps = split.outlier_step / split.bin_width;
  EXPECT_NEAR(steps, std::round(steps), 1e-9);
  EXPECT_GT(steps, 1);
  // The limit on the number of bins must not cut off values: the outer edges still have to reach
  // -1e7 and 1e9.
  EXPECT_LE(split.lower_edges.front(), -1e7);
  EXPECT_GE(split.upper_edges.back(), 1e9);
}

TEST(ComputedNumbers, BinsRejectInfiniteAndEmptySamples) {
  // No values means no quartiles, and an infinite value leaves no finite range to divide, so both
  // are refused with an exception.
  EXPECT_THROW(split_outliers({}), std::invalid_argument);
  EXPECT_THROW(split_outliers({1.0, INFINITY, 2.0}), std::invalid_argument);
}

class TimeIntervalsTest : public ::testing::TestWithParam<std::string> {};

// Goes the way a time histogram is built: pick a step from the range, lay out the edges, then
// count. The later calls reuse the same range and step, since the counts fit the reference only
// with matching edges.
TEST_P(TimeIntervalsTest, MatchStepCountsAndMidpoints) {
  const auto& ref = reference()["time"][GetParam()];
  const auto present = present_times(datetime_column(ref["values"]));
  // lo and hi are iterators into present, so it must not change while they are in use. They are
  // dereferenced without a check, which means a sample needs at least one time that is not
  // missing.
  const auto [lo, hi] = std::minmax_element(present.begin(), present.end());
  const IntervalStep step = choose_interval(*lo, *hi);
  const std::string code = ref["code"];
  // Codes other than H, D and M count as years, so a new code in the reference needs its own case
  // here. Only the year step takes a multiple from the reference; the others are always 1.
  const IntervalUnit expected = code == "H"   ? IntervalUnit::Hour
                                : code == "D" ? IntervalUnit::Day
                                : code == "M" ? IntervalUnit::MonthEnd
                                              : IntervalUnit::YearEnd;
  EXPECT_EQ(step, (IntervalStep{expected, expected == IntervalUnit::YearEnd ? ref["years"].get<int64_t>() : 1}));

  const auto edges = interval_edges(*lo, *hi, step);
  // n intervals have n + 1 edges. interval_count must agree with the edges that are really laid
  // out.
  EXPECT_EQ(static_cast<int64_t>(edges.size()) - 1, interval_count(*lo, *hi, step));
  const IntervalCounts counts = count_in_intervals(present, edges);
  EXPECT_EQ(counts.counts, ref["counts"].get<std::vector<int64_t>>());
  std::vector<std::string> mids;
  for (int64_t t : counts.midpoints) mids.push_back(format_datetime(DateTime{t}));
  EXPECT_EQ(mids, ref["midpoints"].get<std::vector<std::string>>());
}

// Irregular samples, and regular series (daily, monthly, over centuries) whose gaps hardly vary.
INSTANTIATE_TEST_SUITE_P(Spacings, TimeIntervalsTest,
                         ::testing::Values("minutes", "days", "months", "years", "daily", "monthly", "centuries"));

TEST(ComputedNumbers, EveryValueIsCountedAndIntervalsStayFew) {
  // Times are counted in microseconds, so one hour is 3600 * 1'000'000.
  constexpr int64_t hour = 3'600'000'000LL, day = 24 * hour;
  // A single value gets one interval; values on the first edge are counted.
  for (IntervalStep step : {IntervalStep{IntervalUnit::Hour}, IntervalStep{IntervalUnit::MonthEnd},
                            IntervalStep{IntervalUnit::YearEnd, 10}}) {
    // Midnight on 31 December 1999 is the end of a month and of a year as well as a full hour, so
    // the value falls exactly on an edge for all three steps.
    const int64_t t = int64_t{make_date(1999, 12, 31).days} * day;
    const auto edges = interval_edges(t, t, step);
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_EQ(edges[0], t);
    // Both copies of the value lie on the first edge. If the intervals left out their left end
    // there as well, the count would be 0.
    EXPECT_EQ(count_in_intervals({t, t}, edges).counts, (std::vector<int64_t>{2}));
  }
  EXPECT_EQ(choose_interval(0, 0), IntervalStep{IntervalUnit::Hour});
  // Just over 1,000 years: 201 groups of 5 years (999-12-31 to 2004-12-31), so groups of 10.
  const int64_t from = int64_t{make_date(1000, 1, 1).days} * day, to = int64_t{make_date(2000, 6, 30).days} * day;
  EXPECT_EQ(interval_count(from, to, {IntervalUnit::YearEnd, 5}), 201);
  EXPECT_EQ(choose_interval(from, to), (IntervalStep{IntervalUnit::YearEnd, 10}));
  // The edges run from 999-12-31 to 2009-12-31, which is 1010 years or 101 groups of ten.
  EXPECT_EQ(interval_count(from, to, {IntervalUnit::YearEnd, 10}), 101);
  EXPECT_THROW(present_times(Column::from_doubles({1, 2, 3})), std::invalid_argument);
}

TEST(ComputedNumbers, DatesCountLikeMidnightDateTimes) {
  Column dates(ValueKind::Date);
  // The dates are given in ascending order, which lets the test use the first and last entry as
  // the range below.
  for (int d : {1, 2, 2, 5}) dates.append(make_date(2024, 1, d));
  const auto times = present_times(dates);
  const auto counts = count_in_intervals(times, interval_edges(times.front(), times.back(), {IntervalUnit::Day}));
  // Intervals include their right end. Midnight of the 2nd therefore closes the first interval,
  // which holds the 1st and both values of the 2nd, 3 in all. The next two are empty and the last
  // takes the 5th.
  EXPECT_EQ(counts.counts, (std::vector<int64_t>{3, 0, 0, 1}));  // the first day is counted
  EXPECT_EQ(format_datetime(DateTime{counts.midpoints[0]}), "2024-01-01 12:00:00");
}

// Runs the same check on whole numbers and on texts, where missing values are mixed in. The order
// of the categories is compared as well as their counts.
TEST(ComputedNumbers, CategoriesCountLikeValueCounts) {
  for (const char* key : {"category_ints", "category_texts"}) {
    const auto& ref = reference()[key];
    Column column(key == std::string("category_ints") ? ValueKind::Integer : ValueKind::Text);
    for (const auto& v : ref["values"]) {
      // Null has to be tested first, because reading it as a text would throw.
      if (v.is_null()) column.append_missing();
      else if (v.is_number()) column.append(Value(v.get<int64_t>()));
      else column.append(Value(v.get<std::string>()));
    }
    std::vector<std::string> texts;
    std::vector<int64_t> counts;
    for (const auto& c : count_categories(column)) {
      texts.push_back(c.text);
      counts.push_back(c.count);
    }
    EXPECT_EQ(texts, ref["categories"].get<std::vector<std::string>>()) << key;
    EXPECT_EQ(counts, ref["counts"].get<std::vector<int64_t>>()) << key;
  }
}

// Numbers and texts have no common numeric order, so the text forms are compared character by
// character. That puts "10" before "2.5" and "9", though 10 is the largest number.
TEST(ComputedNumbers, ValuesOfDifferentKindsSortByTextForm) {
  std::vector<Value> values{int64_t{9}, std::string("b"), int64_t{10}, 2.5};
  sort_categories(values);
  std::vector<std::string> texts;
  for (const auto& v : values) texts.push_back(to_text(v));
  EXPECT_EQ(texts, (std::vector<std::string>{"10", "2.5", "9", "b"}));
}

TEST(ComputedNumbers, AChosenOrderOfCategoriesLeadsAndTheUnnamedFollowInNaturalOrder) {
  Column size = Column::from_texts({"small", "large", "medium", "tiny", "large", "huge"});
  size.set_category_order({"small", "medium", "large"});
  // Leaves out row 4, the second "large". Each category is then left once, so the order expected
  // below can't come from the counts.
  const Column kept = size.take(std::vector<size_t>{0, 1, 2, 3, 5});  // a filter keeps the order
  std::vector<std::string> counted;
  for (const auto& c : count_categories(kept)) counted.push_back(c.text);
  // The three named sizes come in the chosen order, then "huge" and "tiny", which the chosen order
  // does not name, alphabetically.
  EXPECT_EQ(counted, (std::vector<std::string>{"small", "medium", "large", "huge", "tiny"}));
  std::vector<std::string> distinct;
  for (const auto& v : distinct_values(kept, CategoryOrder::Ascending)) distinct.push_back(to_text(v));
  EXPECT_EQ(distinct, counted);
  // Counting, listing and grouping must agree on the order, or the bars, axis labels and groups of
  // one column would not line up.
  const auto groups = group_values(kept, "size", Column::from_doubles({1, 2, 3, 4, 5}), CategoryOrder::Ascending);
  ASSERT_EQ(groups.size(), 5u);
  EXPECT_EQ(groups[0].label, "size: small");
  EXPECT_EQ(groups[2].values, std::vector<double>{2});  // "large" in row 2
}

TEST(ComputedNumbers, TrendLineAndBandMatchOrdinaryLeastSquares) {
  const auto& ref = reference()["trend"];
  // linear_trend works on complete pairs, so a row missing either number is removed from both
  // columns first.
  const auto [x, y] = paired_present(float_column(ref["x"]), float_column(ref["y"]));
  const TrendBand band = linear_trend(x.numbers(), y.numbers());
  expect_close(band.x, numbers(ref["grid"]), 1e-13);
  expect_close(band.fit, numbers(ref["fit"]), 1e-10);
  expect_close(band.lower, numbers(ref["lower"]), 1e-10);
  expect_close(band.upper, numbers(ref["upper"]), 1e-10);
}

TEST(ComputedNumbers, TrendLineNeedsThreePairsAndTwoDifferentX) {
  // Two points lie exactly on a line and leave nothing (n - 2 = 0) from which to estimate the
  // scatter that the band needs.
  EXPECT_THROW(linear_trend({1, 2}, {1, 2}), std::invalid_argument);
  // With a single x value the spread of x is zero, and the slope would be a division by zero.
  EXPECT_THROW(linear_trend({3, 3, 3}, {1, 2, 3}), std::invalid_argument);
}

TEST(ComputedNumbers, DensityCurvesMatchScipyGaussianKde) {
  const auto& ref = reference()["distribution"];
  for (const auto& [group, values] : ref["groups"].items()) {
    const auto& kde = ref["kde"][group];
    const auto sample = numbers(values);
    const auto grid = numbers(kde["grid"]);
    const auto [lo, hi] = std::minmax_element(sample.begin(), sample.end());
    // The grid is checked on its own, and the density is then evaluated on the reference grid. A
    // small error in the grid can't hide in or spoil the comparison of the curve.
    expect_close(even_grid(*lo, *hi, 200), grid, 1e-13);
    const auto density = gaussian_kde(sample, grid);
    ASSERT_TRUE(density.has_value());
    expect_close(*density, numbers(kde["density"]), 1e-10);
  }
  // One value, or several equal ones, have no spread to set a bandwidth from. The result is then
  // empty, not an exception, so a figure can leave out that curve and keep the rest.
  EXPECT_FALSE(gaussian_kde({4.0}, {4.0}).has_value());
  EXPECT_FALSE(gaussian_kde({4.0, 4.0, 4.0}, {4.0}).has_value());
}

// The bins belong to all groups together, so the samples are pooled before the count and size are
// compared.
TEST(ComputedNumbers, DistributionBinsFollowFreedmanDiaconisWithFallback) {
  const auto& ref = reference()["distribution"];
  std::vector<double> pool;
  for (const auto& [_, values] : ref["groups"].items()) {
    const auto v = numbers(values);
    pool.insert(pool.end(), v.begin(), v.end());
  }
  EXPECT_EQ(distribution_bin_count(pool), ref["bin_count"].get<int>());
  EXPECT_NEAR(distribution_bin_size(pool), ref["bin_size"].get<double>(), 1e-12);
  EXPECT_EQ(distribution_bin_count(numbers(ref["flat"])), ref["flat_bin_count"].get<int>());
  EXPECT_EQ(distribution_bin_count({5.0}), 1);
  // Equal values have a quartile range of zero and so give no usable bin width. The count then
  // falls back to the square root of the number of values.
  EXPECT_EQ(distribution_bin_count({5.0, 5.0, 5.0, 5.0, 5.0}), 2);  // floor(sqrt(5))
  // The size must stay above zero even when the range is zero, since a histogram can't be drawn
  // with bins of no width.
  EXPECT_GT(distribution_bin_size({5.0, 5.0}), 0);
  std::vector<double> spike(999, 1.0);
  // Of the 1,400 values the upper quartile lies near position 1049, among these slightly larger
  // ones, at about 1 + 5e-8. The quartile range is tiny but not zero, so the fallback does not
  // apply, and a range up to 1e9 would ask for an enormous number of bins without the limit.
  for (int i = 0; i < 400; ++i) spike.push_back(1.0 + 1e-9 * i);
  spike.push_back(1e9);
  EXPECT_EQ(distribution_bin_count(spike), MAX_DISTRIBUTION_BINS);
}

// The width of 25 is the one seen in the legend titles. Lines are compared as a list, so the
// places of the breaks count, not just the text.
TEST(ComputedNumbers, LegendNamesWrapLikePythonTextwrap) {
  for (const auto& c : reference()["wrap"])
    EXPECT_EQ(wrap_text(c["text"].get<std::string>(), 25), c["lines"].get<std::vector<std::string>>())
        << c["text"];
}

// Exact equality, since a tolerance would hide the cases that matter. Python rounds the stored
// binary value: 2.675 is held as slightly less and gives 2.67, where multiplying by 100 first can
// give 2.68.
TEST(ComputedNumbers, RoundingToTwoDecimalsMatchesPython) {
  for (const auto& c : reference()["round2"])
    EXPECT_EQ(round_to(c["x"].get<double>(), 2), c["rounded"].get<double>()) << c["x"];
}
