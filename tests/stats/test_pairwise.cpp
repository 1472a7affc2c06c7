/*
 * Checks the p-value adjustments, Tukey's HSD and the pairwise comparison tables against JSON
 * references. Most tests turn a reference entry into a table with data_table, run
 * run_pairwise_comparisons with one method, and compare the columns, the row order, the labels and
 * the numbers with that entry. Null in the JSON stands for a missing label or outcome in the data
 * and for an undefined number in the results. Adjustment and Tukey's HSD are also called directly,
 * where the table's rounding or a reference's size would get in the way. The last test covers
 * input that cannot be compared, which must give a one-row table instead of an exception.
 */
#include "stats/statistical_functions/pairwise_comparisons.h"

#include <cmath>
#include <cstdio>

#include <gtest/gtest.h>

#include <algorithm>

#include "reference_fixture.h"
#include "stats/statistical_functions/p_adjust.h"
#include "stats/statistical_functions/tukey.h"

namespace morvane {
namespace {

using nlohmann::json;

// A label that is neither null nor text is read as an integer. The type matters because table
// cells are compared as Values: the text "1" and the integer 1 are different labels.
Value label_value(const json& label) {
  if (label.is_null()) return Missing{};
  return label.is_string() ? Value(label.get<std::string>()) : Value(label.get<int64_t>());
}

// The data set as the table the factorial tests hand over: factor "diet", response "gain".
DataTable data_table(const json& entry) {
  DataTable t;
  t.columns = {"diet", "gain"};
  // Rows with a null group or outcome are kept as Missing cells instead of being left out, so the
  // comparisons have to cope with them. The row number serves as the row's index.
  for (size_t r = 0; r < entry["group"].size(); ++r) {
    const json& y = entry["outcome"][r];
    t.add_row(static_cast<int64_t>(r), {label_value(entry["group"][r]), y.is_null() ? Value(Missing{}) : Value(y.get<double>())});
  }
  return t;
}

// Demands a cell that holds a double, so a number stored as text or as an integer is reported even
// if its value would match.
double number_cell(const DataTable& t, size_t r, const std::string& column) {
  const Value& v = t.cell(r, column);
  EXPECT_TRUE(std::holds_alternative<double>(v)) << column << " holds " << to_text(v);
  return to_number(v);
}

// JSON has no NaN, so a null reference means that the result must be undefined.
void expect_near_or_nan(double actual, const json& expected, double tolerance) {
  if (expected.is_null()) EXPECT_TRUE(std::isnan(actual)) << actual;
  else EXPECT_NEAR(actual, expected.get<double>(), tolerance);
}

TEST(PAdjust, AgreesWithStatsmodelsMultipletests) {
  const auto ref = reference::load("kgroup_p_adjust.json");
  const auto p = ref["p"].get<std::vector<double>>();
  const std::vector<std::pair<std::string, PAdjustMethod>> methods{{"bonferroni", PAdjustMethod::Bonferroni},
                                                                   {"sidak", PAdjustMethod::Sidak},
                                                                   {"holm", PAdjustMethod::Holm},
                                                                   {"fdr_bh", PAdjustMethod::FdrBh}};
  // The names double as keys into the reference, one list of adjusted values for each method.
  for (const auto& [name, method] : methods) {
    SCOPED_TRACE(name);
    const auto adjusted = adjust_p_values(p, method);
    const auto expected = ref[name].get<std::vector<double>>();
    ASSERT_EQ(adjusted.size(), expected.size());
    for (size_t i = 0; i < p.size(); ++i) EXPECT_NEAR(adjusted[i], expected[i], 1e-15);
    // An undefined p-value stays undefined and leaves the others alone.
    const auto with_nan = adjust_p_values(std::vector<double>{0.01, NAN}, method);
    EXPECT_TRUE(std::isnan(with_nan[1]));
    EXPECT_FALSE(std::isnan(with_nan[0]));
  }
}

// A battery's millions of p-values are ordered another way (a radix sort on their bits): the
// adjustment must be that of R's p.adjust formula, with ties, zeros, a negative zero and
// undefined values among them.
TEST(PAdjust, LongListsAdjustAsRsFormula) {
  std::vector<double> p;
  // A fixed seed gives the same list on each run. The multiplication overflows on purpose, which
  // for unsigned integers is a defined wrap modulo 2^64.
  uint64_t seed = 99;
  for (int i = 0; i < 70000; ++i) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    // The shift keeps the upper 53 bits and the divisor is 2^53, so u lies in [0, 1) and is
    // represented exactly.
    const double u = static_cast<double>(seed >> 11) / 9007199254740992.0;
    // The cube pushes values towards zero, for example 0.1 to 0.001. The test for 97 comes first,
    // so an index divisible by both, such as 8633, gets 0.
    p.push_back(i % 97 == 0 ? 0.0 : i % 89 == 0 ? 0.25 : u * u * u);  // many small ones and ties
  }
  // -0.0 equals 0.0 but has its sign bit set, so an order taken from the raw bits could put it in
  // the wrong place.
  p[5] = -0.0;
  p[6] = NAN;
  // R: i <- lp:1; o <- order(p, decreasing = TRUE); pmin(1, cummin(n / i * p[o]))[order(o)]
  std::vector<size_t> o;
  for (size_t i = 0; i < p.size(); ++i)
    if (!std::isnan(p[i])) o.push_back(i);
  // The undefined values had to be left out beforehand: comparisons with NaN break the strict weak
  // ordering that the sort requires.
  std::stable_sort(o.begin(), o.end(), [&](size_t a, size_t b) { return p[a] > p[b]; });
  std::vector<double> expected(p.size(), NAN);
  double running = 1;
  for (size_t k = 0; k < o.size(); ++k) {
    // Goes from the largest p-value, whose rank is o.size(), down to rank 1. For 0.04, 0.03, 0.01
    // the products are 0.04, 0.045 and 0.03, and the running minimum turns them into 0.04, 0.04,
    // 0.03. Starting at 1 caps the results. The undefined value counts in p.size() but has no
    // rank, so the first factor is 70000 / 69999.
    running = std::min(running, static_cast<double>(p.size()) / static_cast<double>(o.size() - k) * p[o[k]]);
    expected[o[k]] = running;
  }
  const auto adjusted = adjust_p_values(p, PAdjustMethod::FdrBh);
  // ASSERT_NEAR ends the test at the first wrong value; an EXPECT could print a failure for each
  // of the 70000 entries.
  for (size_t i = 0; i < p.size(); ++i) {
    if (std::isnan(expected[i])) EXPECT_TRUE(std::isnan(adjusted[i])) << i;
    else ASSERT_NEAR(adjusted[i], expected[i], 1e-15 * std::max(1.0, expected[i])) << i;
  }
}

TEST(TukeyHsd, TableAgreesWithStatsmodelsPairwiseTukeyhsd) {
  const auto ref = reference::load("kgroup_tests.json");
  for (const auto& [name, entry] : ref.items()) {
    if (!entry.contains("tukey")) continue;
    SCOPED_TRACE(name);
    // Without a method argument the comparison is Tukey's; the last check of this file relies on
    // the same default.
    const DataTable t = run_pairwise_comparisons(data_table(entry), "diet", "gain");
    EXPECT_EQ(t.columns, (std::vector<std::string>{"Group1", "Group2", "Mean Diff.", "P-Value", "Lower CI", "Upper CI"}));
    ASSERT_EQ(t.row_count(), entry["tukey"].size());
    for (size_t r = 0; r < t.row_count(); ++r) {
      const json& want = entry["tukey"][r];
      EXPECT_EQ(t.cell(r, "Group1"), label_value(want["group1"]));
      EXPECT_EQ(t.cell(r, "Group2"), label_value(want["group2"]));
      // Rounded to 4 decimals: within half a unit of the unrounded reference.
      EXPECT_NEAR(number_cell(t, r, "Mean Diff."), want["meandiff"].get<double>(), 5e-5 + 1e-9);
      EXPECT_NEAR(number_cell(t, r, "P-Value"), want["p_adj"].get<double>(), 5e-5 + 1e-9);
      EXPECT_NEAR(number_cell(t, r, "Lower CI"), want["lower"].get<double>(), 5e-5 + 1e-9);
      EXPECT_NEAR(number_cell(t, r, "Upper CI"), want["upper"].get<double>(), 5e-5 + 1e-9);
    }
  }
}

TEST(TukeyHsd, UnroundedValuesAgreeClosely) {
  const auto ref = reference::load("kgroup_tests.json");
  const json& entry = ref["ties_unequal"];
  std::vector<std::vector<double>> groups(3);
  for (size_t r = 0; r < entry["group"].size(); ++r) {
    const json &g = entry["group"][r], &y = entry["outcome"][r];
    // Turns the label's first letter into an index, 'B' - 'A' = 1, which works only for labels
    // starting with A, B or C. Incomplete rows are dropped here, because tukey_hsd takes bare
    // numbers.
    if (!g.is_null() && !y.is_null()) groups[static_cast<size_t>(g.get<std::string>()[0] - 'A')].push_back(y.get<double>());
  }
  const auto comparisons = tukey_hsd(groups);
  ASSERT_EQ(comparisons.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(comparisons[i].mean_diff, entry["tukey"][i]["meandiff"].get<double>(), 1e-12);
    // P-values and interval limits depend on the studentized range distribution, which is
    // evaluated numerically, so their tolerances are wider than that of the plain mean difference.
    EXPECT_NEAR(comparisons[i].p_adjusted, entry["tukey"][i]["p_adj"].get<double>(), 1e-9);
    EXPECT_NEAR(comparisons[i].ci_low, entry["tukey"][i]["lower"].get<double>(), 1e-8);
    EXPECT_NEAR(comparisons[i].ci_high, entry["tukey"][i]["upper"].get<double>(), 1e-8);
  }
}

TEST(PairwiseComparisons, WelchMethodsAgreeWithScipyAndMultipletests) {
  const auto ref = reference::load("kgroup_tests.json");
  for (const auto& [name, entry] : ref.items()) {
    const json& welch = entry["welch_pairs"];
    for (const std::string method : {"holm", "sidak", "fdr_bh", "bonferroni"}) {
      SCOPED_TRACE(name + " " + method);
      const DataTable t = run_pairwise_comparisons(data_table(entry), "diet", "gain", method);
      EXPECT_EQ(t.columns,
                (std::vector<std::string>{"Group1", "Group2", "Mean Diff.", "Raw P-Value", "Adjusted P-Value"}));
      // The row count is fixed first, because the loop below indexes the reference lists by row.
      ASSERT_EQ(t.row_count(), welch["raw_p"].size());
      // Pairs in order of first appearance: (first, second), (first, third), ...
      EXPECT_EQ(t.cell(0, "Group1"), label_value(entry["first_labels"][0]));
      EXPECT_EQ(t.cell(0, "Group2"), label_value(entry["first_labels"][1]));
      for (size_t r = 0; r < t.row_count(); ++r) {
        EXPECT_NEAR(to_number(t.cell(r, "Mean Diff.")), welch["diff"][r].get<double>(), 1e-12);
        expect_near_or_nan(to_number(t.cell(r, "Raw P-Value")), welch["raw_p"][r], 1e-12);
        const double adjusted = to_number(t.cell(r, "Adjusted P-Value"));
        // Only for a pair whose own raw p-value is defined. With a raw value of 0.02 and a null
        // reference, the adjusted value must lie between 0.02 and 1, since an adjustment does not
        // lower a p-value. If the raw value is undefined too, the other branch expects NaN.
        if (welch[method][r].is_null() && !welch["raw_p"][r].is_null()) {
          // statsmodels' fdr_bh lets one undefined p-value undo every other; ours stay defined.
          EXPECT_GE(adjusted, welch["raw_p"][r].get<double>());
          EXPECT_LE(adjusted, 1.0);
        } else {
          expect_near_or_nan(adjusted, welch[method][r], 1e-12);
        }
      }
    }
  }
}

TEST(PairwiseComparisons, GamesHowellAgreesWithItsFormulaOnScipy) {
  const auto ref = reference::load("kgroup_tests.json");
  for (const auto& [name, entry] : ref.items()) {
    if (!entry.contains("games_howell")) continue;
    SCOPED_TRACE(name);
    const DataTable t = run_pairwise_comparisons(data_table(entry), "diet", "gain", "games-howell");
    EXPECT_EQ(t.columns, (std::vector<std::string>{"A", "B", "mean(A)", "mean(B)", "diff", "pval", "CI95%"}));
    ASSERT_EQ(t.row_count(), entry["games_howell"].size());
    for (size_t r = 0; r < t.row_count(); ++r) {
      const json& want = entry["games_howell"][r];
      EXPECT_EQ(t.cell(r, "A"), label_value(want["a"]));
      EXPECT_EQ(t.cell(r, "B"), label_value(want["b"]));
      EXPECT_NEAR(number_cell(t, r, "mean(A)"), want["mean_a"].get<double>(), 1e-12);
      EXPECT_NEAR(number_cell(t, r, "diff"), want["diff"].get<double>(), 1e-12);
      EXPECT_NEAR(number_cell(t, r, "pval"), want["p"].get<double>(), 1e-9);
      double low = 0, high = 0;
      const std::string ci = std::get<std::string>(t.cell(r, "CI95%"));
      // The interval is stored as text, so its limits are parsed back. A count of 2 means both
      // numbers were read; otherwise low and high would keep their zeros and the comparisons would
      // mislead.
      ASSERT_EQ(std::sscanf(ci.c_str(), "[%lf, %lf]", &low, &high), 2) << ci;
      EXPECT_NEAR(low, want["ci_low"].get<double>(), 5e-5 + 1e-9);
      EXPECT_NEAR(high, want["ci_high"].get<double>(), 5e-5 + 1e-9);
    }
  }
}

TEST(PairwiseComparisons, DunnListsBothOrdersOfEveryPairRowByRow) {
  const auto ref = reference::load("kgroup_tests.json");
  for (const auto& [name, entry] : ref.items()) {
    SCOPED_TRACE(name);
    const DataTable t = run_pairwise_comparisons(data_table(entry), "diet", "gain", "Dunn");
    EXPECT_EQ(t.columns, (std::vector<std::string>{"Group1", "Group2", "P-Value"}));
    const size_t k = entry["labels"].size();
    const double pairs = static_cast<double>(k * (k - 1) / 2);
    // Each pair appears in both orders: 3 groups give 3 pairs but 6 rows, (0,1), (0,2), (1,0),
    // (1,2), (2,0), (2,1). The loops below walk the same order, with r counting only the rows that
    // exist.
    ASSERT_EQ(t.row_count(), k * (k - 1));
    size_t r = 0;
    for (size_t i = 0; i < k; ++i)
      for (size_t j = 0; j < k; ++j) {
        if (i == j) continue;
        EXPECT_EQ(t.cell(r, "Group1"), label_value(entry["labels"][i]));
        EXPECT_EQ(t.cell(r, "Group2"), label_value(entry["labels"][j]));
        // The reference matrix is unadjusted, so Bonferroni's factor is applied here. It counts
        // each pair once: with 3 pairs 0.02 becomes 0.06, and 0.5 becomes 1.5 and is capped at 1.
        EXPECT_NEAR(to_number(t.cell(r, "P-Value")), std::min(1.0, pairs * entry["dunn_matrix"][i][j].get<double>()), 1e-12);
        ++r;
      }
  }
}

TEST(PairwiseComparisons, FailuresGivePlaceholderTables) {
  const auto ref = reference::load("kgroup_tests.json");
  const DataTable data = data_table(ref["single_value_group"]);
  DataTable one_group;
  one_group.columns = {"diet", "gain"};
  for (int r = 0; r < 3; ++r) one_group.add_row(int64_t{r}, {std::string("a"), 1.0 + r});
  DataTable single_values;
  single_values.columns = {"diet", "gain"};
  // Three groups with one value each leave 3 - 3 = 0 degrees of freedom for the error.
  for (int r = 0; r < 3; ++r) single_values.add_row(int64_t{r}, {int64_t{r}, 1.0 + r});

  // The cases point to the tables above instead of copying them, so those must outlive the list.
  // The field column is the expected name of the third column, "Result" or "Error" depending on
  // the kind of failure.
  struct Case {
    std::string name;
    const DataTable* table;
    std::string factor, method, column, message;
  };
  const std::vector<Case> cases{
      {"unknown method", &data, "diet", "Scheffe", "Result", "Unsupported method 'scheffe'."},
      {"games-howell with a group of one value", &data, "diet", "games-howell", "Result", "Failed."},
      {"dunn with one group", &one_group, "diet", "dunn", "Result", "Failed."},
      {"tukey with one group", &one_group, "diet", "tukey", "Error", "Pairwise comparisons need at least 2 groups."},
      {"tukey without degrees of freedom", &single_values, "diet", "tukey", "Error",
       "Tukey's HSD needs more values than groups."},
      {"no such column", &data, "nope", "holm", "Error", "The table has no column 'nope'."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DataTable t = run_pairwise_comparisons(*c.table, c.factor, "gain", c.method);
    EXPECT_EQ(t.columns, (std::vector<std::string>{"Group1", "Group2", c.column}));
    ASSERT_EQ(t.row_count(), 1u);
    // The message takes the place of the p-value and dashes stand for the groups, so a caller can
    // show the failure like any other table.
    EXPECT_EQ(t.rows[0], (std::vector<Value>{std::string("-"), std::string("-"), c.message}));
  }
  // The method name is compared in lower case.
  EXPECT_EQ(run_pairwise_comparisons(data, "diet", "gain", "TUKEY"), run_pairwise_comparisons(data, "diet", "gain"));
}

}  // namespace
}  // namespace morvane
