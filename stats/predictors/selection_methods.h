#pragma once
// The feature-selection methods a predictor search compares, in the order they run. Each
// method maps (encoded matrix, outcome, seed) to one score per encoded feature, higher is
// more important.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <Eigen/Dense>

#include "stats/predictors/predictor_rows.h"
#include "stats/predictors/ranking.h"

namespace morvane::predictors {

using FeatureScores = std::function<Eigen::VectorXd(const Eigen::MatrixXd& x, const Outcome& y, uint32_t seed)>;

struct SelectionMethod {
  std::string label;
  FeatureScores scores;
  bool optional = false;  // a failure skips the method instead of failing the search
};

std::vector<SelectionMethod> selection_methods(Task task);

// One ranking per method that produced scores, in method order. A failure of a required
// method propagates, and so does anything `before_method` throws: it is called with the
// method's position before each method runs.
std::vector<Ranking> rank_features(const std::vector<SelectionMethod>& methods, const Eigen::MatrixXd& x,
                                   const Outcome& y, uint32_t seed,
                                   const std::function<void(size_t method)>& before_method = {});

}  // namespace morvane::predictors
