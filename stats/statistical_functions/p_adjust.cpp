/*
 * Corrects a family of p-values and returns them in input order. Bonferroni and Sidak treat each
 * value alone, while Holm and Benjamini-Hochberg walk an index list sorted by p and write each
 * result back through it.
 */
#include "stats/statistical_functions/p_adjust.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace morvane {

namespace {

// Positions of the defined p-values, ascending; undefined ones keep NaN and change nothing else.
std::vector<size_t> ascending_order(std::span<const double> p) {
  std::vector<size_t> order;
  for (size_t i = 0; i < p.size(); ++i)
    if (!std::isnan(p[i])) order.push_back(i);
  // NaN has to be gone by now, since it would break the ordering that the comparison must provide.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return p[a] < p[b]; });
  return order;
}

std::vector<double> holm(std::span<const double> p) {
  const size_t m = p.size();
  std::vector<double> out(p.begin(), p.end());
  double running = 0;
  const auto order = ascending_order(p);
  for (size_t i = 0; i < order.size(); ++i) {
    // The running maximum keeps the results in the order of the raw values: 0.01, 0.03, 0.04 give
    // 0.03, 0.06 and then 0.04, which is raised to 0.06.
    running = std::max(running, std::min(1.0, static_cast<double>(m - i) * p[order[i]]));
    out[order[i]] = running;
  }
  return out;
}

std::vector<double> benjamini_hochberg(std::span<const double> p) {
  const size_t m = p.size();
  std::vector<double> out(p.begin(), p.end());
  double running = 1;
  const auto order = ascending_order(p);
  for (size_t i = order.size(); i-- > 0;) {
    // Walking down from the largest p, 0.01, 0.03, 0.04 give 0.04, then 0.045 lowered to 0.04,
    // then 0.03. Starting at 1 caps the results.
    running = std::min(running, static_cast<double>(m) * p[order[i]] / static_cast<double>(i + 1));
    out[order[i]] = running;
  }
  return out;
}

}  // namespace

std::vector<double> adjust_p_values(std::span<const double> p, PAdjustMethod method) {
  const double m = static_cast<double>(p.size());
  std::vector<double> out(p.begin(), p.end());
  switch (method) {
    case PAdjustMethod::Bonferroni:
      // Without the NaN test std::min(1.0, NaN) would return 1 and turn an undefined p-value into
      // a defined one.
      for (double& x : out) x = std::isnan(x) ? x : std::min(1.0, m * x);
      return out;
    case PAdjustMethod::Sidak:
      // -expm1(m log1p(-p)) keeps the digits of small p.
      for (double& x : out) x = -std::expm1(m * std::log1p(-x));
      return out;
    case PAdjustMethod::Holm: return holm(p);
    case PAdjustMethod::FdrBh: return benjamini_hochberg(p);
  }
  return out;
}

}  // namespace morvane
