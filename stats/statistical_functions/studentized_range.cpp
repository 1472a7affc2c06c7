#include "stats/statistical_functions/studentized_range.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <Eigen/Eigenvalues>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/quadrature/gauss.hpp>
#include <boost/math/tools/roots.hpp>
#include <fmt/format.h>

#include "stats/statistical_functions/distributions.h"

namespace morvane {

namespace {

constexpr double kTail = 1e-15;        // mass left out at each end of an integral
constexpr double kLaguerreFrom = 30;   // df from which the outer rule is Gauss-Laguerre

struct Node {
  double x, w;
};

// Composite 20-point Gauss-Legendre nodes on [a, b].
std::vector<Node> gauss_legendre(double a, double b, int panels) {
  using Rule = boost::math::quadrature::gauss<double, 20>;
  std::vector<Node> out;
  out.reserve(20 * static_cast<size_t>(panels));
  const double half = (b - a) / panels / 2;
  for (int p = 0; p < panels; ++p) {
    const double centre = a + (2 * p + 1) * half;
    for (size_t i = 0; i < Rule::abscissa().size(); ++i) {
      const double dx = half * Rule::abscissa()[i], w = half * Rule::weights()[i];
      out.push_back({centre - dx, w});
      out.push_back({centre + dx, w});
    }
  }
  return out;
}

// Phi and 1 - Phi for the inner loop, straight from the C library's erfc (several times
// faster than the general distribution objects, and as accurate).
double fast_normal_cdf(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }
double fast_normal_sf(double z) { return 0.5 * std::erfc(z / std::sqrt(2.0)); }

// P(T > t) for Student's t with df degrees of freedom (normal for infinite df).
double t_sf(double t, double df) { return std::isinf(df) ? dist::normal_sf(t) : dist::t_sf(t, df); }
double t_isf(double tail, double df) { return std::isinf(df) ? dist::normal_isf(tail) : dist::t_isf(tail, df); }

// Outer nodes for small df: composite Gauss-Legendre in t = log s, weights times the density
// of t. In t the factor W(q e^t) rises from 0 to 1 over a width that does not depend on q,
// so large q and the long lower tail of s for few degrees of freedom cost no accuracy.
std::vector<Node> scaled_chi_legendre(double df) {
  const boost::math::chi_squared chi2(df);
  const double lo = std::log(boost::math::quantile(chi2, kTail) / df) / 2;
  const double hi = std::log(boost::math::quantile(boost::math::complement(chi2, kTail)) / df) / 2;
  const double width = std::min(1.0, 2 / std::sqrt(2 * df));  // about two standard deviations of t
  const int panels = std::max(1, static_cast<int>(std::ceil((hi - lo) / width)));
  auto nodes = gauss_legendre(lo, hi, panels);
  const double log_norm = df / 2 * std::log(df / 2) - std::lgamma(df / 2) + std::log(2.0);
  for (auto& n : nodes) {
    n.w *= std::exp(log_norm + df * n.x - df * std::exp(2 * n.x) / 2);
    n.x = std::exp(n.x);
  }
  return nodes;
}

// Outer nodes for large df: Gauss-Laguerre for the weight u^(df/2 - 1) e^-u (Golub-Welsch),
// mapped to s = sqrt(2u / df). The density of s is then so narrow around 1 that W(q s) is
// a near-polynomial there; 20 nodes suffice from df = 100 on, 40 from df = 30.
std::vector<Node> scaled_chi_laguerre(double df) {
  const int n = df < 100 ? 40 : 20;
  const double alpha = df / 2 - 1;
  Eigen::VectorXd diagonal(n), off_diagonal(n - 1);
  for (int i = 0; i < n; ++i) diagonal[i] = 2 * i + alpha + 1;
  for (int i = 1; i < n; ++i) off_diagonal[i - 1] = std::sqrt(i * (i + alpha));
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver;
  solver.computeFromTridiagonal(diagonal, off_diagonal);
  std::vector<Node> nodes;
  for (int i = 0; i < n; ++i) {
    const double first = solver.eigenvectors()(0, i);
    nodes.push_back({std::sqrt(2 * solver.eigenvalues()[i] / df), first * first});
  }
  return nodes;
}

}  // namespace

StudentizedRange::StudentizedRange(int k, double df) : k_(k), df_(df) {
  if (k < 2) throw std::domain_error(fmt::format("The studentized range needs at least 2 groups, not {}.", k));
  if (!(df > 0)) throw std::domain_error(fmt::format("The studentized range needs positive degrees of freedom, not {}.", df));

  // Outside [a, b] the inner integrand holds less than kTail: below a it is at most
  // k phi(z) Phi(z)^(k-1), whose integral is Phi(a)^k; above b at most k phi(z).
  const boost::math::normal normal;
  const double a = boost::math::quantile(normal, std::pow(kTail, 1.0 / k));
  const double b = boost::math::quantile(boost::math::complement(normal, kTail / k));
  // (Phi(z) - Phi(z - w))^(k-1) steepens as k grows.
  const double panel_width = k <= 20 ? 3.0 : 1.5;
  const int panels = std::max(1, static_cast<int>(std::ceil((b - a) / panel_width)));
  for (const auto& n : gauss_legendre(a, b, panels)) {
    z_.push_back(n.x);
    z_weight_.push_back(n.w * k * std::exp(-n.x * n.x / 2) / std::sqrt(2 * M_PI));
    z_lower_.push_back(dist::normal_cdf(n.x));
    z_upper_.push_back(dist::normal_sf(n.x));
  }

  std::vector<Node> s_nodes;
  if (std::isinf(df)) s_nodes = {{1.0, 1.0}};
  else if (df < kLaguerreFrom) s_nodes = scaled_chi_legendre(df);
  else s_nodes = scaled_chi_laguerre(df);
  for (const auto& n : s_nodes) {
    s_.push_back(n.x);
    s_weight_.push_back(n.w);
  }
}

double StudentizedRange::range_cdf(double w) const {
  double sum = 0;
  for (size_t i = 0; i < z_.size(); ++i) {
    // Phi(z) - Phi(z - w), from whichever tail keeps its digits.
    const double inside =
        z_[i] > w / 2 ? fast_normal_sf(z_[i] - w) - z_upper_[i] : z_lower_[i] - fast_normal_cdf(z_[i] - w);
    if (inside > 0) sum += z_weight_[i] * std::pow(inside, k_ - 1);
  }
  return sum;
}

double StudentizedRange::pairwise_bound(double q) const {
  return static_cast<double>(k_) * (k_ - 1) * t_sf(q / std::sqrt(2.0), df_);
}

double StudentizedRange::cdf(double q) const {
  if (std::isnan(q)) return q;
  if (q <= 0) return 0;
  if (std::isinf(q)) return 1;
  double sum = 0;
  for (size_t i = 0; i < s_.size(); ++i) sum += s_weight_[i] * range_cdf(q * s_[i]);
  return std::clamp(sum, 0.0, 1.0);
}

double StudentizedRange::sf(double q) const {
  if (std::isnan(q)) return q;
  if (q <= 0) return 1;
  // Far in the tail the bound is closer to the truth than the quadrature's error.
  const double bound = pairwise_bound(q);
  if (bound < 1e-12) return bound;
  return std::min(bound, 1 - cdf(q));
}

double StudentizedRange::quantile(double p) const {
  if (!(p > 0 && p < 1))
    throw std::domain_error(fmt::format("A studentized range quantile needs 0 < p < 1, not {}.", p));
  // The range exceeds any one pairwise difference and is exceeded with at most the union
  // bound's probability: both ends of the bracket come from Student's t.
  const double lo = std::sqrt(2.0) * t_isf((1 - p) / 2, df_);
  const double hi = std::sqrt(2.0) * t_isf((1 - p) / (static_cast<double>(k_) * (k_ - 1)), df_);
  if (!(hi > lo)) return lo;  // k = 2: the range is the one pairwise difference
  const auto miss = [&](double q) { return cdf(q) - p; };
  const double miss_lo = miss(lo), miss_hi = miss(hi);
  // Within the quadrature's error of an end, that end is the answer.
  if (miss_lo >= 0) return lo;
  if (miss_hi <= 0) return hi;
  boost::uintmax_t iterations = 100;
  const auto [left, right] = boost::math::tools::toms748_solve(
      miss, lo, hi, miss_lo, miss_hi, boost::math::tools::eps_tolerance<double>(45), iterations);
  return (left + right) / 2;
}

double studentized_range_cdf(double q, int k, double df) { return StudentizedRange(k, df).cdf(q); }
double studentized_range_sf(double q, int k, double df) { return StudentizedRange(k, df).sf(q); }
double studentized_range_quantile(double p, int k, double df) { return StudentizedRange(k, df).quantile(p); }

}  // namespace morvane
