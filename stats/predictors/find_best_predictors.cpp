/*
 * Runs the whole predictor search, from aligned rows to finished texts. Rows are gathered,
 * predictors that look derived from the outcome are set aside, and the rest are encoded, ranked
 * and merged into a consensus whose features feed the collinearity check, the cross-validated
 * model and the effect signs. Three numberings are in play: encoded feature columns, positions
 * among the searched predictors, and positions in the caller's list. Results are collected in one
 * findings object, which must be complete before the texts are built from it.
 */
#include "stats/predictors/find_best_predictors.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

#include "stats/predictors/collapse_to_raw.h"
#include "stats/predictors/collinearity.h"
#include "stats/predictors/consensus.h"
#include "stats/predictors/derived_predictors.h"
#include "stats/predictors/feature_encoding.h"
#include "stats/predictors/final_model.h"
#include "stats/predictors/predictor_rows.h"
#include "stats/predictors/predictor_texts.h"
#include "stats/predictors/selection_methods.h"

namespace morvane {
namespace {

using namespace predictors;

void require_settings(int top_k, int explain_k) {
  if (top_k < 0) throw std::invalid_argument("top_k must not be negative (got " + std::to_string(top_k) + ").");
  if (explain_k < 0)
    throw std::invalid_argument("explain_k must not be negative (got " + std::to_string(explain_k) + ").");
}

// Only classification needs the check: make_outcome chooses regression only for more than
// kMaxClasses distinct values, so a continuous outcome always varies.
void require_variation(const Outcome& y, const std::string& name) {
  if (y.task == Task::Classification && y.class_count() < 2)
    throw std::invalid_argument("The outcome \"" + name + "\" takes a single value; there is nothing to predict.");
}

// The selected features' columns, or every column when none was selected.
Eigen::MatrixXd selected_columns(const Eigen::MatrixXd& x, const std::vector<size_t>& features) {
  // A top_k of 0 selects nothing; the model is then scored on all columns, while directions(),
  // looping over the same empty list, returns no signs.
  if (features.empty()) return x;
  // Column i of the result is features[i]; directions() relies on this order to match coefficients
  // to predictors.
  const std::vector<Eigen::Index> columns(features.begin(), features.end());
  return x(Eigen::all, columns);
}

// "+" or "−" by predictor name; a later feature of a categorical predictor overwrites the sign
// of an earlier one.
std::optional<std::map<std::string, std::string>> directions(const Eigen::MatrixXd& x, const Outcome& y,
                                                             const std::vector<size_t>& features,
                                                             const EncodedFeatures& encoded,
                                                             const std::vector<AlignedPredictor>& predictors) {
  const auto coefficients = effect_coefficients(x, y);
  if (!coefficients) return std::nullopt;
  std::map<std::string, std::string> signs;
  // Goes from coefficient i to its feature, then to the predictor that feature encodes. A
  // coefficient of exactly zero counts as "+".
  for (size_t i = 0; i < features.size(); ++i)
    signs[predictors[encoded.source[features[i]]].name] = (*coefficients)[static_cast<Eigen::Index>(i)] >= 0 ? "+" : "−";
  return signs;
}

// The pointers refer into `predictors`, so that vector must outlive the result and stay unchanged
// while it is used.
std::vector<const AlignedPredictor*> numeric_among(const std::vector<size_t>& chosen,
                                                   const std::vector<AlignedPredictor>& predictors) {
  std::vector<const AlignedPredictor*> numeric;
  for (size_t p : chosen)
    if (predictors[p].numeric) numeric.push_back(&predictors[p]);
  return numeric;
}

// The rows without the predictors probably derived from the outcome, unless they are kept or
// are all there is; `kept[i]` is the input position of the i-th predictor left.
struct SearchedRows {
  PredictorRows rows;
  std::vector<size_t> kept;
};

// Positions in `derived` refer to the list before removal, so they are marked first and the
// survivors moved afterwards. With three predictors and position 0 derived, `kept` becomes {1, 2}.
// When every predictor is derived none is left out, so the search still has something to rank.
SearchedRows without_derived(PredictorRows rows, const std::vector<DerivedPredictor>& derived, bool keep) {
  SearchedRows out;
  std::vector<bool> leave_out(rows.predictors.size(), false);
  if (!keep && derived.size() < rows.predictors.size())
    for (const auto& d : derived) leave_out[d.position] = true;
  std::vector<AlignedPredictor> predictors;
  for (size_t p = 0; p < rows.predictors.size(); ++p) {
    if (leave_out[p]) continue;
    predictors.push_back(std::move(rows.predictors[p]));
    out.kept.push_back(p);
  }
  rows.predictors = std::move(predictors);
  out.rows = std::move(rows);
  return out;
}

}  // namespace

PredictorSearch search_best_predictors(const predictors::SearchVariable& outcome,
                                       const std::vector<predictors::SearchVariable>& predictors, int top_k,
                                       int explain_k, uint32_t random_state, const predictors::StepHook& before_step,
                                       bool keep_derived) {
  require_settings(top_k, explain_k);
  PredictorRows gathered = gather_rows(outcome, predictors);
  require_variation(gathered.outcome, outcome.name);
  const std::vector<DerivedPredictor> derived = probably_derived(gathered);
  PredictorFindings findings;
  // Names are read here because the next statement moves `gathered` away.
  for (const auto& d : derived) findings.derived.push_back(gathered.predictors[d.position].name + " (" + d.measure + ")");
  const SearchedRows searched = without_derived(std::move(gathered), derived, keep_derived);
  // Compares counts only, so this is also true when no predictor was found to be derived.
  findings.derived_kept = searched.kept.size() == predictors.size();
  const PredictorRows& rows = searched.rows;
  const Outcome& y = rows.outcome;
  // Encoding comes after the removal, so predictors left out get no columns and cannot trigger the
  // encoder's errors about absent or infinite values.
  const EncodedFeatures encoded = encode_features(rows.predictors, rows.size());

  findings.target = outcome.name.empty() ? "Outcome" : outcome.name;
  findings.samples = rows.size();
  findings.feature_names = encoded.names;
  // Steps: each ranking method, then the cross-validation of the final model.
  const auto methods = selection_methods(y.task);
  const size_t steps = methods.size() + 1;
  // The hook is optional, and calling an empty std::function would throw. An exception from the
  // hook is not caught here, so it ends the search.
  auto step = [&](size_t done) {
    if (before_step) before_step(done, steps);
  };
  findings.rankings = rank_features(methods, encoded.matrix, y, random_state, step);
  // The cast relies on require_settings: a negative top_k would turn into a huge count.
  findings.consensus = build_consensus(findings.rankings, static_cast<size_t>(top_k));

  const std::vector<size_t> final_variables = _collapse_to_raw(findings.consensus.final_set, encoded);
  // Several selected columns can collapse into one categorical predictor, so there may be fewer
  // variables than explain_k; the minimum keeps the range below within bounds. explain_k limits
  // only what is reported: collinearity and the model still use the full selection.
  const size_t explained_count = std::min(static_cast<size_t>(explain_k), final_variables.size());
  const std::vector<size_t> explained(final_variables.begin(),
                                      final_variables.begin() + static_cast<std::ptrdiff_t>(explained_count));
  for (size_t p : explained) findings.final_feature_set.push_back(rows.predictors[p].name);
  findings.collinearity = review_collinearity(numeric_among(final_variables, rows.predictors));

  const Eigen::MatrixXd x = selected_columns(encoded.matrix, findings.consensus.final_set);
  findings.model_name = model_name_for(y);
  // Announces the last step. With four methods the total is five and this call reports 4 of 5.
  step(methods.size());
  findings.performance = cross_validate(x, y, random_state);
  findings.directions = directions(x, y, findings.consensus.final_set, encoded, rows.predictors);
  if (y.binary()) {
    findings.positive_rate = y.positive_rate();
    // class_values is ascending and label 1 is its second entry, so this names the same class that
    // positive_rate() counts.
    findings.positive_level = to_text(y.class_values[1]);
  }
  findings.top_k = top_k;
  findings.random_state = random_state;

  const PredictorTexts texts = _build_predictor_texts(findings);
  PredictorSearch result;
  result.success = true;
  result.result_text = texts.result;
  result.report_text = texts.report;
  // Translates positions among the searched predictors into the caller's: if input 0 was left out,
  // searched position 0 is reported as 1.
  for (size_t p : explained) result.best_predictors.push_back(searched.kept[p]);
  return result;
}

}  // namespace morvane
