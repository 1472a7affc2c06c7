/*
 * Compares the distribution functions with scipy values read from base_distributions.txt, then
 * checks arguments outside the domain and the far tails. Each record names a function, which is
 * looked up in one of four maps sorted by argument count, and the last number read is the expected
 * value. A new function therefore needs an entry in the map of its arity before records for it can
 * be added.
 */
#include "stats/statistical_functions/distributions.h"

#include <cmath>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "base_reference.h"

namespace morvane::dist {
namespace {

// Relative agreement with scipy.stats (absolute for values near 0).
void expect_close(double actual, double expected, const std::string& what) {
  // The tolerance grows only above 1: an expected 250 allows 2.5e-7, while 0.001 still allows
  // 1e-9.
  const double tol = 1e-9 * std::max(1.0, std::abs(expected));
  EXPECT_NEAR(actual, expected, tol) << what;
}

TEST(Distributions, AgreeWithScipy) {
  using F1 = std::function<double(double)>;
  using F2 = std::function<double(double, double)>;
  using F3 = std::function<double(double, double, double)>;
  using F4 = std::function<double(double, double, double, double)>;
  const std::map<std::string, F1> one{{"normal_cdf", normal_cdf}, {"normal_sf", normal_sf},
                                      {"normal_quantile", normal_quantile}, {"normal_isf", normal_isf}};
  const std::map<std::string, F2> two{{"t_cdf", t_cdf}, {"t_sf", t_sf}, {"t_quantile", t_quantile},
                                      {"t_isf", t_isf}, {"chi2_cdf", chi2_cdf}, {"chi2_sf", chi2_sf},
                                      {"chi2_quantile", chi2_quantile}, {"chi2_isf", chi2_isf}};
  const std::map<std::string, F3> three{{"f_cdf", f_cdf}, {"f_sf", f_sf}, {"f_quantile", f_quantile},
                                        {"f_isf", f_isf}, {"nct_cdf", nct_cdf}, {"nct_sf", nct_sf},
                                        {"nct_quantile", nct_quantile}, {"ncx2_cdf", ncx2_cdf},
                                        {"ncx2_sf", ncx2_sf}, {"ncx2_quantile", ncx2_quantile}};
  const std::map<std::string, F4> four{{"ncf_cdf", ncf_cdf}, {"ncf_sf", ncf_sf}, {"ncf_quantile", ncf_quantile}};

  int checked = 0;
  for (const auto& r : testing::read_records("base_distributions.txt")) {
    const std::string what = r.key() + " at " + r.words[1];
    // A record holds the name, then the arguments, then the expected value, so a function of k
    // arguments finds its result at position k + 1.
    if (auto f = one.find(r.key()); f != one.end()) {
      expect_close(f->second(r.number(1)), r.number(2), what);
    } else if (auto g = two.find(r.key()); g != two.end()) {
      expect_close(g->second(r.number(1), r.number(2)), r.number(3), what);
    } else if (auto h = three.find(r.key()); h != three.end()) {
      expect_close(h->second(r.number(1), r.number(2), r.number(3)), r.number(4), what);
    } else if (auto k = four.find(r.key()); k != four.end()) {
      expect_close(k->second(r.number(1), r.number(2), r.number(3), r.number(4)), r.number(5), what);
    } else {
      // A name found in no map fails the test, so a misspelt record cannot pass unnoticed.
      ADD_FAILURE() << "unknown reference " << r.key();
    }
    ++checked;
  }
  // Guards against an empty or cut-off reference file, with which the loop would pass without
  // comparing much.
  EXPECT_GT(checked, 150);
}

TEST(Distributions, OutsideTheDomainIsNaN) {
  EXPECT_TRUE(std::isnan(t_cdf(1.0, 0)));
  EXPECT_TRUE(std::isnan(t_cdf(1.0, -3)));
  // A quantile needs a probability between 0 and 1.
  EXPECT_TRUE(std::isnan(t_quantile(1.5, 10)));
  EXPECT_TRUE(std::isnan(chi2_sf(1.0, std::nan(""))));
  EXPECT_TRUE(std::isnan(ncf_sf(1.0, 2, 10, -1)));
  EXPECT_TRUE(std::isnan(normal_cdf(std::nan(""))));
}

TEST(Distributions, TailsAndEdges) {
  // Values below the support are valid input: nothing lies to their left, so the cdf is 0 and the
  // survival function 1, not NaN.
  EXPECT_EQ(chi2_cdf(-1.0, 3), 0.0);
  EXPECT_EQ(f_sf(-2.0, 2, 5), 1.0);
  EXPECT_EQ(t_sf(INFINITY, 4), 0.0);
  EXPECT_EQ(normal_cdf(-INFINITY), 0.0);
  // The survival function keeps precision far in the tail where 1 - cdf would be 0.
  EXPECT_NEAR(normal_sf(30.0) / 4.906713927148187e-198, 1.0, 1e-12);
  EXPECT_GT(t_sf(50.0, 30), 0.0);
}

}  // namespace
}  // namespace morvane::dist
