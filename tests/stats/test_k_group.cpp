/*
 * Tests the path from two columns to a finished k-group analysis: collecting values by label, the
 * bare ANOVA, Levene, Kruskal-Wallis and Welch statistics, and the two analyses that turn them
 * into texts and pairwise tables. Expected numbers come from JSON references, looked up by data
 * set name where two of them are combined. The texts are rebuilt from those numbers and compared
 * line by line, and the tables are compared within tolerances that follow their rounding. The
 * remaining tests use small inline data for undefined statistics and for failures that must be
 * returned rather than thrown.
 */
#include <cmath>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "reference_fixture.h"
#include "stats/statistical_functions/anova_analysis.h"
#include "stats/statistical_functions/k_groups.h"
#include "stats/statistical_functions/kruskal_wallis_analysis.h"
#include "text_lines.h"
#include "stats/statistical_functions/kruskal_wallis.h"
#include "stats/statistical_functions/levene.h"
#include "stats/statistical_functions/one_way_anova.h"

namespace morvane {
namespace {

// Sends the reference columns through collect_groups and sorted_groups, so the statistics tests
// below depend on those two as well.
Groups reference_groups(const nlohmann::json& entry) {
  return sorted_groups(collect_groups(reference::label_column(entry["group"]), reference::number_column(entry["outcome"])));
}

// The tolerance is relative above 1 and absolute below it: an expected 250 allows 2.5e-7, an
// expected 0.003 allows 1e-9. A NaN on either side fails.
void expect_relative(double actual, double expected, double tolerance = 1e-9) {
  EXPECT_NEAR(actual, expected, tolerance * std::max(1.0, std::abs(expected)));
}

TEST(KGroups, CollectsByLabelInOrderOfFirstAppearanceAndDropsMissingCells) {
  // Two of the six rows are incomplete: the third has a NaN outcome and the last, appended below,
  // has no group. One value of b and the value 6 must therefore vanish.
  Column grouping = Column::from_texts({"b", "a", "b", "c", "a"});
  grouping.append_missing();
  Column outcome = Column::from_doubles({1, 2, NAN, 4, 5, 6});
  const Groups groups = collect_groups(grouping, outcome);
  ASSERT_EQ(groups.size(), 3u);
  // Order of first appearance, not alphabetical; sorting is the separate step tested below.
  EXPECT_EQ(groups.labels, (std::vector<Value>{std::string("b"), std::string("a"), std::string("c")}));
  EXPECT_EQ(groups.values, (std::vector<std::vector<double>>{{1}, {2, 5}, {4}}));
  EXPECT_EQ(groups.total_count(), 4u);

  const Groups sorted = sorted_groups(groups);
  EXPECT_EQ(sorted.labels, (std::vector<Value>{std::string("a"), std::string("b"), std::string("c")}));
  // Sorting must move the values along with their labels: a was second and still owns 2 and 5.
  EXPECT_EQ(sorted.values[0], (std::vector<double>{2, 5}));
}

TEST(KGroups, PairsColumnsByRowLabelNotPosition) {
  // The second argument of append is the row label. Here the grouping has rows 10 to 12 and the
  // outcome only 11 and 12, so pairing by position would give 9 to row 10.
  Column grouping(ValueKind::Integer);
  grouping.append(int64_t{1}, 10);
  grouping.append(int64_t{2}, 11);
  grouping.append(int64_t{1}, 12);
  Column outcome(ValueKind::Float);
  outcome.append(9.0, 11);  // only rows 11 and 12 have an outcome
  outcome.append(7.0, 12);
  const Groups groups = collect_groups(grouping, outcome);
  ASSERT_EQ(groups.size(), 2u);
  // Group 1 stays first although its first row, 10, has no outcome: the order comes from the
  // grouping column, not from the rows that survive.
  EXPECT_EQ(groups.labels, (std::vector<Value>{int64_t{1}, int64_t{2}}));
  EXPECT_EQ(groups.values[0], std::vector<double>{7});
  EXPECT_EQ(groups.values[1], std::vector<double>{9});
}

// Checks the bare statistics against one data set after another, before the analysis tests below
// rely on them for their texts.
TEST(KGroupStatistics, AnovaLeveneAndKruskalAgreeWithReference) {
  const auto ref = reference::load("kgroup_tests.json");
  for (const auto& [name, entry] : ref.items()) {
    // Names the data set in a failure message, since the helpers would otherwise report only their
    // own line.
    SCOPED_TRACE(name);
    const Groups groups = reference_groups(entry);
    const OneWayAnova anova = one_way_anova(groups.values);
    expect_relative(anova.f, entry["anova"]["f"].get<double>());
    expect_relative(anova.p, entry["anova"]["p"].get<double>());
    const LeveneTest levene = levene_brown_forsythe(groups.values);
    expect_relative(levene.statistic, entry["levene"]["statistic"].get<double>());
    expect_relative(levene.p, entry["levene"]["p"].get<double>());
    const KruskalWallisTest kruskal = kruskal_wallis(groups.values);
    expect_relative(kruskal.h, entry["kruskal"]["h"].get<double>());
    expect_relative(kruskal.p, entry["kruskal"]["p"].get<double>());
  }
}

TEST(KGroupStatistics, UndefinedCasesGiveNaNNotNumbers) {
  // The empty group sits between two usable ones, so leaving it out silently would produce a
  // number and fail the test.
  const std::vector<std::vector<double>> with_empty{{1, 2}, {}, {3, 4}};
  EXPECT_TRUE(std::isnan(one_way_anova(with_empty).p));
  EXPECT_TRUE(std::isnan(kruskal_wallis(with_empty).p));
  // As many values as groups: no within-group degrees of freedom.
  EXPECT_TRUE(std::isnan(one_way_anova({{1}, {2}, {3}}).p));
  // Every value tied: no ranks to compare.
  EXPECT_TRUE(std::isnan(kruskal_wallis({{5, 5}, {5, 5, 5}}).p));
  // Constant groups with different means: F is infinite and p is 0.
  const OneWayAnova separated = one_way_anova({{1, 1}, {2, 2}});
  // The variation within the groups is 0 while their means differ, so F is a positive number over
  // zero. This is a defined limit, unlike the 0 / 0 cases around it.
  EXPECT_TRUE(std::isinf(separated.f));
  EXPECT_EQ(separated.p, 0);
  // In constant groups the distances from the median are all 0, so Levene's statistic is 0 / 0
  // although the ANOVA of the same data has a p-value.
  EXPECT_TRUE(std::isnan(levene_brown_forsythe({{1, 1}, {2, 2}}).p));
  // Welch's weights need every group's variance.
  EXPECT_TRUE(std::isnan(welch_anova({{1}, {2, 3}}).p));
  // The first group has variance 0, and a weight of n over variance would be infinite.
  EXPECT_TRUE(std::isnan(welch_anova({{1, 1}, {2, 3}}).f));
  // One group leaves 1 - 1 = 0 degrees of freedom between groups.
  EXPECT_TRUE(std::isnan(welch_anova({{1, 2}}).p));
}

using nlohmann::json;
using reference::expect_same_lines;
using reference::power_class;

// Labels in the references are either strings or whole numbers. Any other JSON type makes get
// throw and ends the test.
std::string label_text(const json& label) {
  return label.is_string() ? label.get<std::string>() : std::to_string(label.get<int64_t>());
}

// JSON has no NaN, so the references hold null for an undefined number, and the analysis prints it
// as "nan".
std::string fixed2(const json& x) { return x.is_null() ? "nan" : fmt::format("{:.2f}", x.get<double>()); }

std::string short_p(double p) { return p < 0.001 ? "p < 0.001" : fmt::format("p = {:.3f}", p); }

// Keeps the type of the label: the number 1 and the text "1" are different Values, so a table that
// turned labels into text would fail.
Value label_value(const json& label) {
  return label.is_string() ? Value(label.get<std::string>()) : Value(label.get<int64_t>());
}

// A cell of a pairwise table: a number near the reference, or "-" where the reference has none.
void expect_cell(const Value& cell, const json& expected, double tolerance) {
  // An undefined number must appear in the table as the text "-", not as NaN and not as an empty
  // cell.
  if (expected.is_null()) {
    EXPECT_EQ(cell, Value(std::string("-")));
    return;
  }
  // Stops before std::get, which would throw on a cell of another type and hide the content of the
  // cell.
  ASSERT_TRUE(std::holds_alternative<double>(cell)) << to_text(cell);
  EXPECT_NEAR(std::get<double>(cell), expected.get<double>(), tolerance);
}

// Rounded cells may differ from the unrounded reference by half a unit of the last place.
void expect_pairwise_rows(const DataTable& table, const json& rows, const std::string& difference_column,
                          double p_tolerance) {
  // Rows are matched by index, so the pairs must come in the order of the reference. The size
  // check keeps the loop inside the table.
  ASSERT_EQ(table.row_count(), rows.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE(r);
    const json& ref = rows[r];
    EXPECT_EQ(table.cell(r, "Group1"), label_value(ref["group1"]));
    EXPECT_EQ(table.cell(r, "Group2"), label_value(ref["group2"]));
    // The caller sets this tolerance, because one analysis rounds its p-values to 4 decimals and
    // the other does not round them.
    expect_cell(table.cell(r, "P-Value"), ref["p"], p_tolerance);
    // The difference is not rounded, so it must agree almost exactly.
    expect_cell(table.cell(r, difference_column), ref["diff"], 1e-12);
    // Errors and limits are rounded to 3 decimals, which allows half of 0.001; the added 1e-12
    // covers a value lying right on that edge.
    expect_cell(table.cell(r, "Std Err"), ref["std_err"], 5e-4 + 1e-12);
    expect_cell(table.cell(r, "Lower CI"), ref["ci_low"], 5e-4 + 1e-12);
    expect_cell(table.cell(r, "Upper CI"), ref["ci_high"], 5e-4 + 1e-12);
  }
}

// The statistic line and phrase of the report: the classic F, or Welch's F with its degrees of freedom.
std::pair<std::string, std::string> statistic_texts(const json* welch, double f) {
  // A null pointer selects the classic wording. Callers with Welch numbers pass the object that
  // holds df1 and df2.
  if (!welch) return {fmt::format("F-statistic: {:.2f}", f), fmt::format("an F-statistic of {:.2f}", f)};
  const double df1 = (*welch)["df1"].get<double>(), df2 = (*welch)["df2"].get<double>();
  // Welch's first degrees of freedom are a whole number, k - 1, while the second are usually
  // fractional and so get two decimals.
  return {fmt::format("Welch's F-statistic: {:.2f} (df = {:.0f}, {:.2f})", f, df1, df2),
          fmt::format("a Welch's F-statistic of {:.2f} (df = {:.0f} and {:.2f})", f, df1, df2)};
}

// Each data set takes one of two routes, classic ANOVA with Bonferroni pairs or Welch's F with
// Games-Howell pairs, and the reference's Levene p-value decides which one is expected.
TEST(AnovaAnalysis, TextsGroupStatisticsAndPairwiseTableAgreeWithReference) {
  const auto ref = reference::load("kgroup_tests.json");
  // Where Levene's test finds the variances unequal, R's oneway.test and Games-Howell.
  const auto welch_ref = reference::load("welch_anova_reference.json");
  for (const auto& [name, entry] : ref.items()) {
    SCOPED_TRACE(name);
    const KGroupResult result = anova_analysis(reference::label_column(entry["group"]), "diet",
                                               reference::number_column(entry["outcome"]), "weight gain");
    ASSERT_TRUE(result.success) << result.result_text;
    // The limit itself counts as equal variances: only p below 0.05 leads to Welch's test.
    const bool equal = entry["levene"]["p"].get<double>() >= 0.05;
    // Points into welch_ref, which lives for the whole test. at throws if a data set with unequal
    // variances has no Welch reference.
    const json* welch = equal ? nullptr : &welch_ref.at(name);
    // Two references describe the same data here. This comparison shows that they still belong
    // together before their numbers are mixed.
    if (welch) EXPECT_NEAR((*welch)["levene_p"].get<double>(), entry["levene"]["p"].get<double>(), 1e-12);
    // From here on f and p come from the chosen test, and so do the significance, the
    // interpretation line and the expected pairwise table.
    const json& test = welch ? (*welch)["welch"] : entry["anova"];
    const double f = test["f"].get<double>(), p = test["p"].get<double>();
    const auto [statistic_line, statistic_phrase] = statistic_texts(welch ? &test : nullptr, f);
    // The power figures come from the ANOVA entry on both routes, also when Welch's F is reported.
    const json& power = entry["anova_power"];
    const double achieved = power["power"].get<double>();

    std::vector<std::string> lines{"ANOVA Test Results:", statistic_line, reference::p_value_line(p),
                                   std::string("Equal Variances Assumed: ") + (equal ? "Yes" : "No")};
    // Present on the Welch route only, right after the line on equal variances.
    if (welch) lines.push_back("Welch's ANOVA is reported, as it does not assume equal variances.");
    lines.insert(lines.end(), {p < 0.05 ? "Interpretation: Significant" : "Interpretation: Not Significant",
                               "",
                               "Power Analysis:",
                               "Effect Size: " + reference::effect_text(power["effect_size"].get<double>()) + " (Cohen's f)",
                               fmt::format("Power: {:.2f} ({} power)", achieved, power_class(achieved))});
    // A required size is rounded up to whole subjects, so 47.2 becomes 48. Where the reference has
    // none, the default gives 0.
    const auto total = static_cast<long long>(std::ceil(power.value("required", 0.0)));
    const long long k = entry["k"].get<long long>();
    const std::string advice = reference::equal_groups_advice(p < 0.05, achieved, power["effect_size"].get<double>(),
                                                              total, entry["n"].get<double>(), k);
    // The advice can be empty, and then no line is expected, not even a blank one.
    if (!advice.empty()) lines.push_back(advice);
    lines.insert(lines.end(), {"", "Group Statistics:"});
    for (size_t g = 0; g < entry["groups"].size(); ++g) {
      const json& row = entry["groups"][g];
      lines.push_back(fmt::format("  - {}: N = {}, Mean = {}, Std = {}, CI = ({}, {})", label_text(entry["labels"][g]),
                                  row["n"].get<int>(), fixed2(row["mean"]), fixed2(row["sd"]), fixed2(row["ci_low"]),
                                  fixed2(row["ci_high"])));
    }
    std::string expected;
    for (const auto& line : lines) expected += line + "\n";
    // Compares line by line, so a failure points at the line that differs instead of printing two
    // long texts.
    expect_same_lines(result.result_text, expected);
    EXPECT_EQ(result.report_text,
              fmt::format("An ANOVA test was conducted to compare the means of weight gain across the categories of "
                          "diet.\nThe test yielded {}, with {}.\nVariances were determined to be {} based on Levene's "
                          "test{}\nThe power of the test was {:.2f}, indicating {} power.",
                          statistic_phrase, short_p(p), equal ? "equal" : "unequal",
                          welch ? ", so Welch's F, which does not assume equal variances, is reported." : ".",
                          achieved, power_class(achieved)));
    EXPECT_EQ(result.significant, p < 0.05);

    ASSERT_TRUE(result.group_statistics);
    ASSERT_EQ(result.group_statistics->size(), entry["groups"].size());
    for (size_t g = 0; g < entry["groups"].size(); ++g) {
      const auto& row = (*result.group_statistics)[g];
      const json& want = entry["groups"][g];
      EXPECT_EQ(row.group, label_value(entry["labels"][g]));
      EXPECT_EQ(row.n, want["n"].get<int64_t>());
      EXPECT_NEAR(row.mean, want["mean"].get<double>(), 1e-12);
      // A group with a single value has no standard deviation; the reference then holds null and
      // the result must hold NaN.
      if (want["sd"].is_null()) EXPECT_TRUE(std::isnan(row.sd));
      else EXPECT_NEAR(row.sd, want["sd"].get<double>(), 1e-12);
      // The limit depends on a quantile of the t distribution, which two libraries compute
      // slightly differently, so the tolerance is wider than for the mean.
      EXPECT_NEAR(row.ci_low, want["ci_low"].get<double>(), 1e-8);
    }

    if (p < 0.05) {
      // Both optionals are read below, so both must be set. Table and title come and go together.
      ASSERT_TRUE(result.pairwise_table && result.pairwise_title);
      EXPECT_EQ(*result.pairwise_title, welch ? "Pairwise Comparisons (Games-Howell test for unequal variances):"
                                              : "Pairwise Comparisons (Bonferroni correction for equal variances):");
      EXPECT_EQ(result.pairwise_table->columns, (std::vector<std::string>{"Group1", "Group2", "P-Value", "Mean Diff.",
                                                                          "Std Err", "Lower CI", "Upper CI"}));
      // P-values are rounded to 4 decimals in this table, so half of 0.0001 is allowed.
      expect_pairwise_rows(*result.pairwise_table, welch ? (*welch)["games_howell"] : entry["anova_pairs"]["bonferroni"],
                           "Mean Diff.", 5e-5 + 1e-12);
    } else {
      EXPECT_FALSE(result.pairwise_table);
      EXPECT_FALSE(result.pairwise_title);
    }
  }
}

TEST(AnovaAnalysis, UnequalVariancesGiveWelchsFAndGamesHowellAsROnewayTest) {
  const auto ref = reference::load("welch_anova_reference.json");
  for (const auto& [name, entry] : ref.items()) {
    SCOPED_TRACE(name);
    // First the bare welch_anova, then the full analysis on the same data. If only the second part
    // fails, the fault lies in the choice of test or in the text.
    const Groups groups = reference_groups(entry);
    const OneWayAnova welch = welch_anova(groups.values);
    expect_relative(welch.f, entry["welch"]["f"].get<double>());
    // For Welch's test df_within holds the adjusted second degrees of freedom, not n - k.
    expect_relative(welch.df_within, entry["welch"]["df2"].get<double>());
    expect_relative(welch.p, entry["welch"]["p"].get<double>());

    const KGroupResult result = anova_analysis(reference::label_column(entry["group"]), "g",
                                               reference::number_column(entry["outcome"]), "y");
    ASSERT_TRUE(result.success) << result.result_text;
    const auto lines = reference::split_lines(result.result_text);
    EXPECT_EQ(lines.at(1), statistic_texts(&entry["welch"], entry["welch"]["f"].get<double>()).first);
    EXPECT_EQ(lines.at(2), reference::p_value_line(entry["welch"]["p"].get<double>()));
    EXPECT_EQ(result.significant, entry["welch"]["p"].get<double>() < 0.05);
    // Demands a table for each data set of this reference, so a set added to it must have a
    // significant Welch test.
    ASSERT_TRUE(result.pairwise_table);
    expect_pairwise_rows(*result.pairwise_table, entry["games_howell"], "Mean Diff.", 5e-5 + 1e-12);
  }
}

// Epsilon squared as words, at 0.01, 0.06 and 0.14.
std::string epsilon_word(double e) { return e < 0.01 ? "negligible" : e < 0.06 ? "small" : e < 0.14 ? "medium" : "large"; }

// Follows the ANOVA text test, with two differences: the confidence intervals come from a
// bootstrap and can only be bounded, and the advice line is checked by its own helper.
TEST(KruskalWallisAnalysis, TextsAndDunnTableAgreeWithReference) {
  const auto ref = reference::load("kgroup_tests.json");
  const auto rank = reference::rank_references("kruskal_fixture");
  for (const auto& [name, entry] : ref.items()) {
    SCOPED_TRACE(name);
    const KGroupResult result = kruskal_wallis_analysis_with_pairwise(
        reference::label_column(entry["group"]), "diet", reference::number_column(entry["outcome"]), "weight gain");
    ASSERT_TRUE(result.success) << result.result_text;
    const double h = entry["kruskal"]["h"].get<double>(), p = entry["kruskal"]["p"].get<double>();
    // R's rank epsilon squared, the f of the same share of variance and the ANOVA's power
    // there with the observations counted at efficiency 3/pi (rank_effects.R).
    const json& power = rank.at(name);
    // Effect size and power are taken from the rank reference, while H, p and the Dunn pairs come
    // from the main one.
    const double achieved = power["power"].get<double>(), epsilon2 = power["epsilon2"].get<double>();
    const auto result_lines = reference::split_lines(result.result_text);
    // Line index 8 is read next, so at least nine lines must exist.
    ASSERT_GT(result_lines.size(), 8u);
    reference::expect_rank_advice_line(result_lines[8], p, achieved, epsilon2, 0.01);

    std::vector<std::string> lines{"Kruskal-Wallis H Test Results:",
                                   fmt::format("H-statistic: {:.2f}", h),
                                   reference::p_value_line(p),
                                   p < 0.05 ? "Interpretation: Significant" : "Interpretation: Not Significant",
                                   "",
                                   "Power Analysis (one-way ANOVA at f = " +
                                       reference::effect_text(power["f"].get<double>()) +
                                       ", asymptotic relative efficiency 3/π):",
                                   "Effect Size: " + reference::effect_text(epsilon2) + " (rank epsilon squared, " +
                                       epsilon_word(epsilon2) + ")",
                                   fmt::format("Power: {:.2f} ({} power)", achieved, power_class(achieved)),
                                   result_lines[8],
                                   "",
                                   "Group Statistics:"};
    const auto actual = reference::split_lines(result.result_text);
    // The text ends with a newline, so splitting it yields one empty line at the end, which
    // accounts for the + 1.
    ASSERT_EQ(actual.size(), lines.size() + entry["groups"].size() + 1);
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(actual[i], lines[i]) << "line " << i + 1;
    // Group lines: everything up to the bootstrap interval, which varies from run to run,
    // then an interval around the median.
    for (size_t g = 0; g < entry["groups"].size(); ++g) {
      const json& row = entry["groups"][g];
      const std::string head = fmt::format("  - {}: N = {}, Median = {}, IQR = {}, CI = (", label_text(entry["labels"][g]),
                                           row["n"].get<int>(), fixed2(row["median"]), fixed2(row["iqr"]));
      const std::string& line = actual[lines.size() + g];
      // The fixed part must match exactly, and it must do so before sscanf reads from the position
      // right behind it.
      ASSERT_EQ(line.substr(0, head.size()), head);
      double low = 0, high = 0;
      // Two numbers must be read. An interval printed as "nan" may still parse, but it would fail
      // the comparisons that follow.
      ASSERT_EQ(std::sscanf(line.c_str() + head.size(), "%lf, %lf)", &low, &high), 2) << line;
      // The limits are printed with two decimals, so rounding can carry one past the median by up
      // to 0.005. The same margin applies at the upper end.
      EXPECT_LE(low, row["median"].get<double>() + 0.005);
      EXPECT_GE(high, row["median"].get<double>() - 0.005);
    }
    EXPECT_EQ(actual.back(), "");
    EXPECT_EQ(result.report_text,
              fmt::format("A Kruskal-Wallis H Test was conducted to compare the distributions of weight gain across the "
                          "categories of diet.\nThe test yielded an H-statistic of {:.2f}, with {}.\nThe rank epsilon "
                          "squared was {} ({}).\nThe power of the test was {:.2f}, indicating {} power.",
                          h, short_p(p), reference::effect_text(epsilon2), epsilon_word(epsilon2), achieved,
                          power_class(achieved)));
    // This analysis gives its group figures only in the text, unlike anova_analysis, which also
    // fills group_statistics.
    EXPECT_FALSE(result.group_statistics);
    if (p < 0.05) {
      ASSERT_TRUE(result.pairwise_table);
      EXPECT_EQ(result.pairwise_title, "Pairwise Comparisons (Dunn's test with Bonferroni correction):");
      // The difference column is named "Median Diff" here, without a full stop. P-values are not
      // rounded in this table, hence the narrow tolerance.
      expect_pairwise_rows(*result.pairwise_table, entry["dunn_pairs"], "Median Diff", 1e-12);
    } else {
      EXPECT_FALSE(result.pairwise_table);
      EXPECT_FALSE(result.pairwise_title);
    }
  }
}

TEST(KGroupAnalyses, ASignificantPairHasAnIntervalThatLeavesOutZero) {
  // Two groups 2.5 pooled standard errors apart: p < 0.05 in both tests, so the interval of the
  // difference, from the standard error of that difference, must not hold 0.
  const auto entry = reference::load("kgroup_tests.json")["shifted_pair"];
  // Both analyses receive the same two columns, so a difference between their tables can only come
  // from the analyses.
  const Column group = reference::label_column(entry["group"]), outcome = reference::number_column(entry["outcome"]);
  for (const KGroupResult& result : {anova_analysis(group, "arm", outcome, "score"),
                                     kruskal_wallis_analysis_with_pairwise(group, "arm", outcome, "score")}) {
    ASSERT_TRUE(result.pairwise_table) << result.result_text;
    const DataTable& table = *result.pairwise_table;
    // Two groups form a single pair, so row 0 is the whole table.
    ASSERT_EQ(table.row_count(), 1u);
    EXPECT_LT(std::get<double>(table.cell(0, "P-Value")), 0.05);
    // One reference error serves both analyses, since with two groups each must use the standard
    // error of the same difference.
    EXPECT_NEAR(std::get<double>(table.cell(0, "Std Err")), entry["dunn_pairs"][0]["std_err"].get<double>(), 5e-4);
    // The difference is negative in this data, so an interval without 0 must end below it;
    // checking the upper limit is enough.
    EXPECT_LT(std::get<double>(table.cell(0, "Upper CI")), 0.0);
  }
}

TEST(KGroupAnalyses, ReturnedFailures) {
  // The reason is the complete result_text, and both analyses must give the same one.
  struct Case {
    std::string name;
    Column grouping, outcome;
    std::string reason;
  };
  const std::string no_p = "No p-value. Analysis could not be performed.";
  // The cases reach different checks. In the fourth, group c keeps its label but has no values, so
  // it still counts as a group and makes the statistic undefined. In the fifth, there is no
  // variation to compare, and in the last the outcome is rejected by type although its groups are
  // fine.
  const std::vector<Case> cases{
      {"one group", Column::from_texts({"a", "a", "a"}), Column::from_doubles({1, 2, 3}), "Need at least 2 groups."},
      {"no grouping value", Column::from_doubles({NAN, NAN}), Column::from_doubles({1, 2}), "Need at least 2 groups."},
      {"single values only", Column::from_texts({"a", "b", "c"}), Column::from_doubles({1, 2, 3}),
       "At least one group has insufficient sample size."},
      {"a group without outcome values", Column::from_texts({"a", "a", "b", "b", "c"}),
       Column::from_doubles({1, 2, 3, 4, NAN}), no_p},
      {"every outcome value equal", Column::from_texts({"a", "a", "b", "b"}), Column::from_doubles({5, 5, 5, 5}), no_p},
      {"a text outcome", Column::from_texts({"a", "a", "b", "b"}), Column::from_texts({"Fiat", "Opel", "Seat", "VW"}),
       "y must be a numeric variable."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both functions return their failures, the text outcome included, so no handler is needed
    // here.
    for (const KGroupResult& r : {anova_analysis(c.grouping, "g", c.outcome, "y"),
                                  kruskal_wallis_analysis_with_pairwise(c.grouping, "g", c.outcome, "y")}) {
      EXPECT_FALSE(r.success);
      EXPECT_EQ(r.result_text, c.reason);
      EXPECT_TRUE(r.report_text.empty());
      // All optional parts must be empty, so that a caller cannot show leftovers of an analysis
      // that failed. An empty significant is not the same as false.
      EXPECT_FALSE(r.significant || r.group_statistics || r.pairwise_table || r.pairwise_title);
    }
  }
}

TEST(AnovaAnalysis, EffectSizeDoesNotGrowWithTheSampleSize) {
  // The same group means and spreads, ten times the rows: Cohen's f stays put.
  std::vector<std::string> labels;
  std::vector<double> values;
  // The nine rows are appended ten times, so the first nine entries are one full copy, and the
  // small sample below is cut from them.
  for (int copy = 0; copy < 10; ++copy)
    for (const auto& [label, value] : std::vector<std::pair<std::string, double>>{
             {"a", 1}, {"a", 2}, {"a", 3}, {"b", 2}, {"b", 3}, {"b", 4}, {"c", 2}, {"c", 4}, {"c", 6}}) {
      labels.push_back(label);
      values.push_back(value);
    }
  // The iterator pairs build temporary vectors of nine labels and nine values, which keeps both
  // samples on the same source data.
  const KGroupResult small = anova_analysis(Column::from_texts({labels.begin(), labels.begin() + 9}), "g",
                                            Column::from_doubles({values.begin(), values.begin() + 9}), "y");
  const KGroupResult large = anova_analysis(Column::from_texts(labels), "g", Column::from_doubles(values), "y");
  // SS between 6, SS within 12: f = sqrt(6 / 12) = 0.71 for both.
  EXPECT_NE(small.result_text.find("Effect Size: 0.71 (Cohen's f)\n"), std::string::npos) << small.result_text;
  // Ten copies multiply both sums of squares by ten, so 60 / 120 gives the same ratio. A measure
  // built from F would grow here, because F also depends on the number of rows.
  EXPECT_NE(large.result_text.find("Effect Size: 0.71 (Cohen's f)\n"), std::string::npos) << large.result_text;
}

}  // namespace
}  // namespace morvane
