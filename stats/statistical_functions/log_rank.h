#pragma once
// The log-rank test of equal survival functions in k groups of right-censored times.

#include <span>
#include <vector>

namespace morvane {

struct LogRank {
  double chi_squared = 0;
  double df = 0;  // the groups with expected events, less one
  double p_value = 0;  // NaN when fewer than 2 groups have expected events (df 0)
  // Groups with no one at risk at any event time (every case censored before the first event
  // of the others, say): no expected events, so no information; left out of the test.
  std::vector<size_t> uninformative_groups;
  // Groups that expect events but whose observed-minus-expected has no variance: at every
  // event time where they had cases at risk, either they were the only group at risk or every
  // case at risk had the event. survdiff stops on its singular matrix there; this is no test
  // either (chi^2 0 on 0 df, p NaN), and these groups say why.
  std::vector<size_t> no_variance_groups;
};

// As statsmodels.duration.survfunc.survdiff without weights: at every distinct time with
// more than one subject at risk, each group's observed events O_j against the expected
// E_j = d n_j / n, with the hypergeometric covariance d (n - d) / (n - 1) (n_j / n)(delta_jl - n_l / n);
// chi^2 = (O - E)' V^-1 (O - E) over groups 2..k (the first group is implied by the others),
// p from the chi-squared distribution with k - 1 degrees of freedom. As R's survival::survdiff,
// groups with no expected events are left out first, and the degrees of freedom counted
// without them; with fewer than 2 groups left there is no test (chi^2 0 on 0 df, p NaN). `group[i]` in [0, k)
// names the group of observation i. Throws std::invalid_argument for fewer than 2 groups,
// sequences of unequal length, or a group without observations, and std::domain_error when
// the covariance of the remaining groups is numerically singular although each of them has
// variance (a group without any is reported in no_variance_groups instead).
LogRank log_rank_test(std::span<const double> times, const std::vector<bool>& events,
                      std::span<const size_t> group, size_t k);

}  // namespace morvane
