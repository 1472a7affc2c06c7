#include "stats/statistical_functions/logistic_model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

namespace morvane {

namespace {

constexpr int kMaxHalvings = 30;

// The columns a fit works in: X itself at full rank, else X V for an orthonormal basis V of
// X's row space, so that the coefficients B = V G lie in that row space (minimum norm).
struct WorkingDesign {
  Eigen::Index rank = 0;
  std::optional<Eigen::MatrixXd> basis;    // columns x rank; absent at full rank
  std::optional<Eigen::MatrixXd> reduced;  // X V; absent at full rank
};

WorkingDesign working_design(const Eigen::MatrixXd& x) {
  WorkingDesign out;
  if (x.cols() == 0) return out;
  // X = Q R shares its singular values and right singular vectors with the small R.
  const Eigen::HouseholderQR<Eigen::MatrixXd> qr(x);
  const Eigen::Index k = std::min(x.rows(), x.cols());
  const Eigen::MatrixXd r = qr.matrixQR().topRows(k).triangularView<Eigen::Upper>();
  const Eigen::JacobiSVD<Eigen::MatrixXd> svd(r, Eigen::ComputeFullV);
  const Eigen::VectorXd& s = svd.singularValues();
  const double cutoff =
      s(0) * static_cast<double>(std::max(x.rows(), x.cols())) * std::numeric_limits<double>::epsilon();
  out.rank = (s.array() > cutoff).count();
  if (out.rank < x.cols()) {
    out.basis = svd.matrixV().leftCols(out.rank);
    out.reduced = x * *out.basis;
  }
  return out;
}

// The eigen-decomposition of a symmetric positive semi-definite matrix with its eigenvalues
// floored at machine epsilon times the largest: invertible, and as accurate as Cholesky where
// the matrix is well conditioned.
Eigen::MatrixXd floored_inverse(const Eigen::MatrixXd& m) {
  if (m.size() == 0) return m;
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eig(m);
  const Eigen::VectorXd& values = eig.eigenvalues();
  const double floor =
      std::max(values.maxCoeff() * static_cast<double>(m.rows()) * std::numeric_limits<double>::epsilon(),
               std::numeric_limits<double>::min());
  const Eigen::VectorXd inverse = values.cwiseMax(floor).cwiseInverse();
  return eig.eigenvectors() * inverse.asDiagonal() * eig.eigenvectors().transpose();
}

// Class probabilities and their complements 1 - P, each computed without cancellation, and
// the log-likelihood, at one set of coefficients.
struct Evaluation {
  Eigen::MatrixXd p, q;  // rows x classes
  double log_likelihood = 0;
};

struct NewtonResult {
  Eigen::MatrixXd gamma;  // working columns x (classes - 1)
  Eigen::MatrixXd covariance;
  double log_likelihood = 0;
  int iterations = 0;
  bool converged = false;
};

// Newton's method on the working columns Z. The buffers of the data's size live as long as
// the fit, so that no step allocates (and page-faults) fresh memory.
class Newton {
 public:
  Newton(const Eigen::MatrixXd& z, const std::vector<int>& codes, int classes)
      : z_(z), codes_(codes), classes_(classes) {}

  NewtonResult run(int max_iterations, double tolerance) {
    NewtonResult out;
    out.gamma = Eigen::MatrixXd::Zero(z_.cols(), classes_ - 1);
    Evaluation current, trial;
    evaluate(out.gamma, current);
    while (out.iterations < max_iterations) {
      const Eigen::VectorXd step = newton_step(information(current), score(current));
      const Eigen::Map<const Eigen::MatrixXd> full(step.data(), out.gamma.rows(), out.gamma.cols());
      const bool small = step.size() == 0 || step.cwiseAbs().maxCoeff() <= tolerance;
      // Newton's step, halved while it loses likelihood (beyond rounding near the optimum).
      const double slack = 1e-12 * (1 + std::abs(current.log_likelihood));
      double t = 1;
      bool accepted = false;
      for (int h = 0; h <= kMaxHalvings && !accepted; ++h) {
        if (h > 0) t /= 2;
        evaluate(out.gamma + t * full, trial);
        accepted =
            small || (std::isfinite(trial.log_likelihood) && trial.log_likelihood >= current.log_likelihood - slack);
      }
      ++out.iterations;
      if (!accepted) break;  // no step gains: the fit stands where it is
      out.gamma += t * full;
      std::swap(current, trial);
      if (small) {
        out.converged = true;
        break;
      }
    }
    out.log_likelihood = current.log_likelihood;
    out.covariance = floored_inverse(information(current));
    return out;
  }

 private:
  static Eigen::VectorXd newton_step(const Eigen::MatrixXd& info, const Eigen::VectorXd& g) {
    const Eigen::LLT<Eigen::MatrixXd> llt(info);
    if (llt.info() == Eigen::Success) {
      Eigen::VectorXd step = llt.solve(g);
      if (step.allFinite()) return step;
    }
    return floored_inverse(info) * g;
  }

  void evaluate(const Eigen::MatrixXd& gamma, Evaluation& e) {
    const Eigen::Index n = z_.rows(), k = classes_;
    eta_.noalias() = z_ * gamma;  // rows x (classes - 1); class 0 has eta 0
    e.p.resize(n, k);
    e.q.resize(n, k);
    e.log_likelihood = 0;
    Eigen::VectorXd shifted(k);
    for (Eigen::Index i = 0; i < n; ++i) {
      const double top = std::max(0.0, eta_.row(i).maxCoeff());
      shifted(0) = std::exp(-top);
      for (Eigen::Index c = 1; c < k; ++c) shifted(c) = std::exp(eta_(i, c - 1) - top);
      const double sum = shifted.sum();
      // The complements from the other terms' sum, not 1 - p: exact for a class near 1.
      for (Eigen::Index c = 0; c < k; ++c) {
        e.p(i, c) = shifted(c) / sum;
        double others = 0;
        for (Eigen::Index j = 0; j < k; ++j)
          if (j != c) others += shifted(j);
        e.q(i, c) = others / sum;
      }
      const int y = codes_[static_cast<size_t>(i)];
      e.log_likelihood += (y == 0 ? 0.0 : eta_(i, y - 1)) - top - std::log(sum);
    }
  }

  // The score Z'(Y - P) over the non-reference classes, column-major (class 1 first).
  Eigen::VectorXd score(const Evaluation& e) {
    const Eigen::Index n = z_.rows(), k = classes_;
    residual_.resize(n, k - 1);
    for (Eigen::Index c = 1; c < k; ++c)
      for (Eigen::Index i = 0; i < n; ++i)
        residual_(i, c - 1) = codes_[static_cast<size_t>(i)] == c ? e.q(i, c) : -e.p(i, c);
    const Eigen::MatrixXd g = z_.transpose() * residual_;
    return Eigen::Map<const Eigen::VectorXd>(g.data(), g.size());
  }

  // The observed information: block (a, b) is Z' diag(p_a (delta_ab - p_b)) Z. Each block is
  // symmetric, so only its lower half is computed (half the work of the full product).
  Eigen::MatrixXd information(const Evaluation& e) {
    const Eigen::Index r = z_.cols(), k = classes_;
    Eigen::MatrixXd info(r * (k - 1), r * (k - 1));
    for (Eigen::Index a = 1; a < k; ++a)
      for (Eigen::Index b = a; b < k; ++b) {
        if (a == b)
          weighted_ = z_.array().colwise() * (e.p.col(a).array() * e.q.col(a).array());
        else
          weighted_ = z_.array().colwise() * -(e.p.col(a).array() * e.p.col(b).array());
        block_.resize(r, r);
        block_.triangularView<Eigen::Lower>() = z_.transpose() * weighted_;
        block_.triangularView<Eigen::StrictlyUpper>() = block_.transpose();
        info.block((a - 1) * r, (b - 1) * r, r, r) = block_;
        info.block((b - 1) * r, (a - 1) * r, r, r) = block_;
      }
    return info;
  }

  const Eigen::MatrixXd& z_;
  const std::vector<int>& codes_;
  const int classes_;
  Eigen::MatrixXd eta_, residual_, weighted_, block_;
};

void check_design(const Eigen::MatrixXd& design, Eigen::Index outcome_rows) {
  if (design.rows() != outcome_rows) throw std::invalid_argument("The outcome and the design matrix differ in length.");
  if (design.rows() == 0) throw std::invalid_argument("A logistic model needs at least one observation.");
  if (design.cols() == 0) throw std::invalid_argument("A logistic model needs at least one design column.");
}

// Fits in the working columns and maps the coefficients and covariance back to X's columns.
MultinomialFit fit(const Eigen::MatrixXd& design, const std::vector<int>& codes, int classes, int max_iterations,
                   double tolerance) {
  const WorkingDesign working = working_design(design);
  NewtonResult r = Newton(working.reduced ? *working.reduced : design, codes, classes).run(max_iterations, tolerance);
  MultinomialFit out;
  out.rank = working.rank;
  out.log_likelihood = r.log_likelihood;
  out.iterations = r.iterations;
  out.converged = r.converged;
  if (!working.basis) {
    out.coefficients = std::move(r.gamma);
    out.covariance = std::move(r.covariance);
    return out;
  }
  const Eigen::MatrixXd& v = *working.basis;
  const Eigen::Index p = v.rows(), q = v.cols(), blocks = classes - 1;
  out.coefficients = v * r.gamma;
  out.covariance.resize(p * blocks, p * blocks);
  for (Eigen::Index a = 0; a < blocks; ++a)
    for (Eigen::Index b = 0; b < blocks; ++b)
      out.covariance.block(a * p, b * p, p, p) = v * r.covariance.block(a * q, b * q, q, q) * v.transpose();
  return out;
}

}  // namespace

LogisticFit fit_logistic(const Eigen::MatrixXd& design, const Eigen::VectorXd& outcome01, int max_iterations,
                         double tolerance) {
  check_design(design, outcome01.size());
  std::vector<int> codes(static_cast<size_t>(outcome01.size()));
  for (Eigen::Index i = 0; i < outcome01.size(); ++i) {
    if (outcome01(i) != 0 && outcome01(i) != 1)
      throw std::invalid_argument("The outcome of a binary logistic model must be 0 or 1.");
    codes[static_cast<size_t>(i)] = outcome01(i) == 1 ? 1 : 0;
  }
  MultinomialFit m = fit(design, codes, 2, max_iterations, tolerance);
  LogisticFit out;
  out.coefficients = m.coefficients.col(0);
  out.covariance = std::move(m.covariance);
  out.log_likelihood = m.log_likelihood;
  out.iterations = m.iterations;
  out.converged = m.converged;
  out.rank = m.rank;
  return out;
}

Eigen::VectorXd logistic_probabilities(const Eigen::MatrixXd& design, const Eigen::VectorXd& coefficients) {
  const Eigen::VectorXd eta = design * coefficients;
  // 1 / (1 + e^-eta) for eta >= 0 and e^eta / (1 + e^eta) below: no overflow either way.
  return eta.unaryExpr([](double v) { return v >= 0 ? 1 / (1 + std::exp(-v)) : std::exp(v) / (1 + std::exp(v)); });
}

MultinomialFit fit_multinomial(const Eigen::MatrixXd& design, const std::vector<int>& codes, int classes,
                               int max_iterations, double tolerance) {
  check_design(design, static_cast<Eigen::Index>(codes.size()));
  if (classes < 2) throw std::invalid_argument("A multinomial model needs at least two classes.");
  for (int c : codes)
    if (c < 0 || c >= classes) throw std::invalid_argument("An outcome class lies outside 0..classes-1.");
  return fit(design, codes, classes, max_iterations, tolerance);
}

Eigen::MatrixXd multinomial_probabilities(const Eigen::MatrixXd& design, const Eigen::MatrixXd& coefficients) {
  const Eigen::MatrixXd eta = design * coefficients;
  Eigen::MatrixXd p(eta.rows(), eta.cols() + 1);
  for (Eigen::Index i = 0; i < eta.rows(); ++i) {
    const double top = std::max(0.0, eta.cols() > 0 ? eta.row(i).maxCoeff() : 0.0);
    p(i, 0) = std::exp(-top);
    for (Eigen::Index c = 0; c < eta.cols(); ++c) p(i, c + 1) = std::exp(eta(i, c) - top);
    p.row(i) /= p.row(i).sum();
  }
  return p;
}

}  // namespace morvane
