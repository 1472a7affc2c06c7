#pragma once
// The encoded predictor matrix: numeric predictors first (median-imputed, standardised),
// then one 0/1 column per category of each categorical predictor (most-frequent-imputed).
// Learned on all kept rows and applied to them.

#include <string>
#include <vector>

#include <Eigen/Dense>

#include "stats/predictors/predictor_rows.h"

namespace morvane::predictors {

struct EncodedFeatures {
  Eigen::MatrixXd matrix;           // rows x features
  std::vector<std::string> names;   // a numeric predictor's name, or "{predictor}_{category}"
  std::vector<size_t> source;       // the predictor (input position) each feature encodes
  size_t size() const { return names.size(); }
};

// The preprocessing steps, in the order the result text names them.
inline const std::vector<std::string> kPreprocessingSteps = {
    "impute=median(numeric)", "scale=standard(numeric)", "impute=most_frequent(categorical)",
    "onehot(categorical)"};

// Throws std::invalid_argument naming a predictor that has no value in the rows or holds an
// infinite one.
EncodedFeatures encode_features(const std::vector<AlignedPredictor>& predictors, size_t rows);

}  // namespace morvane::predictors
