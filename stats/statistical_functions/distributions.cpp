/*
 * Evaluates tail probabilities and their inverses for the normal, t, F and chi-squared
 * distributions and the non-central forms of the last three. Each public function first screens
 * its parameters, then builds a Boost distribution with the shared error policy and passes it to a
 * template helper that deals with special arguments. Quantiles of the central t, F and chi-squared
 * also go through one Newton correction. No state changes between calls.
 */
#include "stats/statistical_functions/distributions.h"

#include <cmath>
#include <limits>

// Boost 1.74's fisher_f quantile trips a false -Wmaybe-uninitialized in g++ 12.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/non_central_chi_squared.hpp>
#include <boost/math/distributions/non_central_f.hpp>
#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#pragma GCC diagnostic pop

namespace morvane::dist {

namespace {

namespace bm = boost::math;
using namespace boost::math::policies;

// Domain errors give NaN, overflow gives inf; no long double promotion (plain double
// accuracy is well beyond what any text prints, and it is several times faster).
using Policy = policy<domain_error<ignore_error>, pole_error<ignore_error>,
                      overflow_error<ignore_error>, evaluation_error<ignore_error>,
                      rounding_error<ignore_error>, promote_double<false>>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Written as a negated range test so that NaN, which fails every comparison, counts as bad.
bool bad_probability(double p) { return !(p >= 0 && p <= 1); }

// Degrees of freedom must be positive; infinity is allowed where Boost allows it.
bool bad_df(double df) { return !(df > 0); }

// NaN and the two infinities are answered here, so Boost sees only finite x.
template <class Dist>
double cdf_at(const Dist& d, double x) {
  if (std::isnan(x)) return kNaN;
  if (x == std::numeric_limits<double>::infinity()) return 1;
  if (x == -std::numeric_limits<double>::infinity()) return 0;
  return bm::cdf(d, x);
}

// The complement makes Boost compute the upper tail itself, which keeps small values that 1 - cdf
// would round away.
template <class Dist>
double sf_at(const Dist& d, double x) {
  if (std::isnan(x)) return kNaN;
  if (x == std::numeric_limits<double>::infinity()) return 0;
  if (x == -std::numeric_limits<double>::infinity()) return 1;
  return bm::cdf(bm::complement(d, x));
}

// The end points 0 and 1 pass the check and go to Boost, where the policy can turn an overflow
// into an infinity.
template <class Dist>
double quantile_at(const Dist& d, double p) {
  if (bad_probability(p)) return kNaN;
  return bm::quantile(d, p);
}

template <class Dist>
double isf_at(const Dist& d, double p) {
  if (bad_probability(p)) return kNaN;
  return bm::quantile(bm::complement(d, p));
}

// Boost 1.74 inverts the incomplete beta function to about 1e-10 relative; one Newton step
// on the accurate cdf brings the t, F and chi-squared quantiles to full double precision. The
// step solves cdf(x) = lower (equivalently sf(x) = upper = 1 - lower) on the smaller tail,
// whose target the caller gives exactly, so that the residual keeps its precision.
template <class Dist>
double newton_step(const Dist& d, double x, double lower, double upper) {
  // Keeps Boost's answer when no step is possible: x is infinite or NaN, or a tail target is zero,
  // as for p = 0 or 1. A NaN from a bad probability leaves through here too.
  if (!std::isfinite(x) || lower <= 0 || upper <= 0) return x;
  const double density = bm::pdf(d, x);
  // The step divides by the density, so a zero, NaN or infinite one leaves x as it is.
  if (!(density > 0) || !std::isfinite(density)) return x;
  // The signs differ because the cdf rises with x while the sf falls. With upper = 0.025 and sf(x)
  // = 0.026, the second branch adds 0.001 / density, moving x right to shrink the tail.
  return lower < upper ? x - (bm::cdf(d, x) - lower) / density
                       : x + (bm::cdf(bm::complement(d, x)) - upper) / density;
}

// The smaller tail's target is exact on both sides: below 0.5 it is p itself, and from 0.5 up the
// subtraction 1 - p has no rounding error in binary floating point.
template <class Dist>
double polished_quantile(const Dist& d, double p) {
  return newton_step(d, quantile_at(d, p), p, 1 - p);
}

// The mirror case, where p is the upper target. For p = 1e-20 the lower target rounds to 1, but
// the step uses the upper tail and its exact 1e-20.
template <class Dist>
double polished_isf(const Dist& d, double p) {
  return newton_step(d, isf_at(d, p), 1 - p, p);
}

// Distributions on [0, inf): below 0 the cdf is 0.
template <class Dist>
double positive_cdf(const Dist& d, double x) {
  // NaN is not below 0, so it falls through to cdf_at and stays NaN; minus infinity gives 0 here.
  return x < 0 ? 0.0 : cdf_at(d, x);
}
template <class Dist>
double positive_sf(const Dist& d, double x) {
  return x < 0 ? 1.0 : sf_at(d, x);
}

const bm::normal_distribution<double, Policy> kStandardNormal{};

// These makers attach the policy to each distribution. Callers check the parameters first, so that
// bad ones become NaN before a distribution is built.
auto student_t(double df) { return bm::students_t_distribution<double, Policy>(df); }
auto fisher_f(double a, double b) { return bm::fisher_f_distribution<double, Policy>(a, b); }
auto chi_squared(double df) { return bm::chi_squared_distribution<double, Policy>(df); }
auto noncentral_t(double df, double nc) { return bm::non_central_t_distribution<double, Policy>(df, nc); }
auto noncentral_f(double a, double b, double nc) { return bm::non_central_f_distribution<double, Policy>(a, b, nc); }
auto noncentral_chi_squared(double df, double nc) { return bm::non_central_chi_squared_distribution<double, Policy>(df, nc); }

}  // namespace

double normal_cdf(double x) { return cdf_at(kStandardNormal, x); }
double normal_sf(double x) { return sf_at(kStandardNormal, x); }
// The normal inverses return Boost's result directly, without the Newton step.
double normal_quantile(double p) { return quantile_at(kStandardNormal, p); }
double normal_isf(double p) { return isf_at(kStandardNormal, p); }

// The conditional evaluates only the chosen side, so no distribution is built for a bad df. An
// infinite df passes the check.
double t_cdf(double x, double df) { return bad_df(df) ? kNaN : cdf_at(student_t(df), x); }
double t_sf(double x, double df) { return bad_df(df) ? kNaN : sf_at(student_t(df), x); }
double t_quantile(double p, double df) { return bad_df(df) ? kNaN : polished_quantile(student_t(df), p); }
double t_isf(double p, double df) { return bad_df(df) ? kNaN : polished_isf(student_t(df), p); }

// Both degrees of freedom must pass; x below 0 is then answered without Boost, as F has no mass
// there.
double f_cdf(double x, double a, double b) {
  return bad_df(a) || bad_df(b) ? kNaN : positive_cdf(fisher_f(a, b), x);
}
double f_sf(double x, double a, double b) {
  return bad_df(a) || bad_df(b) ? kNaN : positive_sf(fisher_f(a, b), x);
}
double f_quantile(double p, double a, double b) {
  return bad_df(a) || bad_df(b) ? kNaN : polished_quantile(fisher_f(a, b), p);
}
double f_isf(double p, double a, double b) {
  return bad_df(a) || bad_df(b) ? kNaN : polished_isf(fisher_f(a, b), p);
}

// Chi-squared follows the same path as F, with a single degree of freedom to check.
double chi2_cdf(double x, double df) { return bad_df(df) ? kNaN : positive_cdf(chi_squared(df), x); }
double chi2_sf(double x, double df) { return bad_df(df) ? kNaN : positive_sf(chi_squared(df), x); }
double chi2_quantile(double p, double df) { return bad_df(df) ? kNaN : polished_quantile(chi_squared(df), p); }
double chi2_isf(double p, double df) { return bad_df(df) ? kNaN : polished_isf(chi_squared(df), p); }

namespace {
// The t non-centrality may have either sign and need only be finite.
bool bad_nc(double nc) { return std::isnan(nc) || std::isinf(nc); }
// For F and chi-squared it must also be at least 0; the negated comparison catches NaN as well.
bool bad_positive_nc(double nc) { return !(nc >= 0) || std::isinf(nc); }
}  // namespace

double nct_cdf(double x, double df, double nc) {
  // The central function checks df itself, so returning early skips no test. A NaN nc does not
  // equal 0 and is caught below.
  if (nc == 0) return t_cdf(x, df);
  return bad_df(df) || bad_nc(nc) ? kNaN : cdf_at(noncentral_t(df, nc), x);
}
double nct_sf(double x, double df, double nc) {
  if (nc == 0) return t_sf(x, df);
  return bad_df(df) || bad_nc(nc) ? kNaN : sf_at(noncentral_t(df, nc), x);
}
// The non-central quantiles use Boost's inversion as it stands; the Newton step serves only the
// central distributions.
double nct_quantile(double p, double df, double nc) {
  return bad_df(df) || bad_nc(nc) ? kNaN : quantile_at(noncentral_t(df, nc), p);
}

double ncf_cdf(double x, double a, double b, double nc) {
  if (nc == 0) return f_cdf(x, a, b);
  // Uses the positive form because the non-central F, like the central one, lives on [0, inf). The
  // non-central t above covers the whole line and calls cdf_at directly.
  return bad_df(a) || bad_df(b) || bad_positive_nc(nc) ? kNaN : positive_cdf(noncentral_f(a, b, nc), x);
}
double ncf_sf(double x, double a, double b, double nc) {
  if (nc == 0) return f_sf(x, a, b);
  return bad_df(a) || bad_df(b) || bad_positive_nc(nc) ? kNaN : positive_sf(noncentral_f(a, b, nc), x);
}
double ncf_quantile(double p, double a, double b, double nc) {
  return bad_df(a) || bad_df(b) || bad_positive_nc(nc) ? kNaN : quantile_at(noncentral_f(a, b, nc), p);
}

double ncx2_cdf(double x, double df, double nc) {
  if (nc == 0) return chi2_cdf(x, df);
  return bad_df(df) || bad_positive_nc(nc) ? kNaN : positive_cdf(noncentral_chi_squared(df, nc), x);
}
double ncx2_sf(double x, double df, double nc) {
  if (nc == 0) return chi2_sf(x, df);
  return bad_df(df) || bad_positive_nc(nc) ? kNaN : positive_sf(noncentral_chi_squared(df, nc), x);
}
// The conditions on df and nc are those of the cdf; a p outside [0, 1] is turned into NaN by
// quantile_at.
double ncx2_quantile(double p, double df, double nc) {
  return bad_df(df) || bad_positive_nc(nc) ? kNaN : quantile_at(noncentral_chi_squared(df, nc), p);
}

}  // namespace morvane::dist
