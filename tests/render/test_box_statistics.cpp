// Box summaries and violin densities computed from raw values, checked against hand-computed
// values.

#include <gtest/gtest.h>

#include <cmath>

#include "plots/render/box_statistics.h"
#include "plots/render/kernel_density.h"

namespace morvane::render {
namespace {

TEST(BoxStatistics, QuartilesInterpolateAndWhiskersStopAtLastValueInsideFences) {
  // Sorted 1..9, 100: Q1 at position 2.25 -> 3.25, median 5.5, Q3 at 6.75 -> 7.75;
  // IQR 4.5, fences -3.5 and 14.5.
  BoxStatistics s;
  ASSERT_TRUE(box_statistics({100, 9, 8, 7, 6, 5, 4, 3, 2, 1, NAN}, s));
  EXPECT_DOUBLE_EQ(s.q1, 3.25);
  EXPECT_DOUBLE_EQ(s.median, 5.5);
  EXPECT_DOUBLE_EQ(s.q3, 7.75);
  EXPECT_DOUBLE_EQ(s.lower_whisker, 1);
  EXPECT_DOUBLE_EQ(s.upper_whisker, 9);
  ASSERT_EQ(s.outliers.size(), 1u);
  EXPECT_DOUBLE_EQ(s.outliers[0], 100);
  EXPECT_DOUBLE_EQ(s.mean, 14.5);
}

TEST(BoxStatistics, OutliersOnBothSidesAndDegenerateInputs) {
  BoxStatistics s;
  ASSERT_TRUE(box_statistics({-50, 10, 11, 12, 13, 14, 15, 60}, s));
  // Q1 = 10.75, Q3 = 14.25, fences 5.5 and 19.5.
  EXPECT_DOUBLE_EQ(s.lower_whisker, 10);
  EXPECT_DOUBLE_EQ(s.upper_whisker, 15);
  EXPECT_EQ(s.outliers, (std::vector<double>{-50, 60}));

  ASSERT_TRUE(box_statistics({4}, s));
  EXPECT_DOUBLE_EQ(s.q1, 4);
  EXPECT_DOUBLE_EQ(s.upper_whisker, 4);
  EXPECT_DOUBLE_EQ(s.sd, 0);
  EXPECT_FALSE(box_statistics({}, s));
  EXPECT_FALSE(box_statistics({NAN, INFINITY}, s));
}

TEST(KernelDensity, ScottBandwidthAndUnitMass) {
  const std::vector<double> values{1, 2, 3, 4, 5};
  // Sample sd sqrt(2.5), times 5^(-1/5).
  EXPECT_NEAR(scott_bandwidth(values), std::sqrt(2.5) * std::pow(5.0, -0.2), 1e-12);
  EXPECT_GT(scott_bandwidth({3, 3, 3}), 0);

  std::vector<double> grid;
  for (int i = 0; i <= 400; ++i) grid.push_back(-5 + i * 0.04);
  const std::vector<double> density = kernel_density(values, 1.0, grid);
  double mass = 0;
  for (double d : density) mass += d * 0.04;
  EXPECT_NEAR(mass, 1.0, 1e-3);
  // At the centre of symmetric data the estimate is a sum of five known Gaussians.
  const double expected = (1 + 2 * std::exp(-0.5) + 2 * std::exp(-2.0)) / (5 * std::sqrt(2 * M_PI));
  EXPECT_NEAR(kernel_density(values, 1.0, {3.0})[0], expected, 1e-3);
}

}  // namespace
}  // namespace morvane::render
