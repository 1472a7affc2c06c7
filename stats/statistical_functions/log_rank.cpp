#include "stats/statistical_functions/log_rank.h"

#include <algorithm>
#include <limits>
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
  if (std::find(at_risk.begin(), at_risk.end(), 0.0) != at_risk.end())
    throw std::invalid_argument("log_rank_test: every group needs observations");

  std::vector<size_t> order(times.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Callers that fit several subsets sort the times once; only unsorted input is sorted here.
  if (!std::is_sorted(times.begin(), times.end()))
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return times[a] < times[b]; });

  // Over all k groups; the groups without expected events are dropped afterwards.
  const auto kk = static_cast<Eigen::Index>(k);
  Eigen::VectorXd observed_minus_expected = Eigen::VectorXd::Zero(kk), expected = Eigen::VectorXd::Zero(kk);
  Eigen::MatrixXd covariance = Eigen::MatrixXd::Zero(kk, kk);
  std::vector<double> deaths(k), leaving(k);
  double total_at_risk = static_cast<double>(times.size());
  for (size_t i = 0; i < order.size();) {
    std::fill(deaths.begin(), deaths.end(), 0.0);
    std::fill(leaving.begin(), leaving.end(), 0.0);
    const double t = times[order[i]];
    double d = 0;
    for (; i < order.size() && times[order[i]] == t; ++i) {
      const size_t g = group[order[i]];
      ++leaving[g];
      if (events[order[i]]) ++deaths[g], ++d;
    }
    if (d > 0) {
      const double n = total_at_risk;
      // With one subject at risk its group expects the event it has: O - E and the variance
      // gain nothing, but the group counts as one with expected events.
      const double scale = n > 1 ? d * (n - d) / (n - 1) : 0.0;
      for (Eigen::Index a = 0; a < kk; ++a) {
        const double share_a = at_risk[static_cast<size_t>(a)] / n;
        expected(a) += d * share_a;
        observed_minus_expected(a) += deaths[static_cast<size_t>(a)] - d * share_a;
        for (Eigen::Index b = 0; b < kk; ++b) {
          const double share_b = at_risk[static_cast<size_t>(b)] / n;
          covariance(a, b) += scale * share_a * ((a == b ? 1.0 : 0.0) - share_b);
        }
      }
    }
    for (size_t g = 0; g < k; ++g) {
      at_risk[g] -= leaving[g];
      total_at_risk -= leaving[g];
    }
  }

  // A group with no one at risk at any event time expects no events and adds nothing to the
  // test: it is left out, the first remaining group is implied by the others (survdiff's rule).
  LogRank out;
  std::vector<Eigen::Index> informative;
  for (Eigen::Index a = 0; a < kk; ++a) {
    if (expected(a) > 0) informative.push_back(a);
    else out.uninformative_groups.push_back(static_cast<size_t>(a));
  }
  const auto no_test = [&out] {
    out.df = 0;
    out.chi_squared = 0;
    out.p_value = std::numeric_limits<double>::quiet_NaN();
    return out;
  };
  if (informative.size() < 2) return no_test();
  // Each contribution is exactly 0 where the group is alone at risk (share 1) or every case
  // at risk fails (d = n), so a group with nothing else has a diagonal of exactly 0. Such a
  // group makes the covariance of the others singular whichever group is implied.
  for (const Eigen::Index a : informative)
    if (covariance(a, a) <= 0) out.no_variance_groups.push_back(static_cast<size_t>(a));
  if (!out.no_variance_groups.empty()) return no_test();
  const auto m = static_cast<Eigen::Index>(informative.size() - 1);
  Eigen::VectorXd oe(m);
  Eigen::MatrixXd v(m, m);
  for (Eigen::Index a = 0; a < m; ++a) {
    oe(a) = observed_minus_expected(informative[static_cast<size_t>(a) + 1]);
    for (Eigen::Index b = 0; b < m; ++b)
      v(a, b) = covariance(informative[static_cast<size_t>(a) + 1], informative[static_cast<size_t>(b) + 1]);
  }
  const Eigen::LDLT<Eigen::MatrixXd> solver(v);
  if (solver.info() != Eigen::Success || solver.rcond() < 1e-12)
    throw std::domain_error("the log-rank covariance is singular: a group carries no information");
  out.df = static_cast<double>(m);
  out.chi_squared = oe.dot(solver.solve(oe));
  out.p_value = dist::chi2_sf(out.chi_squared, out.df);
  return out;
}

}  // namespace morvane
