#include "stats/statistical_functions/normality.h"

#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "base_reference.h"
#include "stats/statistical_functions/anderson_darling.h"
#include "stats/statistical_functions/moments.h"
#include "stats/statistical_functions/shapiro_wilk.h"

namespace morvane {
namespace {

struct Reference {
  std::vector<double> values;  // NaN for a missing cell
  double w, p, a2, crit, skew, kurt;
  bool normal;
  double w_double;  // W from scipy's coefficients with double-precision sums
};

std::map<std::string, Reference> references() {
  std::map<std::string, Reference> out;
  for (const auto& r : testing::read_records("base_normality.txt")) {
    Reference& ref = out[r.words.at(1)];
    if (r.key() == "values") {
      ref.values = r.numbers_from(2);
    } else {
      ref.w = r.number(2), ref.p = r.number(3), ref.a2 = r.number(4), ref.crit = r.number(5);
      ref.skew = r.number(6), ref.kurt = r.number(7), ref.normal = r.number(8) == 1;
      ref.w_double = r.number(9);
    }
  }
  return out;
}

std::vector<double> present(const std::vector<double>& v) {
  std::vector<double> out;
  for (double x : v)
    if (!std::isnan(x)) out.push_back(x);
  return out;
}

void expect_near_or_both_nan(double actual, double expected, double tol, const std::string& what) {
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << what << ": " << actual;
  } else {
    EXPECT_NEAR(actual, expected, tol) << what;
  }
}

// scipy's Shapiro-Wilk sums in single precision, which moves its W by up to ~3e-6 for n in
// the thousands; W is therefore checked against scipy's coefficients with double-precision
// sums, and p against scipy's p within what that difference in W explains: p = 1 - Phi(z) with
// z changing by at most |dW| / ((1 - W) s) and s >= 0.35 for these n, so |dp| <= 1.5 |dW| / (1 - W).
TEST(Normality, StatisticsAgreeWithScipy) {
  const auto refs = references();
  ASSERT_EQ(refs.size(), 20u);
  for (const auto& [name, ref] : refs) {
    const std::vector<double> v = present(ref.values);
    const auto sw = shapiro_wilk(v);
    ASSERT_EQ(sw.has_value(), !std::isnan(ref.w)) << name;
    if (sw) {
      EXPECT_NEAR(sw->statistic, ref.w_double, 1e-6) << name;
      EXPECT_NEAR(sw->statistic, ref.w, 5e-6) << name;
      const double dw = std::abs(sw->statistic - ref.w);
      const double explained = dw == 0 ? 0 : 1.5 * dw / (1 - sw->statistic);
      EXPECT_NEAR(sw->p_value, ref.p, 2e-6 + explained) << name;
    }
    const auto ad = anderson_darling(v);
    ASSERT_EQ(ad.has_value(), !std::isnan(ref.a2)) << name;
    if (ad) {
      EXPECT_NEAR(ad->statistic, ref.a2, 1e-9 * std::max(1.0, ref.a2)) << name;
      EXPECT_EQ(ad->critical_value_5_percent(), ref.crit) << name;
    }
    expect_near_or_both_nan(skewness(v), ref.skew, 1e-12, name + " skewness");
    expect_near_or_both_nan(excess_kurtosis(v), ref.kurt, 1e-12, name + " kurtosis");
  }
}

TEST(Normality, DecisionAgreesWithTheCriteriaOnScipyValues) {
  for (const auto& [name, ref] : references()) {
    EXPECT_EQ(is_normally_distributed(Column::from_doubles(ref.values)), ref.normal) << name;
  }
}

TEST(Normality, TwoDistinctValuesPassOnlyTheSkewness) {
  const NormalityCriteria c = normality_criteria(std::vector<double>{1.0, 2.0});
  EXPECT_FALSE(c.shapiro_wilk);      // needs three values
  EXPECT_FALSE(c.anderson_darling);  // critical value 0.787 / (1 + 2 - 6.25) < 0
  EXPECT_TRUE(c.skewness);           // 0
  EXPECT_FALSE(c.kurtosis);          // -2
  EXPECT_EQ(c.passed(), 1);
}

TEST(Normality, ConstantAndTinySamplesFailWithoutThrowing) {
  EXPECT_EQ(normality_criteria(std::vector<double>(12, 4.0)).passed(), 0);
  EXPECT_EQ(normality_criteria(std::vector<double>{}).passed(), 0);
  EXPECT_EQ(normality_criteria(std::vector<double>{1.0}).passed(), 0);
  EXPECT_FALSE(is_normally_distributed(Column::from_texts({"a", "b", "c", "d"})));
  EXPECT_FALSE(is_normally_distributed(Column::from_doubles({NAN, NAN, NAN})));
}

TEST(ShapiroWilk, SmallSampleExactAndTransformedRanges) {
  // Three equally spaced values: W = 1, exact p = 1.
  const auto even = shapiro_wilk(std::vector<double>{1, 2, 3});
  ASSERT_TRUE(even);
  EXPECT_NEAR(even->statistic, 1.0, 1e-15);
  EXPECT_NEAR(even->p_value, 1.0, 1e-12);
  // Order of the input does not matter.
  const auto a = shapiro_wilk(std::vector<double>{9, 1, 4, 3, 7, 2});
  const auto b = shapiro_wilk(std::vector<double>{1, 2, 3, 4, 7, 9});
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->statistic, b->statistic);
}

}  // namespace
}  // namespace morvane
