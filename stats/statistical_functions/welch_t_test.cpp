#include "stats/statistical_functions/welch_t_test.h"

#include <cmath>
#include <stdexcept>

#include "stats/statistical_functions/distributions.h"

namespace morvane {

namespace {

struct Summary {
  double n, mean, variance;
};

Summary summarise(std::span<const double> v) {
  double sum = 0;
  for (double x : v) sum += x;
  const double n = static_cast<double>(v.size());
  const double mean = sum / n;
  double ss = 0;
  for (double x : v) ss += (x - mean) * (x - mean);
  return {n, mean, ss / (n - 1)};
}

}  // namespace

WelchT welch_t_test(std::span<const double> first, std::span<const double> second) {
  if (first.size() < 2 || second.size() < 2)
    throw std::invalid_argument("welch_t_test: each sample needs at least 2 values");
  const Summary a = summarise(first), b = summarise(second);
  const double va = a.variance / a.n, vb = b.variance / b.n;
  WelchT out;
  out.df = (va + vb) * (va + vb) / (va * va / (a.n - 1) + vb * vb / (b.n - 1));
  if (std::isnan(out.df)) out.df = 1;  // both variances 0: any df serves
  out.t = (a.mean - b.mean) / std::sqrt(va + vb);
  out.p_value = 2 * dist::t_sf(std::abs(out.t), out.df);
  return out;
}

}  // namespace morvane
