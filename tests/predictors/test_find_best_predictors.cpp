/*
 * Tests the automatic predictor search, mostly through the lines of its result text. Variables
 * come from a fixture table or are built by hand, go through find_best_predictors, and the text is
 * split into lines that are checked by position or, where the number of ranking lines may vary, by
 * prefix. Rankings and separation values are compared with stored JSON references. Some tests go
 * beneath that entry point, to the gathered rows, the detection of derived predictors and the
 * search with a step hook, and the last one also runs the search through StatAnalysis to see how a
 * stop is handled.
 */
#include "analysis/predictor_search.h"

#include "analysis/statanalysis.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <Eigen/Dense>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "tests/stats/text_lines.h"

#include "predictor_fixture.h"
#include "stats/predictors/derived_predictors.h"

namespace morvane {
namespace {

using fixture::all_named;
using fixture::named;

using reference::split_lines;

// With a start position of 0, rfind can match only at the very beginning, so the rest of the
// string is not searched. An empty prefix matches any string.
bool starts_with(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }
bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// gtest builds a new fixture object for each test, so the table is read again every time and a
// test that changed a variable could not affect the next one.
class FindBestPredictors : public ::testing::Test {
 protected:
  std::vector<StatvarPtr> table = fixture::table_variables();
};

TEST_F(FindBestPredictors, BinaryOutcomeFindsThePlantedPredictorFirst) {
  // The planted predictor stands third, so a first place in the result cannot come from the input
  // order alone.
  const auto predictors = all_named(table, {"noise1", "noise2", "strong", "noise3", "noise4", "sex", "site"});
  const StatvarPtr outcome = named(table, "outcome");
  const PredictorSearchResult r = find_best_predictors(*outcome, predictors);

  EXPECT_TRUE(r.success);
  EXPECT_FALSE(r.significant.has_value());
  // Seven variables go in and six come back: without explicit arguments the final set is limited
  // to six.
  ASSERT_EQ(r.best_predictors.size(), 6u);
  // Compares pointers, so the result must hand back the caller's own variable and not a copy of
  // it.
  EXPECT_EQ(r.best_predictors.front(), named(table, "strong"));

  const auto lines = split_lines(r.result_text);
  // The checks below index lines directly, so a wrong line count has to end the test here, with
  // the whole text printed.
  ASSERT_EQ(lines.size(), 25u) << r.result_text;
  EXPECT_EQ(lines[0], "Automatic Predictor Selection — Detailed Results");
  // 117 rows hold an outcome; five numeric predictors and 2 + 3 categories.
  EXPECT_EQ(lines[1], "Target: outcome | Samples: 117 | Candidate features: 10");
  EXPECT_EQ(lines[4],
            "Selection methods compared (5): lasso regression, elastic net, random forest, mutual information, "
            "permutation importance");
  // The seed-free L1 ranking agrees with scikit-learn's liblinear fit on the same rows.
  const auto reference = fixture::load_json("ranking_reference.json")["classification"];
  // Ensures the stored ranking was made from the same predictors in the same order before its
  // lines are used.
  ASSERT_EQ(reference["predictors"], nlohmann::json({"noise1", "noise2", "strong", "noise3", "noise4", "sex", "site"}));
  // The reference names the method by its settings; the text by its plain name.
  const std::string l1_line = reference["lines"][0];
  // Everything from the colon on is compared literally, so the order of the features and any
  // printed numbers must match the reference. Only the method name before the colon differs.
  EXPECT_EQ(lines[6], "• lasso regression" + l1_line.substr(l1_line.find(':')));
  EXPECT_TRUE(starts_with(lines[10], "• permutation importance: "));
  // Every feature is in every top list when there are at most 20.
  EXPECT_TRUE(starts_with(lines[13], "• Consensus top features (up to 10): strong, "));
  EXPECT_TRUE(starts_with(lines[14], "• Highest stability: strong(1.00), ")) << lines[14];
  // Four commas mean that five features are listed.
  EXPECT_EQ(std::count(lines[14].begin(), lines[14].end(), ','), 4);
  EXPECT_EQ(lines[15], "Collinearity review → pairs: none; VIF: none ≥ 5.");
  EXPECT_EQ(lines[17], "Final model: LogisticRegression(ROC AUC)");
  EXPECT_TRUE(starts_with(lines[18], "Final feature set (6): strong, "));
  EXPECT_TRUE(starts_with(lines[19], "Effect directions: strong(+), ")) << lines[19];
  // Fixes only the name of the score and its leading zero; the digits may vary, but a perfect 1.00
  // would fail.
  EXPECT_TRUE(starts_with(lines[20], "ROC AUC: 0.")) << lines[20];
  EXPECT_TRUE(contains(lines[20], " (5-fold CV) → ")) << lines[20];

  // The positive level is the second of the two in ascending order.
  const Column& y = outcome->data;
  size_t positive = 0, present = 0;
  // The comma joins both updates into one statement, so rows without an outcome count neither as
  // present nor as positive. The rate is therefore taken over the 117 rows with an outcome, not
  // over the whole table.
  for (size_t i = 0; i < y.size(); ++i)
    if (!y.is_missing(i)) ++present, positive += y.text(i) == "yes";
  EXPECT_EQ(lines[21], "Class balance (positive rate of outcome = yes): " +
                           fmt::format("{:.2f}", double(positive) / present) + ".");
  EXPECT_EQ(lines[22], "Feature budget threshold: top-20.");
  EXPECT_EQ(lines[24],
            "Technical settings: L1(LogReg); ElasticNet(LogReg,l1_ratio=0.5); RF(300); Mutual Information; Permutation; "
            "random_state=42.");

  EXPECT_TRUE(starts_with(r.report_text, "We compared multiple selection strategies (lasso regression, elastic net, "));
  EXPECT_TRUE(contains(r.report_text, "The most consistently informative predictors were strong, "));
  EXPECT_TRUE(contains(r.report_text, "The final model (LogisticRegression(ROC AUC)) achieved a mean ROC AUC of 0."));
  EXPECT_TRUE(contains(r.report_text, "monitor during deployment."));
}

TEST_F(FindBestPredictors, SameSeedGivesIdenticalTexts) {
  const auto predictors = all_named(table, {"strong", "noise1", "noise2", "sex", "site"});
  const StatvarPtr outcome = named(table, "outcome");
  // The three numbers are the feature budget, the largest size of the final set and the random
  // seed. The seed reappears in the text as random_state=7.
  const auto a = find_best_predictors(*outcome, predictors, 20, 6, 7);
  const auto b = find_best_predictors(*outcome, predictors, 20, 6, 7);
  // The texts contain rankings and scores, so any random step that did not follow the seed would
  // be likely to show up here as a difference.
  EXPECT_EQ(a.result_text, b.result_text);
  EXPECT_EQ(a.report_text, b.report_text);
  EXPECT_TRUE(contains(a.result_text, "random_state=7."));
}

TEST_F(FindBestPredictors, ContinuousOutcomeIsARidgeRegression) {
  const auto predictors = all_named(table, {"strong", "noise1", "dose", "noise2", "site"});
  // The final 3 limits the result to three of the five predictors.
  const PredictorSearchResult r = find_best_predictors(*named(table, "level"), predictors, 20, 3);
  ASSERT_EQ(r.best_predictors.size(), 3u);
  EXPECT_EQ(r.best_predictors.front(), named(table, "dose"));
  const auto lines = split_lines(r.result_text);
  // Four numeric predictors and the three categories of site make 7 candidate features.
  EXPECT_EQ(lines[1], "Target: level | Samples: 120 | Candidate features: 7");
  EXPECT_EQ(lines[4],
            "Selection methods compared (5): lasso regression, elastic net, random forest, mutual information, "
            "permutation importance");
  // The lasso and elastic-net rankings agree with scikit-learn's on the same rows.
  const auto reference = fixture::load_json("ranking_reference.json")["regression"];
  ASSERT_EQ(reference["predictors"], nlohmann::json({"strong", "noise1", "dose", "noise2", "site"}));
  // The reference names the methods by their settings; the text by their plain names.
  for (const auto& [line, name] : {std::pair{0, "lasso regression"}, std::pair{1, "elastic net"}}) {
    const std::string expected = reference["lines"][line];
    EXPECT_EQ(lines[6 + line], "• " + std::string(name) + expected.substr(expected.find(':')));
  }
  EXPECT_EQ(lines[17], "Final model: Ridge Regression");
  EXPECT_TRUE(starts_with(lines[18], "Final feature set (3): dose, "));
  EXPECT_TRUE(starts_with(lines[19], "Effect directions: dose(+), "));
  EXPECT_TRUE(starts_with(lines[20], "R²: 0.9")) << lines[20];
  EXPECT_TRUE(contains(lines[20], "(5-fold CV) → strong explanatory power."));
  // In a classification this line holds the class balance; for a continuous outcome it stays
  // blank, so the lines after it keep their places.
  EXPECT_EQ(lines[21], "");
  EXPECT_FALSE(contains(r.report_text, "Class imbalance"));
}

// The line after "Final model: ..." and so on, wherever the ranking lines end.
std::string line_after(const std::vector<std::string>& lines, const std::string& prefix, size_t offset = 0) {
  // Uses the first line that has the prefix. An offset beyond the last line gives an empty string,
  // the same result as a blank line.
  for (size_t i = 0; i < lines.size(); ++i)
    if (starts_with(lines[i], prefix)) return i + offset < lines.size() ? lines[i + offset] : "";
  // A readable marker rather than an empty string, so a missing prefix cannot pass for a blank
  // line and the failure message names what was sought.
  return "<no line starting with " + prefix + ">";
}

TEST_F(FindBestPredictors, EightLevelNumericOutcomeIsScoredByMacroF1WithoutDirections) {
  // The outcome is numeric, but its eight levels are few enough to be treated as classes. The
  // twelve distinct values in the test of derived predictors further down already count as
  // continuous.
  const auto r = find_best_predictors(*named(table, "grade"), all_named(table, {"noise1", "strong", "sex"}));
  const auto lines = split_lines(r.result_text);
  EXPECT_EQ(line_after(lines, "Final model: "), "Final model: LogisticRegression(macro F1)");
  EXPECT_TRUE(starts_with(line_after(lines, "Final feature set"), "Final feature set (3): strong, "));
  // The multinomial coefficients of a feature sum to zero over the classes: no direction.
  EXPECT_EQ(line_after(lines, "Final feature set", 1), "");
  // The offsets count from the feature set line: 1 is the place of the directions, 2 the score, 3
  // the class balance. Parts that do not apply leave a blank line instead of moving the others up.
  EXPECT_TRUE(starts_with(line_after(lines, "Final feature set", 2), "macro F1: 0."));
  EXPECT_EQ(line_after(lines, "Final feature set", 3), "");  // no class balance
  EXPECT_TRUE(contains(r.report_text, "achieved a mean macro F1 of 0."));
}

TEST_F(FindBestPredictors, TwentyNineBinaryRowsAreScoredByAccuracyAgainstTheMajorityRate) {
  const StatvarPtr full = named(table, "outcome");
  std::vector<size_t> first_rows;
  // Skips rows without an outcome, so all 29 rows taken count as samples.
  for (size_t i = 0; i < full->data.size() && first_rows.size() < 29; ++i)
    if (!full->data.is_missing(i)) first_rows.push_back(i);
  const StatvarPtr outcome = fixture::variable("outcome", full->data.take(first_rows));
  const auto r = find_best_predictors(*outcome, all_named(table, {"strong", "noise1", "sex"}));
  const auto lines = split_lines(r.result_text);
  EXPECT_EQ(lines[1], "Target: outcome | Samples: 29 | Candidate features: 4");
  // With 117 rows this outcome is scored by ROC AUC over five folds; with 29 it is scored by
  // accuracy over two.
  EXPECT_EQ(line_after(lines, "Final model: "), "Final model: LogisticRegression(Accuracy)");
  // Three lines below the model name, past the feature set and the effect directions.
  const std::string performance = line_after(lines, "Final model: ", 3);
  EXPECT_TRUE(starts_with(performance, "Accuracy: ")) << performance;
  EXPECT_TRUE(contains(performance, " (2-fold CV) → ")) << performance;
  EXPECT_TRUE(contains(performance, "baseline")) << performance;
}

TEST(FindBestPredictorsEdges, CorrelatedNumericPredictorsAreReported) {
  // x and twin correlate at exactly 0.9: twin = 0.9 x + sqrt(0.19) z with z orthogonal to x,
  // both standardised.
  const int n = 40;
  Eigen::VectorXd x(n), z(n);
  // The comma keeps both assignments inside the loop body.
  for (int i = 0; i < n; ++i) x[i] = std::sin(1.3 * i) + 0.05 * i, z[i] = std::cos(2.1 * i * i);
  auto standardise = [](Eigen::VectorXd v) {
    v.array() -= v.mean();
    // The explicit VectorXd forces the division to be evaluated. Returning the bare Eigen
    // expression would leave it referring to v, which is gone once the lambda returns. Centred
    // vectors of length 1 also make a dot product equal to the correlation.
    return Eigen::VectorXd(v / v.norm());
  };
  x = standardise(x);
  // Subtracting the part of z that lies along x makes the two orthogonal. Centring afterwards
  // keeps them so, because the entries of x sum to zero. x must already be standardised at this
  // point.
  z = standardise(z - z.dot(x) * x);
  // The squared weights add up to 0.81 + 0.19 = 1, so twin also has length 1 and its dot product
  // with x is 0.9.
  const Eigen::VectorXd twin = 0.9 * x + std::sqrt(0.19) * z;
  std::vector<double> xs(x.data(), x.data() + n), ts(twin.data(), twin.data() + n), ys;
  // The entries of x are around 1/√40 ≈ 0.16 in size, so a shift of at most 0.1 can change the
  // class only where x is close to zero. y follows x without being tied to its sign.
  for (int i = 0; i < n; ++i) ys.push_back(x[i] + 0.1 * std::cos(5.0 * i) > 0 ? 1 : 0);
  const auto r = find_best_predictors(*fixture::numbers("y", ys),
                                      {fixture::numbers("x", xs), fixture::numbers("twin", ts)});
  EXPECT_TRUE(contains(r.result_text, "Collinearity review → pairs: x–twin (r=0.90); VIF: ")) << r.result_text;
  EXPECT_TRUE(contains(r.report_text, " We noted collinearity and down-weighted or pruned redundancies."));
}

TEST(FindBestPredictorsEdges, BadInputRaisesWithAClearMessage) {
  const auto y = fixture::numbers("y", {1, 0, 1, 0, 1, 0});
  // Each call breaks one rule: no predictors at all, an outcome with a single value, a negative
  // feature budget, an infinite predictor value and an infinite outcome value. NaN would count as
  // missing, but an infinity is a present value and is refused, not dropped.
  EXPECT_THROW(find_best_predictors(*y, {}), std::invalid_argument);
  EXPECT_THROW(find_best_predictors(*fixture::numbers("y", {1, 1, 1, 1}), {fixture::numbers("x", {1, 2, 3, 4})}),
               std::invalid_argument);
  EXPECT_THROW(find_best_predictors(*y, {fixture::numbers("x", {1, 2, 3, 4, 5, 6})}, -1), std::invalid_argument);
  EXPECT_THROW(find_best_predictors(*y, {fixture::numbers("x", {1, 2, INFINITY, 4, 5, 6})}), std::invalid_argument);
  std::vector<double> wide = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -INFINITY};
  EXPECT_THROW(find_best_predictors(*fixture::numbers("y", wide), {fixture::numbers("x", wide)}), std::invalid_argument);
}

TEST(FindBestPredictorsOnBirthWeight, APredictorTheOutcomeIsComputedFromIsFlaggedAndLeftOut) {
  // low = bwt < 2500 g: bwt separates it perfectly (R: AUC 1); 59 of 189 births are low = 1.
  const auto table = parse_dataframe(FileLoader().load(fixture::path("birthwt.csv"))).variables;
  const auto reference = fixture::load_json("birthwt_reference.json");
  const StatvarPtr low = named(table, "low");
  std::vector<std::string> names;
  // The JSON object yields its keys in sorted order, and this order becomes the order of the
  // predictors. The flagged and expected lists can therefore be compared element by element, and
  // names also translates positions back to names further down.
  for (const auto& [name, separation] : reference["separation"].items()) names.push_back(name);
  const auto predictors = all_named(table, names);

  // The local vector predictors has the same name as the namespace. Before a :: only namespaces
  // and types are looked up, so predictors::gather_rows still finds the namespace.
  const predictors::PredictorRows rows = predictors::gather_rows(*low, predictors);
  std::vector<std::string> flagged;
  for (const auto& d : predictors::probably_derived(rows)) flagged.push_back(rows.predictors[d.position].name + " " + d.measure);
  std::vector<std::string> expected;
  // Applies the 0.99 limit to the reference values and writes them as the search does, so a
  // separation of 1 for bwt becomes "bwt AUC 1.00".
  for (const auto& [name, separation] : reference["separation"].items())
    if (separation.get<double>() >= 0.99) expected.push_back(name + fmt::format(" AUC {:.2f}", separation.get<double>()));
  EXPECT_EQ(flagged, expected);

  const PredictorSearchResult r = find_best_predictors(*low, predictors);
  ASSERT_TRUE(r.success);
  const auto lines = split_lines(r.result_text);
  EXPECT_EQ(lines.at(3), "Left out as probably derived from the outcome (alone each separates low almost perfectly): "
                         "bwt (AUC 1.00).");
  EXPECT_TRUE(std::none_of(r.best_predictors.begin(), r.best_predictors.end(),
                           [](const StatvarPtr& v) { return v->name == "bwt"; }));
  // Of the levels 0 and 1 the larger is the positive one; 59 of 189 is 0.312, printed as 0.31.
  EXPECT_TRUE(contains(r.result_text, fmt::format("Class balance (positive rate of low = 1): {:.2f}.",
                                                  reference["positive_rate"].get<double>())));
  EXPECT_TRUE(contains(r.report_text, "bwt (AUC 1.00) alone separates low almost perfectly and is probably derived "
                                      "from it; it was left out of the consensus."));

  // Kept when asked: it then leads the ranking, and the texts say so.
  std::vector<predictors::SearchVariable> candidates;
  // Each candidate holds a pointer to the column inside its Statvar, so the variables in
  // predictors must outlive the search.
  for (const auto& p : predictors) candidates.push_back({p->name, &p->data});
  // The empty braces pass no step hook, and the final true keeps derived predictors in the search.
  // The result holds positions in candidates rather than variable pointers, which is why
  // names.at() is needed below.
  const PredictorSearch kept = search_best_predictors({low->name, &low->data}, candidates, 20, 6, 42, {}, true);
  EXPECT_EQ(names.at(kept.best_predictors.front()), "bwt");
  EXPECT_TRUE(starts_with(split_lines(kept.result_text).at(3), "Kept although probably derived from the outcome"));
}

TEST(DerivedPredictors, AContinuousOutcomeIsJudgedByItsCorrelation) {
  // More distinct values than a class outcome may have: a continuous outcome.
  std::vector<double> g, kg, noise;
  for (int i = 0; i < 12; ++i) {
    // 7 and 12 share no factor, so (i * 7) % 12 runs through 0 to 11 once each in mixed order.
    // This gives twelve distinct values from 2000 to 3903.
    g.push_back(2000 + 173.0 * ((i * 7) % 12));
    kg.push_back(g.back() / 1000);
    noise.push_back((i * 5) % 7);
  }
  const auto grams = fixture::numbers("grams", g), kilograms = fixture::numbers("kilograms", kg);
  const auto other = fixture::numbers("other", noise);
  const auto rows = predictors::gather_rows(*grams, {other, kilograms});
  const auto derived = predictors::probably_derived(rows);
  ASSERT_EQ(derived.size(), 1u);
  // Positions count in the order in which the predictors were given: other is 0 and kilograms is
  // 1. A mere change of unit leaves the correlation at 1, and the measure is given as |r| because
  // a continuous outcome has no classes for an AUC.
  EXPECT_EQ(derived[0].position, 1u);
  EXPECT_EQ(derived[0].measure, "|r| = 1.00");
}

TEST_F(FindBestPredictors, ReportsEachStepAndAStopAbandonsTheSearch) {
  const auto predictors = all_named(table, {"noise1", "strong", "sex"});
  const StatvarPtr outcome = named(table, "outcome");
  ProgressQueue queue;
  find_best_predictors(*outcome, predictors, 20, 6, 42, WorkerControl{&queue, nullptr, 1});
  // The progress received through the queue must equal what predictor_search_steps foretells for
  // this outcome; otherwise a progress display would stop short of its end or run past it.
  EXPECT_EQ(queue.take(), predictor_search_steps(*outcome));

  // A hook throwing halfway ends the search there, after the methods before it.
  std::vector<size_t> seen;
  std::vector<predictors::SearchVariable> candidates;
  for (const auto& p : predictors) candidates.push_back({p->name, &p->data});
  EXPECT_THROW(search_best_predictors({outcome->name, &outcome->data}, candidates, 20, 6, 42,
                                      [&](size_t done, size_t total) {
                                        seen.push_back(done);
                                        // The hook stops the search by throwing, and the same
                                        // exception type must reach the caller.
                                        if (done == total / 2) throw WorkStopped();
                                      }),
               WorkStopped);
  // The hook is first called with 0, before any step is done, and then once after each step. It
  // throws at 3, half the total rounded down, and no further call may follow.
  EXPECT_EQ(seen, (std::vector<size_t>{0, 1, 2, 3}));

  // Through an analysis, a requested stop is a quiet false: no figure, no test name.
  StopRequest stop;
  // The stop is requested before the run starts, so the outcome does not depend on timing. The
  // control holds only a pointer, so stop must live until the run returns.
  stop.request();
  StatAnalysis analysis({outcome, predictors});
  // At this level the stop must not surface as an exception: the run returns false and leaves test
  // and figure empty.
  EXPECT_EQ(analysis.run_specifc_test("AutoPrediction", 600, 0.6, WorkerControl{nullptr, &stop, 1}), false);
  EXPECT_FALSE(analysis.test.has_value());
  EXPECT_FALSE(analysis.figure.has_value());
}

}  // namespace
}  // namespace morvane
