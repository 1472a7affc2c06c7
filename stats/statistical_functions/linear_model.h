#pragma once
// A linear model fitted by ordinary least squares: coefficients with their t-tests and 95 %
// intervals, R², adjusted R² and the overall F test, as statsmodels' OLS reports them.
//
// Degrees of freedom follow the numerical rank of the design (least_squares.h): the model
// has rank - 1, the residuals n - rank. R² = 1 - RSS / TSS (TSS about the mean),
// adjusted R² = 1 - (n - 1) / (n - rank) (1 - R²), F = (ESS / df model) / (RSS / df resid).
// A perfect fit has F = inf and p 0; without residual degrees of freedom the standard errors,
// F and the p-values are NaN.

#include <string>
#include <vector>

#include <Eigen/Dense>

#include "data/data_table.h"
#include "stats/statistical_functions/design_matrix.h"
#include "stats/statistical_functions/least_squares.h"

namespace morvane {

struct Coefficient {
  std::string name;  // "Intercept", "x", "g: b (vs a)", ...
  double estimate = 0, std_error = 0, t = 0, p_value = 0, ci_low = 0, ci_high = 0;
};

class LinearModel {
 public:
  // Throws std::invalid_argument when the outcome's length differs from the design's rows
  // or there are no rows.
  LinearModel(DesignMatrix design, Eigen::VectorXd outcome);

  const DesignMatrix& design() const { return design_; }
  const Eigen::VectorXd& outcome() const { return outcome_; }
  const Eigen::VectorXd& coefficients() const { return fit_.coefficients; }
  const Eigen::VectorXd& residuals() const { return fit_.residuals; }

  Eigen::Index nobs() const { return outcome_.size(); }
  Eigen::Index rank() const { return fit_.rank; }
  bool full_rank() const { return fit_.rank == design_.matrix().cols(); }
  double df_model() const { return static_cast<double>(fit_.rank - 1); }
  double df_resid() const { return static_cast<double>(nobs() - fit_.rank); }
  double rss() const { return fit_.rss; }
  double centered_tss() const { return tss_; }
  double r_squared() const { return 1 - fit_.rss / tss_; }
  double adj_r_squared() const;
  double f_value() const;
  double f_p_value() const;

  // The linear combination weights' * coefficients with its t-test and 95 % interval
  // (statsmodels' t_test of one contrast); `name` labels the result.
  Coefficient contrast(const Eigen::VectorXd& weights, std::string name = {}) const;

  // In design order, the intercept first.
  std::vector<Coefficient> coefficient_rows() const;
  // The same as a table: columns "Coef.", "Std.Err.", "t", "P-Value", "Lower CI", "Upper CI".
  DataTable coefficient_table() const;

 private:
  DesignMatrix design_;
  Eigen::VectorXd outcome_;
  LeastSquares fit_;
  double tss_ = 0;
};

}  // namespace morvane
