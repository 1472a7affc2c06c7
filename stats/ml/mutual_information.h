#pragma once
// Nearest-neighbour estimates of the mutual information between each column of X (taken as
// continuous) and an outcome, as scikit-learn's mutual_info_classif / mutual_info_regression
// compute them: every column is divided by its standard deviation and jittered by a
// 1e-10-scaled normal noise drawn from the seed, each estimate uses the distance to the
// k-th neighbour in the max norm, and negative estimates are clipped to 0. In nats.
//  - against classes: Ross (2014), PLoS ONE 9(2): e87357; rows of a class with a single
//    member are left out;
//  - against a continuous outcome (scaled and jittered the same way): Kraskov, Stögbauer and
//    Grassberger (2004), Phys. Rev. E 69, 066138, estimator 1.

#include <cstdint>
#include <vector>

#include <Eigen/Dense>

namespace morvane::ml {

// Throws std::invalid_argument on bad input (sizes, non-finite values, fewer rows than
// neighbours + 1).
Eigen::VectorXd mutual_information_classif(const Eigen::MatrixXd& x, const std::vector<int>& labels,
                                           uint64_t random_state, int n_neighbors = 3);

Eigen::VectorXd mutual_information_regression(const Eigen::MatrixXd& x, const Eigen::VectorXd& y,
                                              uint64_t random_state, int n_neighbors = 3);

}  // namespace morvane::ml
