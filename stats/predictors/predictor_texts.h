#pragma once
// The result text and the report paragraph of a predictor search.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "stats/predictors/collinearity.h"
#include "stats/predictors/consensus.h"
#include "stats/predictors/feature_encoding.h"
#include "stats/predictors/qualitative_verdict.h"
#include "stats/predictors/ranking.h"

namespace morvane::predictors {

// Everything a search found, as the texts need it.
struct PredictorFindings {
  std::string target;  // the outcome's name, or "Outcome" when it is empty
  size_t samples = 0;
  std::vector<std::string> feature_names;  // the encoded features
  std::vector<Ranking> rankings;           // method order; their labels are the methods compared
  Consensus consensus;
  CollinearityReview collinearity;
  std::string model_name;
  std::vector<std::string> final_feature_set;  // the explained predictor names
  std::optional<std::map<std::string, std::string>> directions;  // sign by predictor name
  Performance performance;
  std::optional<double> positive_rate;  // binary outcomes only: the share of `positive_level`
  std::string positive_level;
  // Predictors that alone separate the outcome almost perfectly ("bwt (AUC 1.00)"), and
  // whether they were kept in the search.
  std::vector<std::string> derived;
  bool derived_kept = false;
  int top_k = 20;
  unsigned random_state = 42;
};

struct PredictorTexts {
  std::string result;
  std::string report;
};

PredictorTexts _build_predictor_texts(const PredictorFindings& findings);

}  // namespace morvane::predictors
