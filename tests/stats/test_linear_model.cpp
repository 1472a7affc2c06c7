/*
 * Checks the linear model, its ANOVA table and its design matrix against statsmodels results read
 * from a text file and against small inputs worked out by hand. The records are grouped by model
 * name into Case objects, from which the parameterised test builds a DesignMatrix, fits a
 * LinearModel and passes that model on to the ANOVA. Floating-point results are mostly compared
 * with a relative tolerance, while counts, names and column order must match exactly. The later
 * tests pin term order, level coding and the inputs that must be refused.
 */
#include "stats/statistical_functions/linear_model.h"

#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "base_reference.h"
#include "stats/statistical_functions/anova_table.h"
#include "stats/statistical_functions/design_matrix.h"

namespace morvane {
namespace {

using testing::Record;

// One model of linear_models.txt with statsmodels' results.
struct Case {
  std::vector<Predictor> predictors;
  // Terms refer to predictors by position, so the order of the predictor records in the file
  // matters.
  std::vector<Term> terms;
  std::vector<double> y;
  Record fit;
  std::vector<Record> coefficients, anova;
  Record residual;
  std::map<std::string, std::string> references;  // by term label, "C(g)" -> "beta"
};

std::map<std::string, Case> cases() {
  std::map<std::string, Case> out;
  for (Record& r : testing::read_records("linear_models.txt")) {
    // The second word names the model; its first record creates the entry and later ones add to
    // it.
    Case& c = out[r.words.at(1)];
    const std::string& kind = r.key();
    if (kind == "num") {
      c.predictors.push_back(NumericPredictor{r.words.at(2), r.numbers_from(3)});
    } else if (kind == "cat") {
      // Words 2 and 3 hold the label and the reference level, so the cells start at word 4.
      const std::vector<std::string> texts(r.words.begin() + 4, r.words.end());
      c.predictors.push_back(categorical_predictor(r.words.at(2), texts, r.words.at(3)));
      c.references[r.words.at(2)] = r.words.at(3);
    } else if (kind == "term") {
      Term t;
      for (double p : r.numbers_from(2)) t.predictors.push_back(static_cast<size_t>(p));
      c.terms.push_back(t);
    } else if (kind == "y") {
      c.y = r.numbers_from(2);
    } else if (kind == "fit") {
      c.fit = r;
    } else if (kind == "coef") {
      c.coefficients.push_back(r);
    } else if (kind == "anova") {
      c.anova.push_back(r);
    } else if (kind == "residual") {
      c.residual = r;
    }
  }
  return out;
}

// Relative agreement, with an absolute floor for values that are zero up to rounding.
void expect_close(double actual, double expected, double scale, const std::string& what) {
  // A NaN expectation needs its own branch because no tolerance comparison with NaN can succeed.
  // Otherwise the tolerance is 1e-9 of the larger of |expected| and scale: expecting 2 with scale
  // 1e-6 allows 2e-9, expecting 0 allows 1e-15.
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << what;
    return;
  }
  EXPECT_NEAR(actual, expected, 1e-9 * std::max(std::abs(expected), scale)) << what;
}

class ReferenceModel : public ::testing::TestWithParam<std::string> {};

TEST_P(ReferenceModel, AgreesWithStatsmodels) {
  // Copied, not bound by reference into the map, because the map is a temporary that dies at the
  // end of this statement.
  const Case c = cases().at(GetParam());
  const LinearModel model(DesignMatrix(c.predictors, c.terms),
                          Eigen::Map<const Eigen::VectorXd>(c.y.data(), static_cast<Eigen::Index>(c.y.size())));

  EXPECT_EQ(model.nobs(), static_cast<Eigen::Index>(c.fit.number(2)));
  EXPECT_EQ(model.rank(), static_cast<Eigen::Index>(c.fit.number(3)));
  expect_close(model.r_squared(), c.fit.number(4), 1e-12, "R2");
  expect_close(model.adj_r_squared(), c.fit.number(5), 1e-12, "adjusted R2");
  expect_close(model.f_value(), c.fit.number(6), 1e-12, "F");
  // The tiny floor keeps the check relative even for extremely small p-values, which a larger one
  // would let pass unexamined.
  expect_close(model.f_p_value(), c.fit.number(7), 1e-300, "p of F");

  const auto rows = model.coefficient_rows();
  // The loop pairs rows with records by position, so a differing count has to stop the test here.
  ASSERT_EQ(rows.size(), c.coefficients.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const Record& e = c.coefficients[i];
    EXPECT_EQ(rows[i].name, testing::readable_column(e.words.at(2), c.references));
    const double scale = 1e-6;  // coefficients of order 1; aliased ones are minimum-norm
    expect_close(rows[i].estimate, e.number(3), scale, rows[i].name + " estimate");
    expect_close(rows[i].std_error, e.number(4), scale, rows[i].name + " SE");
    expect_close(rows[i].t, e.number(5), scale, rows[i].name + " t");
    expect_close(rows[i].p_value, e.number(6), 1e-12, rows[i].name + " p");
    expect_close(rows[i].ci_low, e.number(7), scale, rows[i].name + " CI low");
    expect_close(rows[i].ci_high, e.number(8), scale, rows[i].name + " CI high");
  }

  const AnovaTable anova = type2_anova(model);
  ASSERT_EQ(anova.terms.size(), c.anova.size());
  const double tss = model.centered_tss();
  for (size_t i = 0; i < anova.terms.size(); ++i) {
    const Record& e = c.anova[i];
    EXPECT_EQ(anova.terms[i].term, e.words.at(2));
    // The floor is a share of the total sum of squares: a term that explains almost nothing may be
    // off by 1e-12 of the total, since its own size is mostly rounding.
    expect_close(anova.terms[i].sum_sq, e.number(3), 1e-3 * tss, e.words.at(2) + " Sum Sq");
    EXPECT_EQ(anova.terms[i].df, e.number(4)) << e.words.at(2);
    expect_close(anova.terms[i].f_value, e.number(5), 1e-12, e.words.at(2) + " F");
    expect_close(anova.terms[i].p_value, e.number(6), 1e-300, e.words.at(2) + " p");
  }
  expect_close(anova.residual_sum_sq, c.residual.number(2), 1e-12, "residual Sum Sq");
  EXPECT_EQ(anova.residual_df, c.residual.number(3));
}

INSTANTIATE_TEST_SUITE_P(Statsmodels, ReferenceModel,
                         ::testing::Values("unbalanced", "empty_cell", "three_levels", "slopes", "collinear",
                                           "three_factors"));

TEST(LinearModel, AnovaTableHasTheResidualRowLast) {
  const Case c = cases().at("unbalanced");
  const LinearModel model(DesignMatrix(c.predictors, c.terms),
                          Eigen::Map<const Eigen::VectorXd>(c.y.data(), static_cast<Eigen::Index>(c.y.size())));
  const DataTable table = type2_anova(model).to_table();
  EXPECT_EQ(table.columns, (std::vector<std::string>{"Sum Sq", "DF", "F-Value", "P-Value"}));
  // Two main effects, their interaction and the residual make four rows. The residual row has no F
  // or p, and its DF must be stored as a double or std::get throws.
  ASSERT_EQ(table.row_count(), 4u);
  EXPECT_EQ(to_text(table.index[2]), "a × b");
  EXPECT_EQ(to_text(table.index[3]), "Residual");
  EXPECT_TRUE(is_missing(table.cell(3, "F-Value")));
  EXPECT_TRUE(is_missing(table.cell(3, "P-Value")));
  EXPECT_EQ(std::get<double>(table.cell(3, "DF")), 34.0);
}

TEST(DesignMatrix, ReferenceLevelIsChosenByTheCaller) {
  const std::vector<std::string> texts{"b", "a", "c", "a"};
  const auto first = categorical_predictor("C(g)", texts);
  EXPECT_EQ(first.levels, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(first.reference, 0u);
  // Codes index the sorted levels, not the order of appearance: b, a, c, a becomes 1, 0, 2, 0.
  EXPECT_EQ(first.codes, (std::vector<uint32_t>{1, 0, 2, 0}));

  const DesignMatrix design({categorical_predictor("C(g)", texts, std::string("c"))}, main_effect_terms(1));
  EXPECT_EQ(design.column_names(), (std::vector<std::string>{"Intercept", "g: a (vs c)", "g: b (vs c)"}));
  Eigen::MatrixXd expected(4, 3);
  // One row per observation: b gives 1 0 1, a gives 1 1 0, and the reference c leaves only the
  // intercept, 1 0 0.
  expected << 1, 0, 1, 1, 1, 0, 1, 0, 0, 1, 1, 0;
  EXPECT_EQ(design.matrix(), expected);

  EXPECT_THROW(categorical_predictor("C(g)", texts, std::string("d")), std::invalid_argument);
}

// An identifier taken as a categorical predictor would ask for a column per row.
TEST(DesignMatrix, APredictorOfMoreThanAThousandLevelsIsRefusedByName) {
  std::vector<std::string> ids;
  // The inclusive bound makes 1001 distinct ids, one over the limit; the first 1000 of them must
  // still be accepted.
  for (int i = 0; i <= 1000; ++i) ids.push_back("ID" + std::to_string(i));
  EXPECT_NO_THROW(categorical_predictor("C(id)", std::span(ids).first(1000)));
  // All three spellings of the label must be reduced to the bare variable name in the message.
  for (const std::string label : {"C(id)", "C(id, Treatment(reference='ID0'))", "id"}) {
    try {
      categorical_predictor(label, ids);
      ADD_FAILURE() << label;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "id has 1001 categories; a model can take a categorical variable of at most 1000.");
    }
  }
}

TEST(DesignMatrix, FactorialTermsComeByDegreeInExpansionOrder) {
  const DesignMatrix design(
      {categorical_predictor("A", std::vector<std::string>{"x", "y"}),
       categorical_predictor("B", std::vector<std::string>{"x", "y"}),
       categorical_predictor("C", std::vector<std::string>{"x", "y"}),
       categorical_predictor("D", std::vector<std::string>{"x", "y"})},
      full_factorial_terms(4));
  std::vector<std::string> names;
  for (size_t t = 0; t < design.term_count(); ++t) names.push_back(design.term_name(t));
  // Four factors give 2^4 - 1 = 15 terms. Within a degree, terms with an earlier last factor come
  // first, so B:C precedes A:D.
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C", "D", "A:B", "A:C", "B:C", "A:D", "B:D", "C:D", "A:B:C",
                                             "A:B:D", "A:C:D", "B:C:D", "A:B:C:D"}));
  // Term 4 is A:B, which contains term 0 (A) but not term 2 (C). Containment is strict: a term
  // does not contain itself.
  EXPECT_TRUE(design.contains(4, 0));
  EXPECT_FALSE(design.contains(4, 2));
  EXPECT_FALSE(design.contains(0, 0));
}

TEST(DesignMatrix, InteractionColumnsLetTheFirstFactorVaryFastest) {
  // Only the interaction is requested, so no main effect columns appear; two non-reference levels
  // on each side give 2 × 2 = 4 columns after the intercept.
  const DesignMatrix design({categorical_predictor("C(a)", std::vector<std::string>{"a1", "a2", "a3"}),
                             categorical_predictor("C(b)", std::vector<std::string>{"b1", "b2", "b3"})},
                            {Term{{0, 1}}});
  EXPECT_EQ(design.column_names(),
            (std::vector<std::string>{"Intercept", "a: a2 (vs a1) × b: b2 (vs b1)", "a: a3 (vs a1) × b: b2 (vs b1)",
                                      "a: a2 (vs a1) × b: b3 (vs b1)", "a: a3 (vs a1) × b: b3 (vs b1)"}));
}

TEST(DesignMatrix, RejectsPredictorsOfDifferentLengthAndUnknownTerms) {
  const NumericPredictor x{"x", {1, 2, 3}}, z{"z", {1, 2}};
  EXPECT_THROW(DesignMatrix({x, z}, main_effect_terms(2)), std::invalid_argument);
  // With a single predictor the only valid index is 0.
  EXPECT_THROW(DesignMatrix({x}, {Term{{1}}}), std::invalid_argument);
}

TEST(LinearModel, PerfectFitLeavesNoDoubtInF) {
  const DesignMatrix design({NumericPredictor{"x", {1, 2, 3, 4}}}, main_effect_terms(1));
  // The outcome is exactly 1 + 2x, so the residual is zero up to rounding. F may come out huge or
  // infinite; the one-sided bounds accept both but reject NaN.
  const LinearModel model(design, Eigen::Vector4d(3, 5, 7, 9));
  EXPECT_NEAR(model.coefficients()(1), 2.0, 1e-12);
  EXPECT_NEAR(model.r_squared(), 1.0, 1e-12);
  EXPECT_GT(model.f_value(), 1e20);
  EXPECT_LT(model.f_p_value(), 1e-20);
}

TEST(LinearModel, RejectsAnOutcomeOfAnotherLength) {
  const DesignMatrix design({NumericPredictor{"x", {1, 2, 3, 4}}}, main_effect_terms(1));
  EXPECT_THROW(LinearModel(design, Eigen::Vector3d(1, 2, 3)), std::invalid_argument);
}

}  // namespace
}  // namespace morvane
