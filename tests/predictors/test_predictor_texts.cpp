#include "stats/predictors/predictor_texts.h"

#include <gtest/gtest.h>

#include "tests/stats/text_lines.h"

namespace morvane::predictors {
namespace {

using reference::split_lines;

// A binary search over four encoded features with a flagged pair.
PredictorFindings binary_findings() {
  PredictorFindings f;
  f.target = "disease";
  f.samples = 120;
  f.feature_names = {"age", "bmi", "sex_f", "sex_m"};
  // The first scores rank age 1, sex_f 2, bmi 3, sex_m 4, so this order differs from the column
  // order; the second scores already fall from left to right.
  f.rankings = {_rank_from_scores("L1(LogReg)", {0.9, 0.1, 0.5, 0.0}),
                _rank_from_scores("RF(300)", {0.4, 0.3, 0.2, 0.1})};
  // Needs the rankings set first. With a cut at the top 2, age is in both lists (stability 1.00),
  // sex_f and bmi in one each (0.50), and sex_m in none, which leaves it out of the consensus
  // line.
  f.consensus = build_consensus(f.rankings, 2);
  f.collinearity.pairs = {{"age", "bmi", 0.9}};
  f.collinearity.vifs = {{"age", 6.31}, {"bmi", 4.9}};
  f.model_name = "LogisticRegression(ROC AUC)";
  f.final_feature_set = {"age", "sex"};
  // The minus is the Unicode sign, not an ASCII hyphen, and the expected line must hold the same
  // bytes.
  f.directions = std::map<std::string, std::string>{{"age", "+"}, {"sex", "−"}};
  f.performance = {"ROC AUC", 0.8123, 0.0404, 5, std::nullopt};
  f.positive_rate = 0.375;
  f.positive_level = "yes";
  return f;
}

TEST(PredictorTexts, ResultTextLineByLine) {
  const PredictorTexts texts = _build_predictor_texts(binary_findings());
  // top-20 and random_state=42 come from the defaults of PredictorFindings, since binary_findings
  // sets neither. The method labels appear in plain words in the prose but unchanged in the
  // technical settings.
  const std::vector<std::string> expected = {
      "Automatic Predictor Selection — Detailed Results",
      "Target: disease | Samples: 120 | Candidate features: 4",
      "Preprocessing: impute=median(numeric), scale=standard(numeric), impute=most_frequent(categorical), "
      "onehot(categorical)",
      "",
      "Selection methods compared (2): lasso regression, random forest",
      "Rankings by method (top shown):",
      "• lasso regression: age#1, sex_f#2, bmi#3, sex_m#4",
      "• random forest: age#1, bmi#2, sex_f#3, sex_m#4",
      "",
      "Consensus & Stability:",
      "• Consensus top features (up to 10): age, sex_f, bmi",
      "• Highest stability: age(1.00), sex_f(0.50), bmi(0.50)",
      "Collinearity review → pairs: age–bmi (r=0.90); VIF: age(VIF=6.3).",
      "",
      "Final model: LogisticRegression(ROC AUC)",
      "Final feature set (2): age, sex",
      "Effect directions: age(+), sex(−)",
      "ROC AUC: 0.812 ± 0.040 (5-fold CV) → good discrimination.",
      "Class balance (positive rate of disease = yes): 0.38.",
      "Feature budget threshold: top-20.",
      "",
      "Technical settings: L1(LogReg); RF(300); random_state=42.",
  };
  EXPECT_EQ(split_lines(texts.result), expected);
}

TEST(PredictorTexts, ReportSentences) {
  const PredictorTexts texts = _build_predictor_texts(binary_findings());
  EXPECT_EQ(texts.report,
            "We compared multiple selection strategies (lasso regression, random forest) for disease, using cross-validation and "
            "ranking stability to identify robust predictors. The most consistently informative predictors were age, "
            "sex_f, bmi. The final model (LogisticRegression(ROC AUC)) achieved a mean ROC AUC of 0.812 (±0.040), "
            "good discrimination. We noted collinearity and down-weighted or pruned redundancies. Class imbalance may "
            "affect thresholds and calibration; monitor during deployment.");
}

TEST(PredictorTexts, EmptyPartsUseTheirStandInTexts) {
  PredictorFindings f;
  f.target = "Outcome";
  f.samples = 50;
  f.model_name = "Ridge Regression";
  f.performance = {"R²", 0.45, 0.2, 2, std::nullopt};
  f.top_k = 0;
  f.random_state = 7;
  const auto lines = split_lines(_build_predictor_texts(f).result);
  // An assertion rather than an expectation, because the indexing below would run past the end of
  // a shorter vector. The count is one less than in the full example: a single "—" bullet stands
  // for the two rankings, and lines without content stay as empty lines.
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[4], "Selection methods compared (0): —");
  EXPECT_EQ(lines[6], "• —");
  EXPECT_EQ(lines[9], "• Consensus top features (up to 10): —");
  EXPECT_EQ(lines[10], "• Highest stability: —");
  EXPECT_EQ(lines[11], "Collinearity review → pairs: none; VIF: none ≥ 5.");
  EXPECT_EQ(lines[14], "Final feature set (0): —");
  EXPECT_EQ(lines[15], "");  // no directions
  // The spread of 0.2 adds "with high variability", which the 0.040 of the full example does not.
  EXPECT_EQ(lines[16], "R²: 0.450 ± 0.200 (2-fold CV) → moderate explanatory power with high variability.");
  EXPECT_EQ(lines[17], "");  // not a binary task
  EXPECT_EQ(lines[18], "Feature budget threshold: top-0.");
  EXPECT_EQ(lines[20], "Technical settings: random_state=7.");

  const std::string report = _build_predictor_texts(f).report;
  EXPECT_NE(report.find(" No single predictor dominated across methods; a compact set was favored. "), std::string::npos);
  EXPECT_NE(report.find("achieved a mean R² of 0.450 (±0.200), moderate explanatory power with high variability. "
                        "Collinearity checks did not flag problematic redundancy among selected features."),
            std::string::npos);
  EXPECT_EQ(report.find("Class imbalance"), std::string::npos);
}

TEST(PredictorTexts, ConsensusTopFallsBackToTheFinalFeatureSetAndStopsAtTen) {
  PredictorFindings f = binary_findings();
  // The rankings stay filled, so the fallback depends on the empty consensus alone.
  f.consensus = {};
  f.final_feature_set = {"a", "b", "c", "d"};
  EXPECT_NE(_build_predictor_texts(f).result.find("• Consensus top features (up to 10): a, b, c, d\n"),
            std::string::npos);
  // The report names three predictors where the result lists all four.
  EXPECT_NE(_build_predictor_texts(f).report.find("were a, b, c."), std::string::npos);

  PredictorFindings wide = binary_findings();
  wide.feature_names.clear();
  std::vector<double> scores;
  // The comma operator keeps both appends in the loop body. Scores fall from 12 to 1, so rank
  // order equals index order.
  for (int i = 0; i < 12; ++i) wide.feature_names.push_back("f" + std::to_string(i)), scores.push_back(12 - i);
  wide.rankings = {_rank_from_scores("M", scores)};
  // A cut of 20 exceeds the 12 features, so each gets stability 1.00 and only the display limits
  // shorten the lists: 8 per ranking, 10 for the consensus, 5 for stability. The newline in each
  // searched text proves that the list ends there.
  wide.consensus = build_consensus(wide.rankings, 20);
  const std::string text = _build_predictor_texts(wide).result;
  EXPECT_NE(text.find("• M: f0#1, f1#2, f2#3, f3#4, f4#5, f5#6, f6#7, f7#8\n"), std::string::npos);
  EXPECT_NE(text.find("(up to 10): f0, f1, f2, f3, f4, f5, f6, f7, f8, f9\n"), std::string::npos);
  EXPECT_NE(text.find("• Highest stability: f0(1.00), f1(1.00), f2(1.00), f3(1.00), f4(1.00)\n"), std::string::npos);
}

}  // namespace
}  // namespace morvane::predictors
