/*
 * The constructor fits the model once, and the statistics are derived from that stored fit on each
 * call. Every coefficient row goes through contrast, so single coefficients and linear
 * combinations share one formula for error, test and interval.
 */
#include "stats/statistical_functions/linear_model.h"

#include <cmath>
#include <limits>

#include "stats/statistical_functions/distributions.h"

namespace morvane {

// fit_ reads design_ and outcome_ after they are moved in, so both must stay declared before it in
// the class.
LinearModel::LinearModel(DesignMatrix design, Eigen::VectorXd outcome)
    : design_(std::move(design)), outcome_(std::move(outcome)), fit_(least_squares(design_.matrix(), outcome_)) {
  tss_ = (outcome_.array() - outcome_.mean()).square().sum();
}

double LinearModel::adj_r_squared() const {
  // With n = 12, rank 3 and R² = 0.5 this is 1 - 11 / 9 * 0.5, about 0.389.
  return 1 - static_cast<double>(nobs() - 1) / df_resid() * (1 - r_squared());
}

double LinearModel::f_value() const {
  const double df_r = df_resid();
  if (df_r <= 0) return std::numeric_limits<double>::quiet_NaN();
  return ((tss_ - fit_.rss) / df_model()) / (fit_.rss / df_r);
}

double LinearModel::f_p_value() const { return dist::f_sf(f_value(), df_model(), df_resid()); }

Coefficient LinearModel::contrast(const Eigen::VectorXd& weights, std::string name) const {
  const double df_r = df_resid();
  // The residual variance; its NaN without residual degrees of freedom carries on into the
  // standard error, t and the interval.
  const double scale = df_r > 0 ? fit_.rss / df_r : std::numeric_limits<double>::quiet_NaN();
  Coefficient c;
  c.name = std::move(name);
  c.estimate = weights.dot(fit_.coefficients);
  c.std_error = std::sqrt(scale * weights.dot(fit_.unscaled_covariance * weights));
  c.t = c.estimate / c.std_error;
  c.p_value = 2 * dist::t_sf(std::abs(c.t), df_r);
  const double t_crit = dist::t_quantile(0.975, df_r);
  c.ci_low = c.estimate - t_crit * c.std_error;
  c.ci_high = c.estimate + t_crit * c.std_error;
  return c;
}

std::vector<Coefficient> LinearModel::coefficient_rows() const {
  std::vector<Coefficient> out;
  const Eigen::Index p = fit_.coefficients.size();
  // A unit weight vector picks out coefficient i, so its variance is the i-th diagonal entry of
  // the scaled covariance.
  for (Eigen::Index i = 0; i < p; ++i)
    out.push_back(contrast(Eigen::VectorXd::Unit(p, i), design_.column_names()[static_cast<size_t>(i)]));
  return out;
}

DataTable LinearModel::coefficient_table() const {
  DataTable table;
  table.columns = {"Coef.", "Std.Err.", "t", "P-Value", "Lower CI", "Upper CI"};
  for (const auto& c : coefficient_rows())
    table.add_row(c.name, {c.estimate, c.std_error, c.t, c.p_value, c.ci_low, c.ci_high});
  return table;
}

}  // namespace morvane
