// Histogram bins: explicit bins count what they should, automatic bins are sensible.

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <random>

#include "plots/render/histogram_bins.h"

namespace morvane::render {
namespace {

// Checks how bins are chosen, from explicit edges or from the data alone, and how values are
// counted into them. A BinSpec from choose_bins goes on to bin_counts, and the summed counts are
// often compared with the number of values, so that a lost or doubled value shows. The last case
// scales given counts without any bins. The sum starts from 0.0 because an integer start would cut
// off fractions.
double total(const std::vector<double>& counts) { return std::accumulate(counts.begin(), counts.end(), 0.0); }

TEST(HistogramBins, ExplicitBinsCountHalfOpenWithLastBinClosed) {
  // Start, end and size are all given, so no data is needed: 10 / 2 makes 5 bins.
  const BinSpec bins = choose_bins({}, std::nullopt, 0.0, 10.0, 2.0);
  EXPECT_EQ(bins.count, 5u);
  const std::vector<double> counts = bin_counts({0, 1.99, 2, 9.5, 10, 10.5, -0.1, NAN}, bins);
  // 0 and 1.99 fall in the first bin, 2 opens the second, and 9.5 and 10 share the closed last
  // one. 10.5, -0.1 and NAN are not counted.
  EXPECT_EQ(counts, (std::vector<double>{2, 1, 0, 0, 2}));
}

TEST(HistogramBins, TwentyEqualBinsOverTheDataKeepTheMaximumInTheLastBin) {
  std::vector<double> values;
  for (int i = 0; i <= 200; ++i) values.push_back(1.7 + i * 0.0731);
  // The span is 200 * 0.0731 = 14.62 and the width 0.731, so every tenth value lies on an edge,
  // where rounding could add a 21st bin or push the maximum out.
  const double low = values.front(), high = values.back(), size = (high - low) / 20;
  const BinSpec bins = choose_bins(values, std::nullopt, low, high, size);
  EXPECT_EQ(bins.count, 20u);
  const std::vector<double> counts = bin_counts(values, bins);
  EXPECT_EQ(total(counts), 201);
  EXPECT_GT(counts.back(), 0);
}

TEST(HistogramBins, IntegerDataGetUnitBinsCentredOnTheIntegers) {
  // Forty rolls of a die: the rough width (about 0.6) rounds to a nice 1 for integers.
  std::vector<double> rolls;
  // 7 leaves 1 when divided by 6, so the rolls cycle through 1 to 6. Forty rolls are six full
  // rounds and four more, which gives 1 to 4 seven times and 5 and 6 six times.
  for (int i = 0; i < 40; ++i) rolls.push_back(1 + (i * 7) % 6);
  const BinSpec bins = choose_bins(rolls, std::nullopt, {}, {}, {});
  EXPECT_DOUBLE_EQ(bins.size, 1);
  // From 0.5, six unit bins end at 6.5 and each has an integer at its centre.
  EXPECT_DOUBLE_EQ(bins.start, 0.5);
  EXPECT_EQ(bins.count, 6u);
  const std::vector<double> counts = bin_counts(rolls, bins);
  EXPECT_EQ(counts.front(), 7);
  EXPECT_EQ(total(counts), 40);
}

TEST(HistogramBins, AutomaticBinsOfANormalSampleAreNiceAndCoverAllValues) {
  // The seed fixes the engine's numbers, but normal_distribution may turn them into different
  // values in another standard library, so the bin counts are checked as ranges.
  std::mt19937 generator(5);
  std::normal_distribution<double> normal(100, 15);
  std::vector<double> values(1000);
  for (double& v : values) v = normal(generator);
  const BinSpec bins = choose_bins(values, std::nullopt, {}, {}, {});
  // 2 sd / n^0.4 is about 1.9: the next nice width is 2.
  EXPECT_DOUBLE_EQ(bins.size, 2);
  EXPECT_GE(bins.count, 20u);
  EXPECT_LE(bins.count, 80u);
  EXPECT_EQ(total(bin_counts(values, bins)), 1000);
  // nbinsx asks for about that many bins, at a nice width.
  const BinSpec few = choose_bins(values, 8, {}, {}, {});
  EXPECT_GE(few.count, 5u);
  EXPECT_LE(few.count, 12u);
}

TEST(HistogramBins, ConstantDataAndAbsurdBinsStayBounded) {
  const BinSpec constant = choose_bins({5, 5, 5}, std::nullopt, {}, {}, {});
  EXPECT_GE(constant.count, 1u);
  EXPECT_EQ(total(bin_counts({5, 5, 5}, constant)), 3);
  // Asks for 1e15 bins. The number must be held to max_bins while the last bin still reaches 1e9.
  const BinSpec tiny = choose_bins({0, 1e9}, std::nullopt, 0.0, 1e9, 1e-6);
  EXPECT_LE(tiny.count, max_bins);
  EXPECT_EQ(total(bin_counts({0, 1e9}, tiny)), 2);
}

// Values near both ends of the doubles span more than the largest double: the bins stay
// finite and every value lands in one; a width that is no positive finite number is ignored.
TEST(HistogramBins, ExtremeFiniteValuesGetFiniteBinsHoldingEveryValue) {
  const std::vector<double> extreme{-1.7e308, -1e308, 0, 5e-324, 1e308, 1.7e308};
  for (const auto& nbins : {std::optional<int>(), std::optional<int>(40)}) {
    const BinSpec bins = choose_bins(extreme, nbins, {}, {}, {});
    EXPECT_TRUE(std::isfinite(bins.start) && std::isfinite(bins.size) && bins.size > 0);
    EXPECT_TRUE(std::isfinite(bins.edge(bins.count)));
    EXPECT_LE(bins.start, -1.7e308);
    EXPECT_GE(bins.edge(bins.count), 1.7e308);
    const auto counts = bin_counts(extreme, bins);
    EXPECT_EQ(total(counts), 6);
    EXPECT_EQ(counts.front(), 1);
    EXPECT_EQ(counts.back(), 1);
  }
  for (double size : std::vector<double>{INFINITY, NAN, -1.0, 0.0}) {
    const BinSpec bins = choose_bins({1, 2, 3}, std::nullopt, {}, {}, size);
    EXPECT_TRUE(std::isfinite(bins.size) && bins.size > 0) << size;
    EXPECT_EQ(total(bin_counts({1, 2, 3}, bins)), 3) << size;
  }
  // Ordinary bins keep the plain edge arithmetic to the last bit.
  const BinSpec plain{0.1, 0.3, 10};
  for (std::size_t i = 0; i <= 10; ++i) EXPECT_EQ(plain.edge(i), 0.1 + static_cast<double>(i) * 0.3);
  EXPECT_EQ(plain.position(2.0), (2.0 - 0.1) / 0.3);
}

TEST(HistogramBins, Normalisations) {
  std::vector<double> counts{1, 3, 4};
  auto percent = counts, probability = counts, density = counts, probability_density = counts;
  normalise_counts(percent, "percent", 0.5);
  normalise_counts(probability, "probability", 0.5);
  normalise_counts(density, "density", 0.5);
  normalise_counts(probability_density, "probability density", 0.5);
  EXPECT_DOUBLE_EQ(total(percent), 100);
  EXPECT_DOUBLE_EQ(total(probability), 1);
  // Count over width: 3 / 0.5 = 6.
  EXPECT_DOUBLE_EQ(density[1], 6);
  // Here the area is 1, not the sum: the heights are 0.25, 0.75 and 1, and their sum of 2 times
  // the width 0.5 gives 1.
  EXPECT_DOUBLE_EQ(total(probability_density) * 0.5, 1);
}

}  // namespace
}  // namespace morvane::render
