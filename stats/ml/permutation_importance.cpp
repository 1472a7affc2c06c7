/*
 * Measures each column's importance by scoring the matrix once intact and then again with that
 * column's values permuted, calling `score` 1 + columns × repeats times. One working copy is
 * altered a column at a time, and a single random stream feeds the shuffles in column, then repeat
 * order.
 */
#include "stats/ml/permutation_importance.h"

#include <numeric>
#include <stdexcept>
#include <vector>

#include "stats/ml/random_stream.h"

namespace morvane::ml {

PermutationImportance permutation_importance(const Eigen::MatrixXd& x,
                                             const std::function<double(const Eigen::MatrixXd&)>& score,
                                             int n_repeats, uint64_t random_state) {
  if (x.rows() == 0 || x.cols() == 0) throw std::invalid_argument("permutation importance: the matrix is empty");
  if (n_repeats < 1) throw std::invalid_argument("permutation importance: at least one repeat is needed");
  const double baseline = score(x);
  RandomStream random(random_state);
  Eigen::MatrixXd shuffled = x;
  std::vector<Eigen::Index> rows(static_cast<size_t>(x.rows()));
  PermutationImportance result{Eigen::MatrixXd(x.cols(), n_repeats), {}, {}};
  for (Eigen::Index j = 0; j < x.cols(); ++j) {
    for (int r = 0; r < n_repeats; ++r) {
      // Starting again from the identity makes each permutation independent of the one the
      // previous repeat left behind.
      std::iota(rows.begin(), rows.end(), Eigen::Index{0});
      random.shuffle(std::span(rows));
      for (Eigen::Index i = 0; i < x.rows(); ++i) shuffled(i, j) = x(rows[static_cast<size_t>(i)], j);
      result.drops(j, r) = baseline - score(shuffled);
    }
    // Without this restore, later columns would be scored with this one still scrambled.
    shuffled.col(j) = x.col(j);
  }
  result.mean = result.drops.rowwise().mean();
  result.standard_deviation =
      ((result.drops.colwise() - result.mean).array().square().rowwise().sum() / n_repeats).sqrt().matrix();
  return result;
}

}  // namespace morvane::ml
