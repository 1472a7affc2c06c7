#pragma once
// Scores of predictions against the true values, as scikit-learn defines them.
// Sizes must agree and be non-zero, else std::invalid_argument.

#include <vector>

#include <Eigen/Dense>

namespace morvane::ml {

// Share of equal labels.
double accuracy(const std::vector<int>& truth, const std::vector<int>& predicted);

// Unweighted mean of the per-class F1 scores over the labels that occur in either list;
// a class that is never predicted or never true scores 0.
double macro_f1(const std::vector<int>& truth, const std::vector<int>& predicted);

// Area under the ROC curve of scores for the positive class 1 against class 0 (tied scores
// count one half: the Mann-Whitney statistic). NaN when one of the two classes is absent,
// since the area is then undefined. Labels other than 0 and 1 throw.
double roc_auc(const std::vector<int>& truth, const Eigen::VectorXd& scores);

// Coefficient of determination 1 - SS_res / SS_tot. For a constant truth: 1 when the
// predictions are exact, else 0.
double r_squared(const Eigen::VectorXd& truth, const Eigen::VectorXd& predicted);

}  // namespace morvane::ml
