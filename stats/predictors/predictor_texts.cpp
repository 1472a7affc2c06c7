/*
 * Turns one PredictorFindings into two texts: a list of result lines and a one-paragraph report.
 * The single entry point at the end hands the same findings to both builders, which collect
 * strings from the small helpers and join them last. No statistic is computed here; the code only
 * selects, shortens, rounds and words what the search found. Rankings and the consensus name
 * features by position, so those positions must be valid indexes into `feature_names`, while the
 * final feature set already holds names.
 */
#include "stats/predictors/predictor_texts.h"

#include <algorithm>

#include <fmt/format.h>

#include "stats/statistical_functions/text_format.h"

namespace morvane::predictors {
namespace {

// Shown for an empty list, so that a label ending in a colon is not followed by nothing.
constexpr const char* kEmptyList = "—";

// Callers that need an empty list to stay an empty string, such as directions_text, call fmt::join
// themselves.
std::string joined(const std::vector<std::string>& items, const std::string& separator = ", ") {
  return items.empty() ? kEmptyList : fmt::format("{}", fmt::join(items, separator));
}

// The minimum keeps the end iterator inside the list: 3 items with k = 10 give all 3, and an empty
// list gives an empty one.
std::vector<std::string> first(const std::vector<std::string>& items, size_t k) {
  return {items.begin(), items.begin() + static_cast<std::ptrdiff_t>(std::min(k, items.size()))};
}

// A method as a reader knows it; its technical label, with the settings, goes to the details.
std::string plain_method_name(const std::string& label) {
  // Entries are prefixes tried from the top, and the first match wins, so a longer prefix has to
  // stand before a shorter one that it starts with.
  static const std::vector<std::pair<std::string, std::string>> names{{"L1", "lasso regression"},
                                                                      {"ElasticNet", "elastic net"},
                                                                      {"RF(", "random forest"},
                                                                      {"Mutual Information", "mutual information"},
                                                                      {"Permutation", "permutation importance"}};
  // rfind with start position 0 can match only at the beginning of the label, so a prefix further
  // inside it does not count.
  for (const auto& [prefix, name] : names)
    if (label.rfind(prefix, 0) == 0) return name;
  // A label without an entry is shown unchanged, so a newly added method still appears in the
  // texts, under its technical label.
  return label;
}

std::vector<std::string> method_names(const PredictorFindings& f) {
  std::vector<std::string> names;
  for (const Ranking& r : f.rankings) names.push_back(plain_method_name(r.method));
  return names;
}

// The settings behind the plain names, on one line for those who need them.
std::string technical_settings(const PredictorFindings& f) {
  std::vector<std::string> items;
  for (const Ranking& r : f.rankings) items.push_back(r.method);
  // Added even when there are no rankings, so the list is never empty and the line never shows the
  // dash.
  items.push_back(fmt::format("random_state={}", f.random_state));
  return "Technical settings: " + joined(items, "; ") + ".";
}

std::vector<std::string> method_lines(const PredictorFindings& f) {
  // Gives the heading "Rankings by method" one line below it even when no method produced a
  // ranking.
  if (f.rankings.empty()) return {"• —"};
  std::vector<std::string> lines;
  for (const Ranking& r : f.rankings) {
    std::vector<std::string> shown;
    // Entries are stored best first, so the first eight are the top eight. Each is written as name
    // and rank, for example "bwt#1".
    for (size_t i = 0; i < std::min<size_t>(8, r.entries.size()); ++i)
      shown.push_back(fmt::format("{}#{}", f.feature_names[r.entries[i].feature], r.entries[i].rank));
    lines.push_back("• " + plain_method_name(r.method) + ": " + joined(shown));
  }
  return lines;
}

// A feature that is not among the candidates reads as stability 0 instead of failing.
double stability_of(const Consensus& c, size_t feature) {
  for (const Candidate& candidate : c.candidates)
    if (candidate.feature == feature) return candidate.stability;
  return 0;
}

// Up to ten features by stability, or the final feature set when nothing was ranked.
std::vector<std::string> consensus_top(const PredictorFindings& f) {
  if (f.consensus.stability_order.empty()) return first(f.final_feature_set, 10);
  std::vector<std::string> names;
  for (size_t feature : f.consensus.stability_order) names.push_back(f.feature_names[feature]);
  return first(names, 10);
}

std::vector<std::string> stability_items(const PredictorFindings& f) {
  std::vector<std::string> items;
  const auto& order = f.consensus.stability_order;
  // The order already runs by stability, so its first five are the highest; each becomes an item
  // such as "bwt(0.93)".
  for (size_t i = 0; i < std::min<size_t>(5, order.size()); ++i)
    items.push_back(f.feature_names[order[i]] + "(" + text::fixed(stability_of(f.consensus, order[i]), 2) + ")");
  return items;
}

std::string pairs_text(const CollinearityReview& review) {
  if (review.pairs.empty()) return "none";
  std::vector<std::string> items;
  for (const CorrelatedPair& p : review.pairs) items.push_back(p.a + "–" + p.b + " (r=" + text::fixed(p.r, 2) + ")");
  return joined(items, "; ");
}

std::string vif_text(const CollinearityReview& review) {
  std::vector<std::string> items;
  for (const VarianceInflation& v : review.vifs)
    if (v.vif >= kHighVif) items.push_back(v.name + "(VIF=" + text::fixed(v.vif, 1) + ")");
  return items.empty() ? "none ≥ 5" : joined(items);
}

// Returns an empty string both without directions and for an empty final set; result_text tests
// for that to leave out the label.
std::string directions_text(const PredictorFindings& f) {
  if (!f.directions) return "";
  std::vector<std::string> items;
  for (const std::string& name : f.final_feature_set) {
    const auto sign = f.directions->find(name);
    // A feature without a recorded sign keeps its place in the list under its bare name.
    items.push_back(sign == f.directions->end() ? name : name + "(" + sign->second + ")");
  }
  return fmt::format("{}", fmt::join(items, ", "));
}

// The verdict brings its own final period, so the format adds none.
std::string performance_text(const Performance& p) {
  return fmt::format("{}: {} ± {} ({}-fold CV) → {}", p.metric, text::fixed(p.mean, 3), text::fixed(p.std, 3), p.folds,
                     _qualitative_verdict(p));
}

std::string result_text(const PredictorFindings& f) {
  std::vector<std::string> lines = {
      "Automatic Predictor Selection — Detailed Results",
      fmt::format("Target: {} | Samples: {} | Candidate features: {}", f.target, f.samples, f.feature_names.size()),
      "Preprocessing: " + joined(kPreprocessingSteps),
      "",
      fmt::format("Selection methods compared ({}): {}", f.rankings.size(), joined(method_names(f))),
      "Rankings by method (top shown):",
  };
  // Offset 3 puts the line right after "Preprocessing" and before the blank line. It counts the
  // opening entries above, so adding or removing one of those before the blank line means
  // adjusting it.
  if (!f.derived.empty())
    lines.insert(lines.begin() + 3, std::string(f.derived_kept ? "Kept although probably derived from the outcome"
                                                                : "Left out as probably derived from the outcome") +
                                        " (alone each separates " + f.target + " almost perfectly): " +
                                        joined(f.derived) + ".");
  for (std::string& line : method_lines(f)) lines.push_back(std::move(line));
  const std::string directions = directions_text(f);
  // Parts that do not apply, such as missing directions or a missing positive rate, become empty
  // strings here, so the list keeps the same number of entries.
  const std::vector<std::string> rest = {
      "",
      "Consensus & Stability:",
      "• Consensus top features (up to 10): " + joined(consensus_top(f)),
      "• Highest stability: " + joined(stability_items(f)),
      "Collinearity review → pairs: " + pairs_text(f.collinearity) + "; VIF: " + vif_text(f.collinearity) + ".",
      "",
      "Final model: " + f.model_name,
      fmt::format("Final feature set ({}): {}", f.final_feature_set.size(), joined(f.final_feature_set)),
      directions.empty() ? "" : "Effect directions: " + directions,
      performance_text(f.performance),
      f.positive_rate ? "Class balance (positive rate of " + f.target + " = " + f.positive_level +
                            "): " + text::fixed(*f.positive_rate, 2) + "."
                      : "",
      fmt::format("Feature budget threshold: top-{}.", f.top_k),
      "",
      technical_settings(f),
  };
  lines.insert(lines.end(), rest.begin(), rest.end());
  return text::join_lines(lines);
}

std::string report_text(const PredictorFindings& f) {
  // Cut from the same list that the result text shows, so both texts name the same leading
  // features, including the fallback to the final set.
  const std::vector<std::string> top_three = first(consensus_top(f), 3);
  // The verdict ends with a period by its contract, and pop_back relies on that: it removes just
  // this character, and the format below puts a period after the whole sentence.
  std::string verdict = _qualitative_verdict(f.performance);
  verdict.pop_back();  // the sentence goes on
  std::vector<std::string> sentences = {
      "We compared multiple selection strategies (" + joined(method_names(f)) + ") for " + f.target +
          ", using cross-validation and ranking stability to identify robust predictors.",
      top_three.empty() ? "No single predictor dominated across methods; a compact set was favored."
                        : "The most consistently informative predictors were " + joined(top_three) + ".",
      fmt::format("The final model ({}) achieved a mean {} of {} (±{}), {}.", f.model_name, f.performance.metric,
                  text::fixed(f.performance.mean, 3), text::fixed(f.performance.std, 3), verdict),
      f.collinearity.flagged() ? "We noted collinearity and down-weighted or pruned redundancies."
                               : "Collinearity checks did not flag problematic redundancy among selected features.",
  };
  // The verb follows the number of predictors, and the last clause follows `derived_kept`, as in
  // the result text.
  if (!f.derived.empty())
    sentences.push_back(joined(f.derived) + (f.derived.size() == 1 ? " alone separates " : " each alone separate ") +
                        f.target + " almost perfectly and is probably derived from it; " +
                        (f.derived_kept ? "it was kept as asked." : "it was left out of the consensus."));
  if (f.positive_rate) sentences.push_back("Class imbalance may affect thresholds and calibration; monitor during deployment.");
  return fmt::format("{}", fmt::join(sentences, " "));
}

}  // namespace

// Both fields are strings, so the order of the calls must match the order of the fields; swapping
// them would still compile.
PredictorTexts _build_predictor_texts(const PredictorFindings& findings) {
  return {result_text(findings), report_text(findings)};
}

}  // namespace morvane::predictors
