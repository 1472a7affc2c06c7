#include "stats/ml/logistic_l1.h"

#include <memory>
#include <mutex>
#include <stdexcept>

#include <linear.h>

#include "stats/ml/class_codes.h"
#include "stats/ml/input_checks.h"

namespace morvane::ml {

namespace {

// LIBLINEAR reports progress on standard output unless given a printer.
void quiet(const char*) {}

// The rows of X in LIBLINEAR's sparse layout: 1-based (index, value) pairs of the non-zero
// cells, then the constant 1 of the intercept, then the terminator -1.
class SparseRows {
 public:
  explicit SparseRows(const Eigen::MatrixXd& x) {
    const auto cols = static_cast<int>(x.cols());
    starts_.reserve(static_cast<size_t>(x.rows()));
    for (Eigen::Index i = 0; i < x.rows(); ++i) {
      starts_.push_back(nodes_.size());
      for (int j = 0; j < cols; ++j)
        if (x(i, j) != 0) nodes_.push_back({j + 1, x(i, j)});
      nodes_.push_back({cols + 1, 1.0});
      nodes_.push_back({-1, 0.0});
    }
    for (size_t start : starts_) rows_.push_back(&nodes_[start]);
  }
  feature_node** rows() { return rows_.data(); }

 private:
  std::vector<feature_node> nodes_;
  std::vector<size_t> starts_;
  std::vector<feature_node*> rows_;
};

struct ModelDeleter {
  void operator()(model* m) const { free_and_destroy_model(&m); }
};

// One L1 logistic fit of class `positive` against the rest; returns intercept and weights.
Eigen::VectorXd fit_one_vs_rest(SparseRows& rows, int features, const std::vector<int>& index, int positive,
                                const LogisticL1Options& options) {
  std::vector<double> y;
  y.reserve(index.size());
  for (int c : index) y.push_back(c == positive ? 1.0 : -1.0);
  problem prob{static_cast<int>(y.size()), features + 1, y.data(), rows.rows(), 1.0};
  parameter param{};
  param.solver_type = L1R_LR;
  param.eps = options.tol;
  param.C = options.c;
  if (const char* error = check_parameter(&prob, &param))
    throw std::invalid_argument(std::string("L1 logistic regression: ") + error);
  const std::unique_ptr<model, ModelDeleter> fitted(train(&prob, &param));
  // The weights are kept for LIBLINEAR's first label; flip them when that is -1.
  const int positive_at = fitted->label[0] == 1 ? 0 : 1;
  Eigen::VectorXd row(features + 1);
  row(0) = get_decfun_bias(fitted.get(), positive_at);
  for (int j = 0; j < features; ++j) row(j + 1) = get_decfun_coef(fitted.get(), j + 1, positive_at);
  return row;
}

}  // namespace

LogisticFit logistic_l1(const Eigen::MatrixXd& x, const std::vector<int>& labels, const LogisticL1Options& options) {
  const char* unit = "L1 logistic regression";
  check_labels(unit, x, labels);
  if (!(options.c > 0 && options.tol > 0)) throw std::invalid_argument("L1 logistic regression: C and tol must be positive");
  const ClassCodes codes(labels, unit);
  static std::once_flag silenced;
  std::call_once(silenced, [] { set_print_string_function(quiet); });
  SparseRows rows(x);
  const auto features = static_cast<int>(x.cols());
  const int fits = codes.count() == 2 ? 1 : codes.count();
  LogisticFit fit{codes.classes, Eigen::MatrixXd(fits, features), Eigen::VectorXd(fits), false};
  for (int k = 0; k < fits; ++k) {
    const Eigen::VectorXd row = fit_one_vs_rest(rows, features, codes.index, fits == 1 ? 1 : k, options);
    fit.intercepts(k) = row(0);
    fit.coefficients.row(k) = row.tail(features).transpose();
  }
  return fit;
}

}  // namespace morvane::ml
