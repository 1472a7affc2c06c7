/*
 * Checks the studentized range distribution against stored reference values, against the two-group
 * case that reduces to Student's t, and at the edges of its domain. The reference tests load the
 * same JSON file, one reading its points for cdf and sf, the other its quantiles for the inverse.
 */
#include "stats/statistical_functions/studentized_range.h"

#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

#include "reference_fixture.h"

namespace morvane {
namespace {

TEST(StudentizedRange, CdfAndSfAgreeWithReferenceAcrossGroupsAndDegreesOfFreedom) {
  const auto ref = reference::load("kgroup_studentized_range.json");
  for (const auto& point : ref["points"]) {
    const StudentizedRange dist(point["k"].get<int>(), point["df"].get<double>());
    const double q = point["q"].get<double>();
    SCOPED_TRACE(testing::Message() << "k=" << dist.groups() << " df=" << dist.df() << " q=" << q);
    EXPECT_NEAR(dist.cdf(q), point["cdf"].get<double>(), 1e-10);
    EXPECT_NEAR(dist.sf(q), point["sf"].get<double>(), 1e-10);
  }
}

TEST(StudentizedRange, QuantileAgreesWithReferenceAndInvertsCdf) {
  const auto ref = reference::load("kgroup_studentized_range.json");
  for (const auto& point : ref["quantiles"]) {
    const StudentizedRange dist(point["k"].get<int>(), point["df"].get<double>());
    const double p = point["p"].get<double>(), q = point["q"].get<double>();
    SCOPED_TRACE(testing::Message() << "k=" << dist.groups() << " df=" << dist.df() << " p=" << p);
    // This tolerance is relative: at q = 4 the quantile may be off by 4e-7. The round trip below
    // is held to an absolute 1e-10 in p.
    EXPECT_NEAR(dist.quantile(p), q, 1e-7 * q);
    EXPECT_NEAR(dist.cdf(dist.quantile(p)), p, 1e-10);
  }
}

TEST(StudentizedRange, TwoGroupsIsTheAbsoluteStudentT) {
  // Q / sqrt(2) for k = 2 is |T| with df degrees of freedom: P(Q <= q) = 1 - 2 P(T > q / sqrt 2).
  // Reference values of that t tail: scipy.stats.t.sf(2 / sqrt(2), df) for df = 3 and inf.
  EXPECT_NEAR(StudentizedRange(2, 3).cdf(2), 1 - 2 * 0.1261077481777521, 1e-12);
  // Infinite degrees of freedom are a valid argument and give the normal limit.
  EXPECT_NEAR(StudentizedRange(2, INFINITY).cdf(2), 1 - 2 * 0.07864960352514258, 1e-12);
}

TEST(StudentizedRange, EdgesOfTheDomain) {
  const StudentizedRange dist(4, 12);
  EXPECT_EQ(dist.cdf(0), 0);
  EXPECT_EQ(dist.cdf(-1), 0);
  EXPECT_EQ(dist.sf(0), 1);
  EXPECT_EQ(dist.cdf(INFINITY), 1);
  EXPECT_TRUE(std::isnan(dist.cdf(NAN)));
  // A tail this small drowns in rounding when taken as 1 - cdf, so zero is accepted but a negative
  // result is not.
  EXPECT_LT(dist.sf(60), 1e-12);
  EXPECT_GE(dist.sf(60), 0);
  EXPECT_THROW(dist.quantile(0), std::domain_error);
  EXPECT_THROW(dist.quantile(1), std::domain_error);
  EXPECT_THROW(StudentizedRange(1, 10), std::domain_error);
  EXPECT_THROW(StudentizedRange(3, 0), std::domain_error);
  // NaN degrees of freedom are rejected at construction, whereas a NaN passed to cdf propagates.
  EXPECT_THROW(StudentizedRange(3, NAN), std::domain_error);
}

}  // namespace
}  // namespace morvane
