/*
 * Computes Welch's t-test from the two samples' means and variances, throwing on samples that are
 * too small.
 */
#include "stats/statistical_functions/welch_t_test.h"

#include <cmath>
#include <stdexcept>

#include "stats/statistical_functions/distributions.h"
#include "stats/statistical_functions/moments.h"

namespace morvane {

WelchT welch_t_test(std::span<const double> first, std::span<const double> second) {
  if (first.size() < 2 || second.size() < 2)
    throw std::invalid_argument("welch_t_test: each sample needs at least 2 values");
  const MeanVariance a = mean_and_variance(first), b = mean_and_variance(second);
  const double na = static_cast<double>(first.size()), nb = static_cast<double>(second.size());
  const double va = a.variance / na, vb = b.variance / nb;
  WelchT out;
  // For {1, 2, 3} and {2, 4, 6} the variances are 1 and 4, so va = 1/3, vb = 4/3 and df = (25/9) /
  // (17/18), about 2.94.
  out.df = (va + vb) * (va + vb) / (va * va / (na - 1) + vb * vb / (nb - 1));
  if (std::isnan(out.df)) out.df = 1;  // both variances 0: any df serves
  out.t = (a.mean - b.mean) / std::sqrt(va + vb);
  out.p_value = 2 * dist::t_sf(std::abs(out.t), out.df);
  return out;
}

}  // namespace morvane
