#pragma once
// The studentized range distribution: the range of k independent standard normal variables
// divided by an independent estimate s of their standard deviation with df degrees of
// freedom (df * s^2 follows a chi-squared distribution with df degrees of freedom).
//
// Method (Copenhaver & Holland 1988): P(Q <= q) = E[W(q s)], where
//   W(w) = k * integral phi(z) (Phi(z) - Phi(z - w))^(k-1) dz
// is the distribution of the range of k standard normals. Both integrals use Gauss
// quadrature: the inner one composite 20-point Gauss-Legendre over the z-interval outside
// which the integrand provably carries less than 1e-15; the outer one, for df < 30,
// composite 20-point Gauss-Legendre in log s over the central 1 - 2e-15 of the distribution
// of s, and for df >= 30, generalised Gauss-Laguerre (40 nodes below df = 100, 20 from there)
// in df s^2 / 2, a Gamma(df/2) variable; df = infinity gives W(q).
// Accuracy: absolute error of the cdf below 1e-10 for 2 <= k <= 100 and df >= 1, checked
// against independent reference values.
//
// Building the quadrature costs about as much as one cdf; keep one object to evaluate many
// points of the same (k, df), as Tukey's HSD does.

#include <vector>

namespace morvane {

class StudentizedRange {
 public:
  // Throws std::domain_error unless k >= 2 and df > 0 (df may be infinite).
  StudentizedRange(int k, double df);

  double cdf(double q) const;
  double sf(double q) const;          // 1 - cdf; far in the tail the pairwise union bound
  double quantile(double p) const;    // the q with cdf(q) = p, for 0 < p < 1

  int groups() const { return k_; }
  double df() const { return df_; }

 private:
  double range_cdf(double w) const;  // W(w)
  // sf is at most this union bound over the k(k-1)/2 pairwise differences.
  double pairwise_bound(double q) const;

  int k_;
  double df_;
  // Inner nodes z with weights that include k phi(z), and Phi(z), 1 - Phi(z) there.
  std::vector<double> z_, z_weight_, z_lower_, z_upper_;
  // Outer nodes s with weights that include the density of s.
  std::vector<double> s_, s_weight_;
};

double studentized_range_cdf(double q, int k, double df);
double studentized_range_sf(double q, int k, double df);
double studentized_range_quantile(double p, int k, double df);

}  // namespace morvane
