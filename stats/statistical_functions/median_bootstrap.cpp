#include "stats/statistical_functions/median_bootstrap.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <boost/math/special_functions/beta.hpp>
#include <boost/math/special_functions/gamma.hpp>

namespace morvane {

namespace {

// Above this size the cumulative probabilities are integrated (Simpson) rather than each
// evaluated by the incomplete beta function: the beta density hardly bends over one position.
constexpr size_t kDirectLimit = 20000;
constexpr double kNegligible = 1e-17;

// P(L <= j) for j = lo..hi, L the position of the resample's m-th order statistic.
std::vector<double> order_statistic_cdf(size_t n, size_t m, size_t lo, size_t hi) {
  const double a = static_cast<double>(m), b = static_cast<double>(n - m + 1), dn = static_cast<double>(n);
  const auto exact = [&](size_t j) { return j >= n ? 1.0 : boost::math::ibeta(a, b, static_cast<double>(j) / dn); };
  std::vector<double> cdf(hi - lo + 1);
  if (n <= kDirectLimit) {
    for (size_t j = lo; j <= hi; ++j) cdf[j - lo] = exact(j);
    return cdf;
  }
  // The density of Beta(m, n - m + 1) at u, from its logarithm.
  const double log_norm = boost::math::lgamma(dn + 1) - boost::math::lgamma(a) - boost::math::lgamma(b);
  const auto density = [&](double u) {
    if (u <= 0 || u >= 1) return 0.0;
    return std::exp(log_norm + (a - 1) * std::log(u) + (b - 1) * std::log1p(-u));
  };
  const double h = 1 / dn;
  double previous = density(static_cast<double>(lo) * h);
  double running = exact(lo);
  cdf[0] = running;
  for (size_t j = lo + 1; j <= hi; ++j) {
    const double end = density(static_cast<double>(j) * h);
    running += h / 6 * (previous + 4 * density((static_cast<double>(j) - 0.5) * h) + end);
    cdf[j - lo] = std::min(running, 1.0);
    previous = end;
  }
  return cdf;
}

// Merges equal values of entries sorted by value.
std::vector<MedianMass> merged(std::vector<MedianMass> entries) {
  std::vector<MedianMass> out;
  out.reserve(entries.size());
  for (const MedianMass& e : entries) {
    if (e.probability <= 0) continue;
    if (!out.empty() && out.back().value == e.value) out.back().probability += e.probability;
    else out.push_back(e);
  }
  return out;
}

}  // namespace

std::vector<MedianMass> bootstrap_median_distribution(std::span<const double> sorted) {
  const size_t n = sorted.size();
  if (n == 0) throw std::invalid_argument("The bootstrap distribution of the median needs at least 1 value.");
  const double dn = static_cast<double>(n);
  // 1-based rank of the (lower) middle order statistic.
  const size_t m = n % 2 ? (n + 1) / 2 : n / 2;
  const auto reach = static_cast<size_t>(std::ceil(5 * std::sqrt(dn))) + 2;
  const size_t lo = m > reach ? m - reach : 1, hi = std::min(n, m + reach);
  // P(L = j) = F(j) - F(j - 1); the negligible mass outside the window goes to its ends.
  const std::vector<double> cdf = order_statistic_cdf(n, m, lo, hi);
  const auto p_lower_at = [&](size_t j) {
    if (j == hi) return 1 - (j > lo ? cdf[j - 1 - lo] : 0.0);
    return cdf[j - lo] - (j > lo ? cdf[j - 1 - lo] : 0.0);
  };
  const auto x = [&](size_t j) { return sorted[j - 1]; };

  std::vector<MedianMass> entries;
  if (n % 2) {
    entries.reserve(hi - lo + 1);
    for (size_t j = lo; j <= hi; ++j) entries.push_back({x(j), p_lower_at(j)});
    return merged(std::move(entries));
  }

  const double dm = static_cast<double>(m);
  const double log_choose = boost::math::lgamma(dn + 1) - boost::math::lgamma(dm + 1) - boost::math::lgamma(dn - dm + 1);
  entries.reserve((hi - lo + 1) * 24);
  for (size_t j = lo; j <= hi; ++j) {
    const double p = static_cast<double>(j) / dn;
    // P(N_j = m) times P(some of the m draws at or below j lands on j).
    const double exactly_m = j == n ? 0.0 : std::exp(log_choose + dm * std::log(p) + (dn - dm) * std::log1p(-p));
    const double on_j = -std::expm1(dm * std::log1p(-1 / static_cast<double>(j)));
    const double split = exactly_m * on_j;
    entries.push_back({x(j), std::max(0.0, p_lower_at(j) - split)});
    if (split <= 0) continue;
    const double above = dn - static_cast<double>(j);
    double a_k = 1;  // a_{j+1}
    for (size_t k = j + 1; k <= n; ++k) {
      const double a_next = k == n ? 0.0 : std::pow((dn - static_cast<double>(k)) / above, dm);
      entries.push_back({(x(j) + x(k)) / 2, split * (a_k - a_next)});
      if (a_next < kNegligible) break;
      a_k = a_next;
    }
  }
  std::sort(entries.begin(), entries.end(), [](const MedianMass& a, const MedianMass& b) { return a.value < b.value; });
  return merged(std::move(entries));
}

double bootstrap_quantile(std::span<const MedianMass> distribution, double q) {
  if (distribution.empty()) throw std::invalid_argument("An empty distribution has no quantiles.");
  constexpr double kRounding = 1e-12;
  double cumulative = 0;
  for (size_t i = 0; i < distribution.size(); ++i) {
    cumulative += distribution[i].probability;
    if (cumulative >= q - kRounding) {
      if (std::abs(cumulative - q) <= kRounding && i + 1 < distribution.size())
        return (distribution[i].value + distribution[i + 1].value) / 2;
      return distribution[i].value;
    }
  }
  return distribution.back().value;
}

std::pair<double, double> bootstrap_median_interval(std::span<const double> sorted, double level) {
  const std::vector<MedianMass> distribution = bootstrap_median_distribution(sorted);
  const double tail = (1 - level) / 2;
  return {bootstrap_quantile(distribution, tail), bootstrap_quantile(distribution, 1 - tail)};
}

}  // namespace morvane
