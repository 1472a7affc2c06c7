// Tables as the cards and reports show them: plain headers, APA p-values, merged intervals,
// meaningless row numbers dropped, empty missing cells, dates without a midnight time.

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/shown_table.h"

namespace morvane {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Rows come as a label paired with its cells. The parameters are by value and the loop variable is
// not const, so the cells can be moved into the table.
DataTable table_of(std::vector<std::string> columns, std::vector<std::pair<Value, std::vector<Value>>> rows) {
  DataTable table;
  table.columns = std::move(columns);
  for (auto& [label, cells] : rows) table.add_row(label, std::move(cells));
  return table;
}

// The limit itself is not below the limit: 0.001 prints as ".001", 0.0004 as "< .001". The leading
// zero is dropped, but 1 keeps its digit, and NaN gives an empty text.
TEST(ShownTable, PValuesAsApaWritesThem) {
  EXPECT_EQ(apa_p_text(0.0004), "< .001");
  EXPECT_EQ(apa_p_text(0.0), "< .001");
  EXPECT_EQ(apa_p_text(0.001), ".001");
  EXPECT_EQ(apa_p_text(0.0123), ".012");
  EXPECT_EQ(apa_p_text(0.0495), ".050") << "three decimals, never the shortest form";
  EXPECT_EQ(apa_p_text(1.0), "1.000");
  EXPECT_EQ(apa_p_text(std::nan("")), "");
}

TEST(ShownTable, LogisticCoefficientsReadPlainly) {
  // Eight columns go in and seven come out, because CI_low and CI_high merge into one interval.
  const DataTable coefficients = table_of(
      {"Predictor", "log_odds", "Odds_Ratio", "CI_low", "CI_high", "P-Value", "Significant", "Effect_Direction"},
      {{int64_t{0}, {std::string("wc"), 0.69315, 2.0, 1.2345, 3.5, 0.00002, true, std::string("Positive")}},
       {int64_t{1}, {std::string("age"), -0.1, 0.905, Value{}, Value{}, std::nan(""), false, std::string("Negative")}}});
  const ShownTable shown = shown_table(coefficients, "Term", Numbers::Rounded);
  EXPECT_FALSE(shown.label_column) << "rows numbered 0, 1 carry no meaning";
  EXPECT_EQ(shown.headers, (std::vector<std::string>{"Predictor", "Log odds", "Odds ratio", "95 % CI", "p",
                                                     "Significant", "Direction"}));
  // In the second row both interval ends are missing and p is NaN; each gives an empty cell, not
  // "[, ]" or "nan".
  EXPECT_EQ(shown.rows, (Rows{{"wc", "0.693", "2.0", "[1.234, 3.5]", "< .001", "yes", "Positive"},
                              {"age", "-0.1", "0.905", "", "", "no", "Negative"}}));
  // Cuts out the first line including its line break: find gives the break's position, and one
  // more makes the length.
  EXPECT_EQ(tab_separated(shown).substr(0, tab_separated(shown).find('\n', 0) + 1),
            "Predictor\tLog odds\tOdds ratio\t95 % CI\tp\tSignificant\tDirection\n");
}

TEST(ShownTable, MeaningfulLabelsStayAndCountsStayExact) {
  const DataTable anova = table_of({"Sum Sq", "DF", "F-Value", "P-Value"},
                                   {{std::string("supp"), {205.35, int64_t{1}, 15.572, 0.000231}},
                                    {std::string("Residual"), {712.106, int64_t{54}, std::nan(""), std::nan("")}}});
  const ShownTable shown = shown_table(anova, "Source", Numbers::Rounded);
  EXPECT_TRUE(shown.label_column);
  EXPECT_EQ(shown.headers, (std::vector<std::string>{"Source", "Sum of squares", "df", "F", "p"}));
  // DF holds integers and prints without decimals, even when other numbers are rounded.
  EXPECT_EQ(shown.rows, (Rows{{"supp", "205.35", "1", "15.572", "< .001"}, {"Residual", "712.106", "54", "", ""}}));

  // Date-times count microseconds, 86,400,000,000 to a day. The second label lies 3,600,000,000
  // later, which is one hour.
  const DataTable counts = table_of({"x"}, {{DateTime{int64_t{16801} * 86'400'000'000}, {1234.5678}},
                                             {DateTime{int64_t{16801} * 86'400'000'000 + 3'600'000'000}, {2.0}}});
  const ShownTable by_day = shown_table(counts, "Day", Numbers::Exact);
  // The time is dropped label by label: midnight shows the date alone, while 01:00 in the same
  // column keeps its time.
  EXPECT_EQ(by_day.rows, (Rows{{"2016-01-01", "1234.5678"}, {"2016-01-01 01:00:00", "2.0"}}));
  EXPECT_FALSE(shown_table(counts, std::nullopt, Numbers::Exact).label_column) << "no header, no labels";
}

// Gives the length of the leading symbol, or 0 when the letter merely begins a longer word: "p
// (adjusted)" has 1, "pH" and "Predictor" have 0.
TEST(ShownTable, SymbolsAreFoundAtTheStartOfAHeader) {
  EXPECT_EQ(symbol_length("p"), 1u);
  EXPECT_EQ(symbol_length("p (adjusted)"), 1u);
  EXPECT_EQ(symbol_length("SE"), 2u);
  EXPECT_EQ(symbol_length("df"), 2u);
  EXPECT_EQ(symbol_length("Predictor"), 0u);
  EXPECT_EQ(symbol_length("pH"), 0u);
  EXPECT_EQ(shown_header("Group1"), "Group 1");
  EXPECT_EQ(shown_header("my column"), "my column");
}

}  // namespace
}  // namespace morvane
