/*
 * Checks contingency tables and the chi-squared analysis built on them against stored reference
 * values, from the raw counts up to the wording of the texts. Paired columns pass through
 * contingency_table and table_counts into chi_squared_independence, and the same kind of columns
 * go whole into chi_squared_analysis, whose texts are compared with ones rebuilt here.
 * Approximation rebuilds the part about small expected counts and picks the p-value that settles
 * the verdict, so the text, the report and the significance flag are all held to one rule.
 * Hand-made tables cover the power calculation, empty rows and columns, returned failures, missing
 * cells and rows paired by label.
 */
#include <cmath>
#include <numeric>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "reference_fixture.h"
#include "stats/statistical_functions/chi_squared_analysis.h"
#include "stats/statistical_functions/contingency.h"
#include "stats/statistical_functions/fisher_exact.h"
#include "text_lines.h"

namespace morvane {
namespace {

TEST(ContingencyTable, CountsPairedRowsInAscendingOrderAndSkipsMissing) {
  // The second list marks missing cells, so the fifth pair (2, y) must not count. The four pairs
  // left are (2, y), (1, x), (2, x) and (1, x), which gives row 1 = {2, 0} and row 2 = {1, 1};
  // with the fifth pair row 2 would be {1, 2}.
  Column first = Column::from_ints({2, 1, 2, 1, 2}, {0, 0, 0, 0, 1});
  Column second = Column::from_texts({"y", "x", "x", "x", "y"});
  const DataTable table = contingency_table(first, second);
  EXPECT_EQ(table.columns, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(table.index, (std::vector<Value>{int64_t{1}, int64_t{2}}));
  EXPECT_EQ(table.rows, (std::vector<std::vector<Value>>{{int64_t{2}, int64_t{0}}, {int64_t{1}, int64_t{1}}}));
  // NaN counts as missing even without a mask. Its only pair is dropped, and the result is a table
  // without rows, not an error.
  EXPECT_EQ(contingency_table(Column::from_doubles({NAN}), Column::from_doubles({1})).row_count(), 0u);
}

TEST(ChiSquaredIndependence, AgreesWithReferenceIncludingYatesForTwoByTwo) {
  const auto ref = reference::load("kgroup_contingency.json");
  for (const auto& [name, entry] : ref.items()) {
    SCOPED_TRACE(name);
    const DataTable table =
        contingency_table(reference::label_column(entry["first"]), reference::label_column(entry["second"]));
    const auto counts = table_counts(table);
    EXPECT_EQ(counts, entry["counts"].get<std::vector<std::vector<double>>>());
    // Reference entries without a statistic stand for tables that cannot be tested. The function
    // must then return df 0 and a NaN p instead of throwing.
    if (!entry.contains("statistic")) {
      EXPECT_EQ(chi_squared_independence(counts).df, 0);
      EXPECT_TRUE(std::isnan(chi_squared_independence(counts).p));
      continue;
    }
    const auto test = chi_squared_independence(counts);
    EXPECT_EQ(test.df, entry["df"].get<int>());
    EXPECT_NEAR(test.statistic, entry["statistic"].get<double>(), 1e-10);
    // The uncorrected statistic is checked on its own because the effect size, and with it the
    // power, is derived from it even where the shown statistic carries the Yates correction.
    EXPECT_NEAR(test.uncorrected, entry["uncorrected"].get<double>(), 1e-10);
    EXPECT_NEAR(test.p, entry["p"].get<double>(), 1e-12);
  }
}

using nlohmann::json;

std::string short_p(double p) { return p < 0.001 ? "p < 0.001" : fmt::format("p = {:.3f}", p); }

// R's expected counts and Fisher's p of a table: whether the approximation is unreliable, and
// the p that then decides.
struct Approximation {
  // Held by reference, not copied, so the JSON entry has to outlive this object. The tests bind it
  // to documents kept in local variables.
  const json& r;
  bool unreliable() const {
    // The second condition is "more than 20% of the cells" in whole numbers, which avoids rounding
    // at the limit. One of 4 cells gives 5 > 4 and is unreliable; one of 5 gives 5 > 5 and is not.
    // A smallest count below 1 is enough alone.
    return r["smallest"].get<double>() < 1 || 5 * r["below_5"].get<int>() > r["cells"].get<int>();
  }
  // A Fisher p in the reference is not enough: the exact test takes over only where the
  // approximation is also unreliable. Otherwise the chi-squared p decides, even if a Fisher p is
  // stored.
  bool exact() const { return unreliable() && r.contains("fisher_p"); }
  double deciding_p() const { return (exact() ? r["fisher_p"] : r["p"]).get<double>(); }

  std::string lines() const {
    // Yields one line for a reliable table, two with the warning, three when Fisher's test is
    // added. Each ends with a break, so the block can be placed straight before the interpretation
    // line.
    std::string out = fmt::format("Expected Counts Below 5: {} of {} (smallest: {:.2f})\n", r["below_5"].get<int>(),
                                  r["cells"].get<int>(), r["smallest"].get<double>());
    // When both conditions hold, the count below 1 is the reason given. A table with a smallest
    // count of 0.39 and 7 of 18 counts below 5 therefore gets the first wording.
    if (unreliable())
      out += std::string("Warning: the chi-squared approximation is unreliable, as ") +
             (r["smallest"].get<double>() < 1 ? "an expected count is below 1"
                                               : "more than 20% of the expected counts are below 5") +
             ".\n";
    if (exact()) out += "Fisher's Exact Test " + reference::p_value_line(r["fisher_p"].get<double>()) + "\n";
    return out;
  }
  // Follows the power line where the power is as unreliable as the approximation.
  bool power_unreliable() const { return unreliable() && !exact(); }
  std::string power_caveat() const {
    return power_unreliable() ? "This power rests on the same chi-squared approximation and is unreliable too.\n" : "";
  }
  // The report's counterpart of lines(). It has no closing break; the caller adds it.
  std::string sentence() const {
    std::string out = fmt::format("{} of {} expected counts were below 5 (smallest: {:.2f}).", r["below_5"].get<int>(),
                                  r["cells"].get<int>(), r["smallest"].get<double>());
    if (!unreliable()) return out;
    out += " The chi-squared approximation is therefore unreliable";
    return out + (exact() ? "; Fisher's exact test gave " + short_p(r["fisher_p"].get<double>()) + ", which decides the result."
                          : ", and the result should be read with caution.");
  }
};

TEST(ChiSquaredAnalysis, TextsAndTableAgreeWithReference) {
  const auto ref = reference::load("kgroup_contingency.json");
  const auto expected_counts = reference::load("chisq_expected_reference.json")["kgroup"];
  for (const auto& [name, entry] : ref.items()) {
    if (!entry.contains("statistic")) continue;
    SCOPED_TRACE(name);
    const Approximation approximation{expected_counts.at(name)};
    // Two reference files are combined in this test. Agreement of their statistics shows that both
    // entries describe the same table before values from either are used.
    EXPECT_NEAR(approximation.r["statistic"].get<double>(), entry["statistic"].get<double>(), 1e-10);
    if (approximation.r.contains("fisher_p")) {
      // The exact p is checked directly first, so a wrong value shows up here and not only as a
      // differing text. Four cells are read, row by row, so an entry with a Fisher p must hold a 2
      // x 2 table.
      const auto c = entry["counts"].get<std::vector<std::vector<double>>>();
      EXPECT_NEAR(fisher_exact_p(c[0][0], c[0][1], c[1][0], c[1][1]), approximation.r["fisher_p"].get<double>(), 1e-12);
    }
    const ChiSquaredResult result = chi_squared_analysis(reference::label_column(entry["first"]), "smoker",
                                                         reference::label_column(entry["second"]), "sex");
    ASSERT_TRUE(result.success) << result.result_text;
    const double statistic = entry["statistic"].get<double>(), p = entry["p"].get<double>();
    const int df = entry["df"].get<int>();
    const double power = entry["power"]["power"].get<double>();
    // Interpretation, advice and the significance flag follow this p. The "P-value" line and the p
    // in the report remain the chi-squared one, so the printed p and the verdict can fall on
    // different sides of 0.05.
    const double deciding = approximation.deciding_p();
    std::string expected = fmt::format(
        "Chi-squared Test Results:\nChi-squared Statistic: {:.2f}\nDegrees of Freedom: {}\nP-value: {:.10f}\n{}"
        "Interpretation: {}\n\nPower Analysis:\nPower: {:.2f} ({} power)\n{}",
        statistic, df, p, approximation.lines(), deciding < 0.05 ? "Significant" : "Not Significant", power,
        reference::power_class(power), approximation.power_caveat());
    // The advice line, or an empty line where it would stand.
    const double n = entry["n"].get<double>(), w = std::sqrt(entry["uncorrected"].get<double>() / n);
    // The required total is rounded up, as a fraction of an observation cannot be collected. It is
    // 0 where the reference has none.
    const auto total = static_cast<long long>(std::ceil(entry["power"].value("required", 0.0)));
    expected += reference::advice_line(deciding < 0.05, power, w, total, n) + "\n";
    reference::expect_same_lines(result.result_text, expected);
    EXPECT_EQ(result.report_text,
              fmt::format("A chi-squared test was conducted to evaluate the association between smoker and sex.\nThe "
                          "test yielded a chi-squared statistic of {:.2f} (df={}), with {}.\n{}\nThe power of the test "
                          "was {:.2f}, indicating {} power.\n",
                          statistic, df, short_p(p), approximation.sentence(), power, reference::power_class(power)));
    EXPECT_EQ(result.significant, deciding < 0.05);
    ASSERT_TRUE(result.contingency_table);
    EXPECT_EQ(table_counts(*result.contingency_table), entry["counts"].get<std::vector<std::vector<double>>>());
    EXPECT_EQ(result.contingency_table->columns, entry["columns"].get<std::vector<std::string>>());
  }
}

TEST(ChiSquaredAnalysis, PowerUsesOneDegreeOfFreedomWhateverTheTableSize) {
  // A 2 x 2 and a 3 x 4 table with N = 48 and w = 0.5 each (uncorrected chi-squared 12; for the
  // 3 x 4 table scipy.stats.chi2_contingency gives 12.0 on 6 degrees of freedom): the power
  // lines agree although the degrees of freedom do not.
  const auto column_pair = [](const std::vector<std::vector<int>>& counts) {
    // Expands a table of counts into one row per observation: a count of 18 in cell (0, 0) appends
    // the pair (0, 0) 18 times. A zero cell adds nothing, so a category exists only if another
    // cell of its row or column is filled.
    Column a(ValueKind::Integer), b(ValueKind::Integer);
    for (size_t i = 0; i < counts.size(); ++i)
      for (size_t j = 0; j < counts[i].size(); ++j)
        for (int c = 0; c < counts[i][j]; ++c) {
          a.append_int(static_cast<int64_t>(i));
          b.append_int(static_cast<int64_t>(j));
        }
    return std::pair{a, b};
  };
  const auto [a2, b2] = column_pair({{18, 6}, {6, 18}});
  // Each row sums to 16 and each column to 12, so every expected count is 4. The squared
  // deviations sum to 48, and 48 / 4 = 12, the same uncorrected value as in the 2 x 2 table, where
  // all expected counts are 12.
  const auto [a3, b3] = column_pair({{0, 3, 6, 7}, {5, 5, 3, 3}, {7, 4, 3, 2}});
  const auto power_line = [](const ChiSquaredResult& r) {
    const auto lines = reference::split_lines(r.result_text);
    return *std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("Power: "); });
  };
  const auto small = chi_squared_analysis(a2, "a", b2, "b");
  const auto large = chi_squared_analysis(a3, "a", b3, "b");
  ASSERT_TRUE(small.success && large.success);
  // The closing line break is part of the search text; without it "1" would also match 10 or 12.
  EXPECT_NE(small.result_text.find("Degrees of Freedom: 1\n"), std::string::npos);
  EXPECT_NE(large.result_text.find("Degrees of Freedom: 6\n"), std::string::npos);
  EXPECT_NE(large.result_text.find("Chi-squared Statistic: 12.00\n"), std::string::npos);
  // Only this one line is compared, since the statistic, the degrees of freedom and the notes on
  // expected counts may differ between the two tables.
  EXPECT_EQ(power_line(small), power_line(large));
  // The Yates-corrected statistic is shown, the power comes from the uncorrected one:
  // scipy.stats.chi2_contingency([[18, 6], [6, 18]]) = 10.083333 with the correction.
  EXPECT_NE(small.result_text.find("Chi-squared Statistic: 10.08\n"), std::string::npos) << small.result_text;
  // statsmodels GofChisquarePower().power(0.5, 48, 0.05, n_bins=2) = 0.9337
  EXPECT_EQ(power_line(small), "Power: 0.93 (strong power)");
}

TEST(ChiSquaredAnalysis, SmallExpectedCountsAreCountedAndFisherDecidesSmallTwoByTwoTables) {
  // Mroz's children 6-18 by husband's college: 7 of 18 expected counts below 5, the smallest
  // 0.39; small 2 x 2 tables where Fisher's exact p decides; tables R's chisq.test trusts.
  const auto ref = reference::load("chisq_expected_reference.json")["published"];
  for (const auto& [name, entry] : ref.items()) {
    SCOPED_TRACE(name);
    const Approximation approximation{entry};
    const ChiSquaredResult result = chi_squared_analysis(Column::from_texts(entry["first"].get<std::vector<std::string>>()),
                                                         "first", Column::from_texts(entry["second"].get<std::vector<std::string>>()),
                                                         "second");
    ASSERT_TRUE(result.success) << result.result_text;
    const auto lines = reference::split_lines(result.result_text);
    EXPECT_EQ(lines.at(1), fmt::format("Chi-squared Statistic: {:.2f}", entry["statistic"].get<double>()));
    EXPECT_EQ(lines.at(3), reference::p_value_line(entry["p"].get<double>()));
    const auto expected = reference::split_lines(approximation.lines());
    for (size_t i = 0; i + 1 < expected.size(); ++i) EXPECT_EQ(lines.at(4 + i), expected[i]);
    // The empty last piece is counted in the size, hence 3 and not 4: one approximation line gives
    // size 2, and the interpretation stands at index 5.
    EXPECT_EQ(lines.at(3 + expected.size()),
              approximation.deciding_p() < 0.05 ? "Interpretation: Significant" : "Interpretation: Not Significant");
    EXPECT_EQ(reference::split_lines(result.report_text).at(2), approximation.sentence());
    EXPECT_EQ(result.significant, approximation.deciding_p() < 0.05);
    // The power line stays; where no exact test decides, the next line says it is unreliable.
    const auto power = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("Power: "); });
    ASSERT_NE(power, lines.end());
    ASSERT_NE(power + 1, lines.end());
    // Compares two truth values, so the test fails both when the caveat is missing and when it
    // appears where it does not belong.
    EXPECT_EQ(*(power + 1) == "This power rests on the same chi-squared approximation and is unreliable too.",
              approximation.power_unreliable())
        << *(power + 1);
  }
}

TEST(ChiSquaredIndependence, AnEmptyRowOrColumnIsNamed) {
  // Returns the error text, or "no error" if nothing was thrown, so a missing exception shows up
  // as a plain text difference.
  const auto message = [](const std::vector<std::vector<double>>& counts) {
    try {
      chi_squared_independence(counts);
    } catch (const std::invalid_argument& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  // Positions in the message count from 1: the empty row has index 1 and is reported as row 2.
  EXPECT_EQ(message({{1, 2}, {0, 0}, {3, 1}}), "row 2 of the table has no counts");
  EXPECT_EQ(message({{1, 0, 2}, {3, 0, 1}}), "column 2 of the table has no counts");
}

TEST(ChiSquaredAnalysis, ReturnedFailures) {
  const std::string no_p = "No p-value. Analysis could not be performed.";
  struct Case {
    std::string name;
    Column first, second;
    std::string reason;
  };
  // Two identifier columns: every row its own category on both sides, 1001 × 1001 cells.
  std::vector<int64_t> ids(1001);
  // Distinct values 0 to 1000 make 1001 categories a side, or 1,002,001 cells, just over the limit
  // of 1,000,000.
  std::iota(ids.begin(), ids.end(), 0);
  // These failures come back as a result with a reason, not as exceptions. In the last case each
  // row has one missing side, so no pair is left although both columns hold a number.
  const std::vector<Case> cases{
      {"identifiers", Column::from_ints(ids), Column::from_ints(ids),
       "The contingency table of a (1001 values) and b (1001 values) would have more than 1,000,000 cells; a "
       "chi-squared test needs variables with fewer categories."},
      {"single category", Column::from_texts({"same", "same", "same", "same"}), Column::from_texts({"a", "b", "a", "b"}),
       no_p},
      {"single category on the second side", Column::from_texts({"a", "b", "a"}), Column::from_ints({1, 1, 1}), no_p},
      {"no complete rows", Column::from_doubles({NAN, 1}), Column::from_doubles({2, NAN}),
       "Contingency table could not be calculated"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ChiSquaredResult r = chi_squared_analysis(c.first, "a", c.second, "b");
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.result_text, c.reason);
    EXPECT_FALSE(r.significant || r.contingency_table);
  }
}

}  // namespace
}  // namespace morvane

namespace morvane {
namespace {

// Many categories, codes over a huge range, categories seen only beside a missing cell, and
// 300 thin text categories, against plain counting and scipy.stats.chi2_contingency.
TEST(ContingencyTable, ManyCategoriesAgreeWithReference) {
  const auto ref = reference::load("contingency_many.json");
  for (const auto& [name, entry] : ref.items()) {
    SCOPED_TRACE(name);
    const DataTable table =
        contingency_table(reference::label_column(entry["first"]), reference::label_column(entry["second"]));
    EXPECT_EQ(table.columns, entry["columns"].get<std::vector<std::string>>());
    // The loop below indexes the reference rows by table position, so a differing size has to end
    // the test here.
    ASSERT_EQ(table.index.size(), entry["rows"].size());
    for (size_t r = 0; r < table.index.size(); ++r) {
      const auto& label = entry["rows"][r];
      // Row labels may be stored as strings or numbers. dump() would put quotes around a string,
      // so only the other kinds go through it.
      EXPECT_EQ(to_text(table.index[r]), label.is_string() ? label.get<std::string>() : label.dump()) << r;
    }
    const auto counts = table_counts(table);
    EXPECT_EQ(counts, entry["counts"].get<std::vector<std::vector<double>>>());
    const auto test = chi_squared_independence(counts);
    EXPECT_EQ(test.df, entry["df"].get<int>());
    // The tolerance is relative, since statistics of large tables can be large themselves: a value
    // of 2000 may differ by 2e-6.
    EXPECT_NEAR(test.statistic, entry["statistic"].get<double>(), 1e-9 * entry["statistic"].get<double>());
    EXPECT_NEAR(test.p, entry["p"].get<double>(), 1e-10);
  }
}

// Floating-point and boolean categories; labels pair by row label when the columns were cut.
TEST(ContingencyTable, FloatCategoriesAndCutColumns) {
  // Row 4 is lost to the NaN in x and row 5 to the empty value in y. Rows 0 to 3 remain: (0.5,
  // true), two of (0, false) and (2.5, true).
  const Column x = Column::from_doubles({0.5, -0.0, 0.0, 2.5, NAN, 0.5});
  const Column y = Column::from_values({true, false, false, true, true, Value{}}, ValueKind::Boolean);
  const DataTable table = contingency_table(x, y);
  EXPECT_EQ(table.columns, (std::vector<std::string>{"False", "True"}));
  EXPECT_EQ(table.index, (std::vector<Value>{0.0, 0.5, 2.5}));  // -0.0 and 0.0 are one category
  EXPECT_EQ(table_counts(table), (std::vector<std::vector<double>>{{2, 0}, {0, 1}, {0, 1}}));

  // Rows 1..5 of x against rows 0..3 of y: only labels 1, 2, 3 meet.
  const std::vector<size_t> tail{1, 2, 3, 4, 5};
  // y is passed whole and keeps its labels from 0. Label 0 has no partner in x, and rows 4 and 5
  // again have a missing side, so 0.5 vanishes as a category. Pairing by position would instead
  // match the first kept x, -0.0, with the true of row 0.
  const DataTable cut = contingency_table(x.take(tail), y);
  EXPECT_EQ(table_counts(cut), (std::vector<std::vector<double>>{{2, 0}, {0, 1}}));
}

}  // namespace
}  // namespace morvane
