// A chosen order of a variable's categories in the tests: their tables list the categories in
// that order and a model takes the first as its reference level, as R does with
// factor(x, levels = ...) (category_order_reference.R); the test statistics stay what they are
// in the natural order.

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reference_fixture.h"
#include "stats/statistical_functions/anova_analysis.h"
#include "stats/statistical_functions/chi_squared_analysis.h"
#include "stats/statistical_functions/factorial_anova.h"
#include "stats/statistical_functions/friedman_analysis.h"
#include "stats/statistical_functions/kruskal_wallis_analysis.h"
#include "stats/statistical_functions/linear_regression.h"
#include "stats/statistical_functions/logistic_regression.h"
#include "stats/statistical_functions/paired_tests.h"
#include "stats/statistical_functions/repeated_measures.h"
#include "stats/statistical_functions/survival_analysis.h"
#include "stats/statistical_functions/two_group.h"

namespace morvane {
namespace {

using Json = nlohmann::json;

// The test data from R, each factor once in its natural order and once with the chosen one.
// Members are initialised in the order of declaration, so `r` has to come first and the plain
// columns before their ordered versions.
struct Data {
  Json r = reference::load("category_order_reference.json");
  Column grade = reference::label_column(r["grade"]), sex = reference::label_column(r["sex"]);
  Column passed = reference::label_column(r["passed"]), score = reference::number_column(r["score"]);
  // The same columns with the chosen orders.
  Column grade_ordered = ordered(grade, "grade"), sex_ordered = ordered(sex, "sex");
  Column passed_ordered = ordered(passed, "passed");

  // Takes the column by value: the order is set on the copy, and the plain column keeps its
  // natural order for comparison. The name must be a key of "orders", because the lookup in a
  // const JSON object does not create missing entries.
  Column ordered(Column c, const std::string& name) const {
    c.set_category_order(r["orders"][name].get<std::vector<std::string>>());
    return c;
  }
};

// The fixture is read on the first call and then shared by the tests, which only get const access.
// If reading throws, the next call tries again.
const Data& data() {
  static const Data d;
  return d;
}

// Turns values into text so that table headings can be compared with the lists of strings in the
// reference.
std::vector<std::string> texts(const std::vector<Value>& values) {
  std::vector<std::string> out;
  for (const Value& v : values) out.push_back(to_text(v));
  return out;
}

// Keeps the order of the rows, which is the very thing the tests compare.
std::vector<std::string> groups_of(const GroupStatistics& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back(to_text(row.group));
  return out;
}

// One entry for each row, repeats included: the first groups of three pairs come out as "mid",
// "mid", "high".
std::vector<std::string> column_texts(const DataTable& t, const std::string& column) {
  std::vector<std::string> out;
  for (size_t r = 0; r < t.row_count(); ++r) out.push_back(to_text(t.cell(r, column)));
  return out;
}

// The chosen order differs from the natural one at each of the three positions, so a table that
// ignores the choice cannot match by chance.
const std::vector<std::string> kGrades{"mid", "high", "low"};
// Alphabetical, as the tests expect it when no order is set.
const std::vector<std::string> kNaturalGrades{"high", "low", "mid"};

TEST(ChosenCategoryOrder, OrdersTheChiSquaredTableAndKeepsItsStatistic) {
  const Data& d = data();
  const Json& ref = d.r["chi_squared"];
  const auto r = chi_squared_analysis(d.grade_ordered, "grade", d.sex_ordered, "sex");
  ASSERT_TRUE(r.success) << r.result_text;
  const DataTable& t = *r.contingency_table;
  EXPECT_EQ(texts(t.index), ref["rows"].get<std::vector<std::string>>());
  EXPECT_EQ(t.columns, ref["columns"].get<std::vector<std::string>>());
  // The counts are checked cell by cell, so headings put in the new order without moving their
  // counts would be noticed.
  for (size_t i = 0; i < t.row_count(); ++i)
    for (size_t j = 0; j < t.column_count(); ++j) EXPECT_EQ(to_number(t.rows[i][j]), ref["counts"][i][j].get<double>());
  EXPECT_NEAR(*r.numbers.statistic, ref["statistic"].get<double>(), 1e-10);

  const auto natural = chi_squared_analysis(d.grade, "grade", d.sex, "sex");
  EXPECT_EQ(texts(natural.contingency_table->index), kNaturalGrades);
  EXPECT_EQ(natural.contingency_table->columns, (std::vector<std::string>{"f", "m"}));
  // The statistic is a sum over the cells, so listing them in another order may change it by
  // rounding at most.
  EXPECT_NEAR(*natural.numbers.statistic, *r.numbers.statistic, 1e-12);
}

TEST(ChosenCategoryOrder, OrdersTheAnovaGroupsAndTheirPairs) {
  const Data& d = data();
  const Json& ref = d.r["anova"];
  // A condition on the data: with unequal variances another test and other pairwise comparisons
  // would be due, and the reference numbers below would not apply.
  ASSERT_GT(ref["levene_p"].get<double>(), 0.05);  // the classic F and Bonferroni pairs
  const auto r = anova_analysis(d.grade_ordered, "grade", d.score, "score");
  ASSERT_TRUE(r.success) << r.result_text;
  const GroupStatistics& rows = *r.group_statistics;
  ASSERT_EQ(groups_of(rows), kGrades);
  // Row g is compared with entry g of the reference, which ties each mean and deviation to its
  // group's new place.
  for (size_t g = 0; g < rows.size(); ++g) {
    EXPECT_EQ(rows[g].n, ref["n"][g].get<int64_t>());
    EXPECT_NEAR(rows[g].mean, ref["mean"][g].get<double>(), 1e-10);
    EXPECT_NEAR(rows[g].sd, ref["sd"][g].get<double>(), 1e-10);
  }
  EXPECT_NEAR(*r.numbers.statistic, ref["f"].get<double>(), 1e-8);
  // Each pair in the chosen order, the difference taken first minus second.
  ASSERT_TRUE(r.pairwise_table);
  const DataTable& pairs = *r.pairwise_table;
  ASSERT_EQ(pairs.row_count(), ref["pairs"].size());
  for (size_t p = 0; p < pairs.row_count(); ++p) {
    const Json& want = ref["pairs"][p];
    EXPECT_EQ(to_text(pairs.cell(p, "Group1")), want["group1"].get<std::string>());
    EXPECT_EQ(to_text(pairs.cell(p, "Group2")), want["group2"].get<std::string>());
    // The sign counts here: with "mid" chosen before "high", the difference is mid minus high, and
    // the natural order would give the opposite.
    EXPECT_NEAR(to_number(pairs.cell(p, "Mean Diff.")), want["diff"].get<double>(), 1e-10);
    // Half a unit of the fourth decimal, so a p-value rounded to four decimals still passes.
    EXPECT_NEAR(to_number(pairs.cell(p, "P-Value")), want["p"].get<double>(), 5e-5);
  }
  const auto natural = anova_analysis(d.grade, "grade", d.score, "score");
  EXPECT_EQ(groups_of(*natural.group_statistics), kNaturalGrades);
  // Compared exactly, without a tolerance: the chosen order may not alter even the rounding of F.
  EXPECT_EQ(*natural.numbers.statistic, *r.numbers.statistic);
}

TEST(ChosenCategoryOrder, PutsTheFirstChosenGroupOfATwoGroupTestFirst) {
  const Data& d = data();
  const Json& ref = d.r["t_test"];
  const auto r = t_test_analysis_with_ci(d.sex_ordered, "sex", d.score, "score");
  ASSERT_TRUE(r.success) << r.result_text;
  EXPECT_EQ(groups_of(*r.group_statistics), ref["groups"].get<std::vector<std::string>>());
  EXPECT_NEAR(r.group_statistics->at(0).mean, ref["mean"][0].get<double>(), 1e-10);
  // Welch's t is of the first group minus the second: its sign follows the order.
  EXPECT_NEAR(*r.numbers.statistic, ref["t"].get<double>(), 1e-9);
  EXPECT_NEAR(r.numbers.df.at(0), ref["df"].get<double>(), 1e-8);
  // The first group must follow the heading directly, so this checks the order in the text and not
  // only in the table.
  EXPECT_NE(r.result_text.find("Confidence Intervals (95%):\nm: N = "), std::string::npos) << r.result_text;

  // Without an order the group of the first row comes first; which of the two that is decides
  // whether the statistic's sign flips.
  const auto natural = t_test_analysis_with_ci(d.sex, "sex", d.score, "score");
  // Read from the data rather than written down, because the natural order of this test depends on
  // the first row and not on the alphabet.
  const std::string first_row(d.sex.text(0));
  EXPECT_EQ(groups_of(*natural.group_statistics).front(), first_row);
  // The reference t is for "m" minus "f". If the first row is an "f", the natural run subtracts
  // the other way round and must give the same size with the opposite sign.
  EXPECT_NEAR(*natural.numbers.statistic, first_row == "m" ? ref["t"].get<double>() : -ref["t"].get<double>(), 1e-9);

  // The Mann-Whitney U test and the paired tests name their groups in the same order.
  const auto u = mann_whitney_analysis(d.sex_ordered, "sex", d.score, "score");
  ASSERT_TRUE(u.success) << u.result_text;
  // Positions in the text stand for the order of listing: "m" has to be described before "f".
  EXPECT_LT(u.result_text.find("m: "), u.result_text.find("f: ")) << u.result_text;
  const auto paired = paired_t_test_analysis_with_ci(d.sex_ordered, "sex", d.score, "score");
  ASSERT_TRUE(paired.success) << paired.result_text;
  // The paired test labels its rows with the outcome and the group, hence "score-m" for the first
  // chosen one.
  EXPECT_EQ(to_text(paired.group_statistics->at(0).group), "score-m");
}

// The coefficient of `name` in the model's text ("  name: 1.2345, p = ...").
double coefficient_in_text(const std::string& text, const std::string& name) {
  // The leading spaces and the closing colon make the whole name match: "  grade: high (vs mid): "
  // is found as one label, not as part of a longer one.
  const std::string head = "  " + name + ": ";
  const size_t at = text.find(head);
  // NaN is near to no number, so a coefficient missing from the text makes the caller's
  // EXPECT_NEAR fail.
  if (at == std::string::npos) return NAN;
  // The conversion stops at the first character that is not part of the number: from "1.2345, p =
  // ..." it reads 1.2345.
  return std::stod(text.substr(at + head.size()));
}

TEST(ChosenCategoryOrder, MakesTheFirstChosenLevelTheReferenceOfAModel) {
  const Data& d = data();
  {
    SCOPED_TRACE("logistic regression");
    const Json& ref = d.r["logistic"];
    // Both the outcome and a predictor have a chosen order. For the outcome it decides which of
    // the two levels is modelled, for the predictor which level the coefficient is measured
    // against.
    const auto r = multiple_logistic_regression(d.passed_ordered, "passed", {d.sex_ordered, d.score}, {"sex", "score"});
    ASSERT_TRUE(r.success) << r.result_text;
    // The modelled level is checked in words too, since modelling the other one would turn the
    // sign of the log-odds.
    EXPECT_NE(r.result_text.find("(modelling passed = " + ref["modelled"].get<std::string>() + ")"), std::string::npos)
        << r.result_text;
    const DataTable& t = *r.summary_table;
    // Equal counts here and the lookup of each name below together mean that no coefficient is
    // missing or extra.
    ASSERT_EQ(t.row_count(), ref["coefficients"].size());
    for (size_t row = 0; row < t.row_count(); ++row) {
      const std::string name = to_text(t.cell(row, "Predictor"));
      // Fatal, because the next line reads the entry from a const JSON object, where the key has
      // to exist.
      ASSERT_TRUE(ref["coefficients"].contains(name)) << name;
      EXPECT_NEAR(to_number(t.cell(row, "log_odds")), ref["coefficients"][name].get<double>(), 1e-6) << name;
    }
  }
  {
    SCOPED_TRACE("linear regression");
    const auto r = multiple_linear_regression(d.score, "score", {d.grade_ordered, d.sex_ordered}, {"grade", "sex"});
    ASSERT_TRUE(r.success) << r.result_text;
    // Goes through R's coefficients, so each one has to appear in the text under its name,
    // reference level included. The tolerance is half a unit of the fourth decimal, which suits
    // numbers printed with four.
    for (const auto& [name, value] : d.r["linear"]["coefficients"].items())
      EXPECT_NEAR(coefficient_in_text(r.result_text, name), value.get<double>(), 5e-5) << name << "\n" << r.result_text;
    const auto natural = multiple_linear_regression(d.score, "score", {d.grade, d.sex}, {"grade", "sex"});
    // Without a chosen order the alphabetically first grade, "high", is the reference, so "mid"
    // gets a coefficient of its own.
    EXPECT_NE(natural.result_text.find("  grade: mid (vs high): "), std::string::npos);
    // Another reference level changes the coefficients but not the fitted values, so the statistic
    // of the whole model stays the same.
    EXPECT_NEAR(*natural.numbers.statistic, *r.numbers.statistic, 1e-9);
  }
}

// The Kruskal-Wallis, Friedman and repeated-measures tables, the ANCOVA's and two-way ANOVA's
// rows and comparisons, and the Kaplan-Meier curves: in the chosen order, with the statistics
// and each pair's p-value those of the natural order.
TEST(ChosenCategoryOrder, OrdersTheOtherGroupTablesAndLeavesTheirNumbers) {
  const Data& d = data();
  {
    SCOPED_TRACE("Kruskal-Wallis");
    const auto r = kruskal_wallis_analysis_with_pairwise(d.grade_ordered, "grade", d.score, "score");
    const auto natural = kruskal_wallis_analysis_with_pairwise(d.grade, "grade", d.score, "score");
    // Checks success and the optional table together, as the next line dereferences the table.
    ASSERT_TRUE(r.success && r.pairwise_table) << r.result_text;
    EXPECT_EQ(column_texts(*r.pairwise_table, "Group1").front(), "mid");
    // With the next check this gives the full order in the text: mid before high, high before low.
    EXPECT_LT(r.result_text.find("  - mid: "), r.result_text.find("  - high: "));
    EXPECT_LT(r.result_text.find("  - high: "), r.result_text.find("  - low: "));
    EXPECT_NEAR(*r.numbers.statistic, *natural.numbers.statistic, 1e-10);
  }
  // Both tests take the same arguments and return the same kind of result, so one body serves
  // them; the trace names the one that failed.
  for (const bool friedman : {true, false}) {
    SCOPED_TRACE(friedman ? "Friedman" : "repeated measures");
    // Only the condition column varies between the two runs; the outcome and the names are fixed,
    // so a difference can only come from the order.
    const auto run = [&](const Column& condition) {
      return friedman ? friedman_test_analysis(condition, "grade", d.score, "score")
                      : repeated_measures_anova(condition, "grade", d.score, "score");
    };
    const auto r = run(d.grade_ordered), natural = run(d.grade);
    ASSERT_TRUE(r.success) << r.result_text;
    EXPECT_EQ(groups_of(*r.group_statistics), kGrades);
    EXPECT_EQ(groups_of(*natural.group_statistics), kNaturalGrades);
    EXPECT_NEAR(*r.numbers.statistic, *natural.numbers.statistic, 1e-10);
  }
  {
    SCOPED_TRACE("ANCOVA");
    Column covariate(ValueKind::Float);
    // A made-up covariate that needs no fixture: the rows get 0, 7, 3, 10, 6 and so on, from 0 to
    // 10, repeating after eleven rows. It varies without simply rising with the row number.
    for (size_t i = 0; i < d.score.size(); ++i) covariate.append_double(static_cast<double>((i * 7) % 11));
    const auto r = ancova_analysis(d.grade_ordered, "grade", d.score, "score", covariate, "hours");
    const auto natural = ancova_analysis(d.grade, "grade", d.score, "score", covariate, "hours");
    ASSERT_TRUE(r.success && r.pairwise_table) << r.result_text;
    EXPECT_EQ(groups_of(*r.group_statistics), kGrades);
    EXPECT_NEAR(*r.numbers.statistic, *natural.numbers.statistic, 1e-9);
    // The same pair of adjusted means has the same p-value, whichever way round it is listed:
    // the groups' rows of the contrasts match the design's columns in either order.
    std::map<std::set<std::string>, double> natural_p;
    // Keyed by the set of the two names, so "high" with "mid" in the natural table and "mid" with
    // "high" in the chosen one share an entry.
    const DataTable& n = *natural.pairwise_table;
    for (size_t p = 0; p < n.row_count(); ++p)
      natural_p[{to_text(n.cell(p, "Group1")), to_text(n.cell(p, "Group2"))}] = to_number(n.cell(p, "P-Value"));
    const DataTable& t = *r.pairwise_table;
    // Three groups give the pairs mid-high, mid-low and high-low, so the first column reads mid,
    // mid, high.
    EXPECT_EQ(column_texts(t, "Group1"), (std::vector<std::string>{"mid", "mid", "high"}));
    // at() throws when a pair is absent from the natural table, so a wrong pair cannot pass as a
    // zero. The tolerance leaves room for two values that are each rounded to four decimals.
    for (size_t p = 0; p < t.row_count(); ++p)
      EXPECT_NEAR(to_number(t.cell(p, "P-Value")),
                  natural_p.at({to_text(t.cell(p, "Group1")), to_text(t.cell(p, "Group2"))}), 1e-4);
  }
  {
    SCOPED_TRACE("two-way ANOVA");
    const auto r = two_way_anova_analysis(d.grade_ordered, "grade", d.sex_ordered, "sex", d.score, "score");
    const auto natural = two_way_anova_analysis(d.grade, "grade", d.sex, "sex", d.score, "score");
    ASSERT_TRUE(r.success && r.group_statistics2) << r.result_text;
    const auto& cells = *r.group_statistics2;
    // Three grades by two sexes.
    ASSERT_EQ(cells.size(), 6u);
    // The second factor runs fastest: both sexes of "mid" come first, and index 5 is the last sex
    // of the last grade.
    EXPECT_EQ(to_text(cells[0].first) + "/" + to_text(cells[0].second), "mid/m");
    EXPECT_EQ(to_text(cells[1].first) + "/" + to_text(cells[1].second), "mid/f");
    EXPECT_EQ(to_text(cells[5].first) + "/" + to_text(cells[5].second), "low/f");
    // Type II sums of squares do not depend on the coding.
    const DataTable& terms = *r.anova_table;
    // Only cells holding a number are compared; texts and NaN are passed over. The tolerance is
    // 1e-8 up to a magnitude of 1 and grows with it above: for 2500 it is 2.5e-5.
    for (size_t row = 0; row < terms.row_count(); ++row)
      for (size_t c = 0; c < terms.column_count(); ++c)
        if (const auto* x = std::get_if<double>(&terms.rows[row][c]); x && !std::isnan(*x))
          EXPECT_NEAR(*x, to_number(natural.anova_table->rows[row][c]), 1e-8 * std::max(1.0, std::abs(*x)));
    ASSERT_TRUE(r.pairwise_tables && !r.pairwise_tables->empty());
    // The first table belongs to the first factor, and its pairs follow the chosen order just as
    // in the ANCOVA.
    const auto& [name, grades] = r.pairwise_tables->front();
    EXPECT_EQ(name, "grade");
    EXPECT_EQ(column_texts(grades, "Group1"), (std::vector<std::string>{"mid", "mid", "high"}));
  }
  {
    SCOPED_TRACE("Kaplan-Meier");
    Column event(ValueKind::Boolean);
    // One event flag for each row, true where the text is "yes", so that the flags line up with
    // the scores used as times.
    for (size_t i = 0; i < d.passed.size(); ++i) event.append_bool(d.passed.text(i) == "yes");
    const auto r = kaplan_meier_analysis(d.score, event, d.grade_ordered);
    const auto natural = kaplan_meier_analysis(d.score, event, d.grade);
    ASSERT_TRUE(r.success && r.fitted_curves) << r.result_text;
    std::vector<std::string> labels;
    for (const auto& curve : *r.fitted_curves) labels.push_back(curve.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"mid", "high", "low", "KM_estimate"}));  // the groups, then all rows
    // The comparison of the groups does not depend on the order in which their curves are listed.
    EXPECT_NEAR(*r.p_value, *natural.p_value, 1e-12);
  }
}

}  // namespace
}  // namespace morvane
