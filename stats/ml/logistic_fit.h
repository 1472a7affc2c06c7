#pragma once
// A fitted logistic regression over class codes, laid out like scikit-learn's: with two
// classes one coefficient row, for the second class; with more, one row per class (one-vs-rest
// or multinomial, as the fitting method says).

#include <vector>

#include <Eigen/Dense>

namespace morvane::ml {

struct LogisticFit {
  std::vector<int> classes;       // the class codes seen in training, ascending
  Eigen::MatrixXd coefficients;   // rows: 1 for two classes, else one per class
  Eigen::VectorXd intercepts;     // one per coefficient row
  bool multinomial = false;       // softmax over the rows, else one-vs-rest sigmoids

  // Linear scores X b' + b0, one column per coefficient row.
  Eigen::MatrixXd decision_function(const Eigen::MatrixXd& x) const;
  // Class probabilities, one column per class.
  Eigen::MatrixXd predict_proba(const Eigen::MatrixXd& x) const;
  std::vector<int> predict(const Eigen::MatrixXd& x) const;
  // Accuracy of the predictions for x against the labels.
  double score(const Eigen::MatrixXd& x, const std::vector<int>& labels) const;
  // The mean absolute coefficient of each column over the rows.
  Eigen::VectorXd mean_absolute_coefficients() const;
};

}  // namespace morvane::ml
