/*
 * Walks once through the observations in time order, keeping the number still at risk in each
 * group. At each distinct time with events it adds observed minus expected events and their
 * covariance for every group but the first, then removes those who leave. The accumulated sums
 * give the chi-squared statistic at the end.
 */
#include "stats/statistical_functions/log_rank.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include <Eigen/Dense>

#include "stats/statistical_functions/distributions.h"

namespace morvane {

LogRank log_rank_test(std::span<const double> times, const std::vector<bool>& events,
                      std::span<const size_t> group, size_t k) {
  if (k < 2) throw std::invalid_argument("the log-rank test needs at least 2 groups");
  if (times.size() != events.size() || times.size() != group.size())
    throw std::invalid_argument("log_rank_test: times, events and groups differ in length");

  std::vector<double> at_risk(k, 0);
  for (size_t g : group) {
    if (g >= k) throw std::invalid_argument("log_rank_test: group index out of range");
    ++at_risk[g];
  }
  // Runs before any removals, so a zero here means a group that was empty from the start.
  if (std::find(at_risk.begin(), at_risk.end(), 0.0) != at_risk.end())
    throw std::invalid_argument("log_rank_test: every group needs observations");

  std::vector<size_t> order(times.size());
  // Sorting permutes these indices and leaves times, events and group untouched; for sorted input
  // the identity order is enough.
  std::iota(order.begin(), order.end(), size_t{0});
  // Callers that fit several subsets sort the times once; only unsorted input is sorted here.
  if (!std::is_sorted(times.begin(), times.end()))
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return times[a] < times[b]; });

  const auto m = static_cast<Eigen::Index>(k - 1);  // groups 2..k
  Eigen::VectorXd observed_minus_expected = Eigen::VectorXd::Zero(m);
  Eigen::MatrixXd covariance = Eigen::MatrixXd::Zero(m, m);
  std::vector<double> deaths(k), leaving(k);
  double total_at_risk = static_cast<double>(times.size());
  for (size_t i = 0; i < order.size();) {
    std::fill(deaths.begin(), deaths.end(), 0.0);
    std::fill(leaving.begin(), leaving.end(), 0.0);
    const double t = times[order[i]];
    double d = 0;
    // Gathers all ties at t, so that they share one risk set whatever their order in the input.
    for (; i < order.size() && times[order[i]] == t; ++i) {
      const size_t g = group[order[i]];
      ++leaving[g];
      if (events[order[i]]) ++deaths[g], ++d;
    }
    // Times with censoring alone add nothing, and a single subject at risk would divide by n - 1 =
    // 0.
    if (d > 0 && total_at_risk > 1) {
      const double n = total_at_risk;
      const double scale = d * (n - d) / (n - 1);
      for (Eigen::Index a = 0; a < m; ++a) {
        const double share_a = at_risk[static_cast<size_t>(a) + 1] / n;
        // With 10 at risk, 4 of them in the group, and 2 events, 0.8 are expected; the variance
        // added below is 2 * 8 / 9 * 0.4 * 0.6, about 0.427.
        observed_minus_expected(a) += deaths[static_cast<size_t>(a) + 1] - d * share_a;
        for (Eigen::Index b = 0; b < m; ++b) {
          const double share_b = at_risk[static_cast<size_t>(b) + 1] / n;
          covariance(a, b) += scale * share_a * ((a == b ? 1.0 : 0.0) - share_b);
        }
      }
    }
    // Follows the sums because subjects censored at t still count as at risk at t.
    for (size_t g = 0; g < k; ++g) {
      at_risk[g] -= leaving[g];
      total_at_risk -= leaving[g];
    }
  }

  const Eigen::LDLT<Eigen::MatrixXd> solver(covariance);
  // Data without events end here as well, since the covariance stays zero.
  if (solver.info() != Eigen::Success || solver.rcond() < 1e-12)
    throw std::domain_error("the log-rank covariance is singular: a group carries no information");
  LogRank out;
  out.df = static_cast<double>(k - 1);
  out.chi_squared = observed_minus_expected.dot(solver.solve(observed_minus_expected));
  out.p_value = dist::chi2_sf(out.chi_squared, out.df);
  return out;
}

}  // namespace morvane
