/*
 * Follows a raw column on its way to a described variable: the class picked from its distinct
 * values, its cleaned name, its reading as dates, its summary rows and the removal of outliers.
 * The helpers build columns with a chosen number of distinct values, wrap a column in a Statvar
 * with its descriptives generated, and look up one summary row by its label. Tests that load a CSV
 * file compare with numbers kept in JSON fixtures; the others carry their expected values in the
 * code. The name cleaner is one shared instance that remembers the names it gave, so its test
 * empties that memory first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/gui_settings.h"
#include "data/classify.h"
#include "data/csv_reader.h"
#include "data/date_detection.h"
#include "data/fileloader.h"
#include "data/name_cleaner.h"
#include "analysis/statvar.h"

using namespace morvane;

namespace {

// Cycles through 0 to distinct - 1, so the column holds exactly that many different values only
// when n is at least as large; distinct must not be 0, since it is the divisor.
Column numbers_with_distinct(size_t n, size_t distinct) {
  std::vector<double> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<double>(i % distinct);
  return Column::from_doubles(v);
}

// The same cycle as text. The leading "t" keeps the entries from being plain numbers, so the
// column is judged by the rule for texts.
Column texts_with_distinct(size_t n, size_t distinct) {
  std::vector<std::string> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = "t" + std::to_string(i % distinct);
  return Column::from_texts(v);
}

// The result of generate_descriptives is dropped, so a column without values would pass unnoticed
// here; the test of that case calls the method itself.
Statvar described(const Column& column, const std::string& name = "x") {
  Statvar v(std::string(name), column);
  v.generate_descriptives();
  return v;
}

// A missing label gives a marker text instead of stopping the test, so the failed comparison
// prints which row was not there.
std::string row(const std::vector<StatsLabel>& rows, const std::string& label) {
  for (const auto& [l, value] : rows)
    if (l == label) return value;
  return "<no row " + label + ">";
}

}  // namespace

// The numeric expectations fit a limit of n / 20, rounded with halves to the even number and
// capped at 20, with the distinct count strictly below it for a categorical column. For 130
// entries, 6.5 rounds to 6 and 6 distinct values are continuous; for 131, 6.55 rounds to 7 and the
// same 6 are categorical. For 5000 entries the cap of 20 holds, so 19 is categorical and 20 is
// continuous. One or two distinct numbers are binary.
TEST(Classify, LimitsByNumberOfEntries) {
  struct Case {
    size_t n, distinct;
    std::string type;
  };
  const std::vector<Case> numeric{
      {100, 1, kBinary},       {100, 2, kBinary},       {100, 4, kCategorical}, {100, 5, kContinuous},
      {130, 6, kContinuous},   {131, 6, kCategorical},  {110, 5, kCategorical}, {150, 7, kCategorical},
      {210, 9, kCategorical},  {211, 10, kCategorical}, {370, 18, kContinuous}, {371, 18, kCategorical},
      {5000, 19, kCategorical}, {5000, 20, kContinuous},
  };
  for (const auto& c : numeric)
    EXPECT_EQ(classify_columns(numbers_with_distinct(c.n, c.distinct)), c.type) << c.n << " " << c.distinct;
  // Texts follow another rule: the distinct values must be fewer than a third of the entries. Of
  // 30 entries, 9 distinct are categories and 10 are labels; one text repeated 3 times is exactly
  // a third and so a label, while 4 times makes it categorical, not binary as a single repeated
  // number would be.
  const std::vector<Case> text{{30, 2, kBinary}, {30, 9, kCategorical}, {30, 10, kLabel}, {3, 1, kLabel}, {4, 1, kCategorical}};
  for (const auto& c : text)
    EXPECT_EQ(classify_columns(texts_with_distinct(c.n, c.distinct)), c.type) << c.n << " " << c.distinct;
  // 109 / 20 = 5.45 gives 5, 250 / 20 = 12.5 goes to the even 12, and 251 / 20 = 12.55 gives 13.
  EXPECT_EQ(category_limit(109), 5);
  EXPECT_EQ(category_limit(250), 12);
  EXPECT_EQ(category_limit(251), 13);
}

TEST(NameCleaner, CleansAndKeepsNamesUnique) {
  // Each clean call adds its result to the used names, so the calls below depend on their order
  // and on starting from an empty memory.
  auto& cleaner = NameCleaner::instance();
  cleaner.clear_used();
  // The outer blanks go, the inner blank becomes one underscore, the run " (%)" becomes one more,
  // and the digit in front calls for the "var_" prefix.
  EXPECT_EQ(cleaner.clean(std::string("  2nd score (%) ")), "var_2nd_score_");
  EXPECT_EQ(cleaner.clean(std::string("Age")), "Age");
  // Trimmed to "Age", which is taken, so a number is added, counting from 2.
  EXPECT_EQ(cleaner.clean(std::string("Age ")), "Age_2");
  EXPECT_EQ(cleaner.clean(std::string("Age")), "Age_3");
  // A name made of symbols alone still gives one underscore, never an empty name.
  EXPECT_EQ(cleaner.clean(std::string("%-*")), "_");
  // Letters of every script stay, combining accents with them; symbols and blanks do not.
  EXPECT_EQ(cleaner.clean(std::string("caf\xc3\xa9 cr\xc3\xa8me")), "caf\xc3\xa9_cr\xc3\xa8me");
  // The literal is split because a hex escape takes every hex digit that follows: without the
  // break, the letter e would be read as part of \x9f.
  EXPECT_EQ(cleaner.clean(std::string("Gr\xc3\xb6\xc3\x9f" "e (cm)")), "Gr\xc3\xb6\xc3\x9f" "e_cm_");
  EXPECT_EQ(cleaner.clean(std::string("\xe4\xbd\x93\xe9\x87\x8d")), "\xe4\xbd\x93\xe9\x87\x8d");  // 体重
  EXPECT_EQ(cleaner.clean(std::string("a\xcc\x82ge \xe2\x82\xac")), "a\xcc\x82ge_");  // âge with a combining accent, €
  // Underscores already in the name are collapsed like symbols, so a run of two becomes one.
  EXPECT_EQ(cleaner.clean(std::string("__x__y")), "_x_y");
  EXPECT_EQ(cleaner.clean(std::string("\xd9\xa3rd")), "var_\xd9\xa3rd");  // an Arabic-Indic digit first
  // Workbook headers that are numbers are cleaned in their text form.
  EXPECT_EQ(cleaner.clean(int64_t{2021}), "var_2021");
  EXPECT_EQ(cleaner.clean(2.5), "var_2_5");
  // The memory maps each given name back to the header as it was read, trailing blank included.
  EXPECT_EQ(cleaner.used().at("Age_2"), "Age ");
  cleaner.clear_used();
  EXPECT_EQ(cleaner.clean(std::string("Age")), "Age");
}

TEST(DateDetection, FormatsAndTheOneThirdRule) {
  struct Case {
    std::vector<std::string> texts;
    bool is_date;
    std::string first;  // the first entry as read, or empty when it is missing
  };
  const std::vector<Case> cases{
      {{"31-12-2020", "01-02-2021", "5-6-2021"}, true, "2020-12-31 00:00:00"},
      {{"2021-03-04", " 2021-3-5 ", "2020-02-29"}, true, "2021-03-04 00:00:00"},
      {{"12/25/2020", "01/02/2021"}, true, "2020-12-25 00:00:00"},      // day above 12: month first
      {{"03/04/2021", "05/06/2021"}, true, "2021-03-04 00:00:00"},      // both at most 12: month first
      {{"25/12/2020", "26/12/2020", "27/12/2020"}, true, "2020-12-25 00:00:00"},  // day first
      {{"2021.03.04", "2021.12.31"}, true, "2021-03-04 00:00:00"},
      // One day above 12 and every entry reads day first: the column is day first.
      {{"02/01/2020", "13/01/2020", "03/01/2020"}, true, "2020-01-02 00:00:00"},
      // Day first cannot read one entry either: month first, the one it fails missing.
      {{"13/01/2020", "02/01/2020", "03/01/2020", "04/01/2020", "01/13/2020"}, true, ""},
      {{"31.12.2023", "1.2.2024"}, true, "2023-12-31 00:00:00"},
      {{"2021-02-30", "x", "2021-01-01"}, false, ""},
      {{"1", "2", "3"}, false, ""},
  };
  for (const auto& c : cases) {
    // With a third or fewer of the entries unreadable the column counts as dates, and those
    // entries come back missing. In the fifth-entry case above, month first fails on "13/01/2020"
    // alone, 1 of 5, so the column is accepted with its first entry missing.
    const auto dates = detect_dates(Column::from_texts(c.texts));
    ASSERT_EQ(dates.has_value(), c.is_date) << c.texts[0];
    if (!c.is_date) continue;
    // An empty expected text stands for a missing first entry here, not for an empty date text.
    if (c.first.empty()) EXPECT_TRUE(dates->is_missing(0));
    else EXPECT_EQ(to_text(dates->at(0)), c.first);
  }
  // Forty percent empty cells: not a date column.
  Column gaps = Column::from_texts({"2021-01-01", "2021-01-02", "2021-01-03"});
  // Missing cells weigh like unreadable ones: 2 of 5 is 40 percent, above a third, although the
  // three texts are all good dates.
  gaps.append(Missing{});
  gaps.append(Missing{});
  EXPECT_FALSE(detect_dates(gaps).has_value());
}

TEST(DateDetection, IsoDateTimesInUtc) {
  // Offsets are subtracted to reach UTC: 06:00 at +02:00 is 04:00, and 23:30 at -01:30 is 01:00 of
  // the next day. An entry without an offset is taken as UTC already.
  const auto dates = detect_dates(Column::from_texts(
      {"2013-01-01T06:00:00Z", "2013-01-01T06:00:00+02:00", "2013-01-01t23:30-0130", "2013-01-01 06:00:00.25",
       "2012-12-31T23:59:59.1234567+00"}));
  ASSERT_TRUE(dates.has_value());
  // Fractions are shown with six digits: .25 is padded to .250000, and the seventh digit of
  // .1234567 is cut, since rounding would give .123457.
  const std::vector<std::string> expected{"2013-01-01 06:00:00", "2013-01-01 04:00:00", "2013-01-02 01:00:00",
                                          "2013-01-01 06:00:00.250000", "2012-12-31 23:59:59.123456"};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(to_text(dates->at(i)), expected[i]) << i;
  // Refused in turn: a one-digit hour, an unfinished offset, hour 24, a point without digits, a
  // zone given by name, and a day that February does not have.
  for (const char* bad : {"2013-01-01T6:00Z", "2013-01-01T06:00:00+02:", "2013-01-01T24:00", "2013-01-01T06:00:00.",
                          "2013-01-01T06:00 UTC", "2013-02-30T06:00"})
    EXPECT_FALSE(parse_iso_datetime(bad).has_value()) << bad;
  // The same one-third rule as the day formats.
  EXPECT_FALSE(detect_dates(Column::from_texts({"2013-01-01T06:00Z", "soon", "later"})).has_value());
}

TEST(Statvar, IntegerRestorationAndDates) {
  // Whole doubles are turned back into integers, with NaN treated as a missing cell that does not
  // stand in the way; a single 1.5 keeps the column floating-point.
  const Statvar ints(std::string("n"), Column::from_doubles({1.0, 2.0, NAN}));
  EXPECT_EQ(ints.data.kind(), ValueKind::Integer);
  EXPECT_TRUE(ints.data.is_missing(2));
  EXPECT_EQ(Statvar(std::string("f"), Column::from_doubles({1.5, 2.0})).data.kind(), ValueKind::Float);

  // One empty cell of three is exactly a third, which the date rule still accepts. The type is set
  // on construction, before any descriptives are generated.
  Statvar dates(std::string("d"), Column::from_texts({"2021-01-05", "", "2020-06-01"}));
  EXPECT_EQ(dates.type, kDatetime);
  ASSERT_TRUE(dates.generate_descriptives());
  EXPECT_EQ(dates.data.size(), 3u);  // a missing date stays in its row
  EXPECT_TRUE(dates.data.is_missing(1));
  const auto rows = dates.get_stats_labels();
  // Dates read as dates: a midnight time says nothing.
  EXPECT_EQ(row(rows, "Min"), "2020-06-01");
  EXPECT_EQ(row(rows, "Max"), "2021-01-05");
  EXPECT_EQ(row(rows, "Missing Entries"), "1");

  Statvar stamps(std::string("t"), Column::from_texts({"2021-01-05 08:30:00", "2020-06-01 00:00:00"}));
  ASSERT_TRUE(stamps.generate_descriptives());
  // The time is left out per value, not per column: the midnight minimum is shown as a bare date
  // while the maximum keeps its time.
  EXPECT_EQ(row(stamps.get_stats_labels(), "Min"), "2020-06-01");
  EXPECT_EQ(row(stamps.get_stats_labels(), "Max"), "2021-01-05 08:30:00") << "a time of day stays";
}

TEST(Statvar, ContinuousSummaryAndOutliersMatchReference) {
  const std::string dir = std::string(MORVANE_FIXTURES) + "/variables/";
  const auto reference = nlohmann::json::parse(std::ifstream(dir + "continuous_reference.json"));
  const Table table = FileLoader().load(dir + "continuous_values.csv");
  Statvar v = described(table.columns[0].column);
  // An ASSERT, since the outlier and continuous rows checked below do not exist for a column
  // classed otherwise.
  ASSERT_EQ(v.type, kContinuous);
  const auto rows = v.get_stats_labels();
  for (const auto& expected : reference["rows"])
    EXPECT_EQ(row(rows, expected[0].get<std::string>()), expected[1].get<std::string>()) << expected[0];
  EXPECT_EQ(row(rows, "Removed Entries"), "0");

  // The arguments are height and ratio, and the width follows as 600 / 0.75 = 800.
  v.draw_desc_plot(600, 0.75, AppSettings::setting());
  EXPECT_TRUE(v.has_outliers);
  EXPECT_EQ(v.figure->at("layout").at("width"), 800);
  const auto counts = nlohmann::json::parse(std::ifstream(dir + "outlier_reference.json"))["continuous_values"];
  EXPECT_EQ(v.outlier_count(), counts["outliers"].get<size_t>());
  v.delete_outliers();
  EXPECT_FALSE(v.has_outliers);
  const auto after = v.get_stats_labels();
  // Removing outliers lowers the entry count and raises the removed count, while the missing count
  // stays that of the file.
  EXPECT_EQ(row(after, "N Entries"), std::to_string(counts["kept"].get<int>()));
  EXPECT_EQ(row(after, "Missing Entries"), std::to_string(counts["missing"].get<int>()));
  EXPECT_EQ(row(after, "Removed Entries"), std::to_string(counts["outliers"].get<int>()));
  // A change of type starts a fresh map.
  v.change_type(kCategorical);
  EXPECT_EQ(row(v.get_stats_labels(), "Removed Entries"), "0");
}

// 20 entries, 2 of them missing and 1 far beyond the upper fence.
TEST(Statvar, OutlierDeletionKeepsMissingEntriesMissing) {
  std::vector<double> values;
  // Gives 10 and 11 four times each and 12, 13 and 14 three times each. With 1000 added the
  // quartiles are 11 and 13, so the fences lie at 11 - 3 = 8 and 13 + 3 = 16. Six distinct values
  // are also too many for a categorical column of this size.
  for (int i = 0; i < 17; ++i) values.push_back(10 + i % 5);
  values.push_back(NAN);
  values.push_back(NAN);
  values.push_back(1000);
  Statvar v = described(Column::from_doubles(values));
  v.draw_desc_plot(300, 0.75, {});
  EXPECT_EQ(v.outlier_count(), 1u);
  v.delete_outliers();
  ASSERT_EQ(v.data.size(), 20u);  // the outlier's row stays, its cell missing
  EXPECT_TRUE(v.data.is_missing(19));
  const auto rows = v.get_stats_labels();
  // Two cells were missing at the start and the outlier's cell makes three, yet the third is
  // reported as removed only.
  EXPECT_EQ(row(rows, "Missing Entries"), "2");
  EXPECT_EQ(row(rows, "Removed Entries"), "1");

  // A second removal, inside the narrower fences, adds to the removed entries (R, boxplot
  // fences of quantile type 7: 100 goes first, then 17).
  std::vector<double> twice{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 17, 100, NAN};
  Statvar w = described(Column::from_doubles(twice));
  // No plot is drawn first: the removal finds its fences by itself. Over the 12 values the
  // quartiles are 3.75 and 9.25, so the upper fence is 9.25 + 1.5 x 5.5 = 17.5; 100 goes and 17
  // stays.
  w.delete_outliers();
  EXPECT_TRUE(w.data.is_missing(11) && !w.data.is_missing(10));
  // Without 100 the quartiles are 3.5 and 8.5 and the upper fence falls to 8.5 + 1.5 x 5 = 16, so
  // now 17 is outside.
  w.delete_outliers();
  EXPECT_TRUE(w.data.is_missing(10));
  const auto after = w.get_stats_labels();
  // The three counts add up to the 13 rows: 10 values, 1 cell missing from the start and 2
  // removed.
  EXPECT_EQ(row(after, "N Entries"), "10");
  EXPECT_EQ(row(after, "Missing Entries"), "1");
  EXPECT_EQ(row(after, "Removed Entries"), "2");
}

TEST(Statvar, CategoricalAndBinaryRows) {
  const Statvar cat = described(Column::from_ints({1, 2, 10, 10, 2, 10}), "c");
  ASSERT_EQ(cat.type, kCategorical);
  const auto rows = cat.get_stats_labels();
  // The order of the rows is part of the check. "Categories" is a heading with an empty value, and
  // the categories below it come in numeric order; text order would put 10 before 2.
  const std::vector<StatsLabel> expected{
      {"N Entries", "6"}, {"Missing Entries", "0"}, {"Removed Entries", "0"}, {"N of categories", "3"},
      {"Top category", "10"}, {"Top category count", "3"}, {"Top category %", "50.000"},
      {"Top category valid %", "50.000"}, {"Categories", ""}, {"1", "1"}, {"2", "2"}, {"10", "3"}};
  EXPECT_EQ(rows, expected);
  // Categories in value order; whole numbers of a floating-point column without ".0".
  const Statvar doses = described(Column::from_doubles({12, 8, 10.5, 8, -0.0, 12, 0.0}), "dose");
  ASSERT_EQ(doses.type, kCategorical);
  const auto dose_rows = doses.get_stats_labels();
  // The category rows close the list, so the four distinct doses are its last four rows.
  const std::vector<StatsLabel> categories(dose_rows.end() - 4, dose_rows.end());
  // Negative and positive zero are one category, counted twice and written without a sign.
  EXPECT_EQ(categories, (std::vector<StatsLabel>{{"0", "2"}, {"8", "2"}, {"10.5", "1"}, {"12", "2"}}));

  // A binary column has its own rows, without a removed count. "yes" is category 1 although "no"
  // sorts before it; here it is both the first seen and the more frequent.
  const Statvar bin = described(Column::from_texts({"yes", "no", "yes", "yes", "no", "yes", "no", "yes", "no", "yes"}));
  const std::vector<StatsLabel> binary{
      {"N Entries", "10"}, {"Missing Entries", "0"}, {"Category 1", "yes"}, {"Category 1 count", "6"},
      {"Category 1 %", "60"}, {"Category 1 valid %", "60.000"}, {"Category 2", "no"}, {"Category 2 count", "4"},
      {"Category 2 %", "40.000"}, {"Category 2 valid %", "40.000"}};
  EXPECT_EQ(bin.get_stats_labels(), binary);

  // Six different texts in six entries are identifiers, for which one notice row takes the place
  // of a summary.
  const Statvar label = described(texts_with_distinct(6, 6));
  EXPECT_EQ(label.get_stats_labels().front(), (StatsLabel{"LABEL", "Not for statistics"}));
}

TEST(Statvar, FailedChangeOfTypeLeavesTheVariableAlone) {
  Statvar v = described(texts_with_distinct(12, 12), "notes");
  v.draw_desc_plot(300, 0.75, {});
  // Rows and figure are kept from before the change, so a change that throws after altering part
  // of the variable would show up below.
  const auto rows = v.get_stats_labels();
  const auto figure = v.figure;
  EXPECT_THROW(v.change_type(kContinuous), std::invalid_argument);
  EXPECT_EQ(v.type, kLabel);
  EXPECT_EQ(v.get_stats_labels(), rows);
  EXPECT_EQ(v.figure, figure);
}

TEST(ParseDataframe, SkipsEmptyColumnsAndNamesNumericHeaders) {
  Table table;
  // The row count is set by hand and has to match the length of the columns.
  table.rows = 2;
  table.columns.push_back({std::string("a b"), Column::from_doubles({1, 2})});
  table.columns.push_back({std::string("empty"), Column::from_doubles({NAN, NAN})});
  table.columns.push_back({int64_t{2021}, Column::from_doubles({3, 4})});
  table.columns.push_back({std::string("a-b"), Column::from_doubles({5, 6})});
  const auto parsed = parse_dataframe(table);
  // The empty column leaves no gap: later variables move up, so index 1 is the column headed 2021.
  // "a b" and "a-b" both clean to "a_b", and the second one gets the number.
  ASSERT_EQ(parsed.variables.size(), 3u);
  const std::vector<std::pair<std::string, std::string>> problems{{"empty", "the column has no values and was left out."}};
  EXPECT_EQ(parsed.problems, problems);
  EXPECT_EQ(parsed.variables[0]->name, "a_b");
  EXPECT_EQ(parsed.variables[1]->name, "var_2021");
  EXPECT_EQ(parsed.variables[2]->name, "a_b_2");
  // A variable can still be built from nothing but missing cells; generating its descriptives then
  // reports false, and it has no type and a count of 0.
  Statvar none(std::string("none"), Column::from_doubles({NAN}));
  EXPECT_FALSE(none.generate_descriptives());
  EXPECT_EQ(none.type, "");
  EXPECT_EQ(none.descriptives["N"], 0);
}

// airquality's Ozone: 116 values and 37 missing cells; the missing cells are no outliers.
TEST(Statvar, OutlierRemovalKeepsMissingCellsApart) {
  const std::string dir = std::string(MORVANE_FIXTURES) + "/variables/";
  const auto counts = nlohmann::json::parse(std::ifstream(dir + "outlier_reference.json"))["ozone"];
  const Table table = FileLoader().load(dir + "ozone.csv");
  Statvar v = described(table.columns[0].column);
  ASSERT_EQ(v.type, kContinuous);
  // Counted without drawing a plot first, straight from the described variable.
  EXPECT_EQ(v.outlier_count(), counts["outliers"].get<size_t>());
  v.delete_outliers();
  const auto rows = v.get_stats_labels();
  EXPECT_EQ(row(rows, "N Entries"), std::to_string(counts["kept"].get<int>()));
  EXPECT_EQ(row(rows, "Missing Entries"), std::to_string(counts["missing"].get<int>()));
  EXPECT_EQ(row(rows, "Removed Entries"), std::to_string(counts["outliers"].get<int>()));
}

// Infinite numbers (from "inf" in a file, or an overflowing workbook cell) cannot be summarised:
// they become missing, the column's problem line counts them, and the column is still a variable
// of its finite values; both forms of the parser agree.
TEST(ParseDataframe, InfiniteValuesBecomeMissingAndAreCounted) {
  Table table;
  table.rows = 7;
  table.columns.push_back({std::string("x"), Column::from_doubles({INFINITY, -INFINITY, NAN, 1.5, 2.5, 3.5, 4.5})});
  table.columns.push_back({std::string("only_inf"), Column::from_doubles({INFINITY, NAN, -INFINITY, NAN, NAN, NAN, NAN})});
  table.columns.push_back({std::string("y"), Column::from_doubles({1, 2, 3, 4, 5, 6, 7})});
  // Copied before the move below, since the moved-from table can no longer be looked at.
  const Table copy = table;
  for (const auto& parsed : {parse_dataframe(copy), parse_dataframe(std::move(table))}) {
    ASSERT_EQ(parsed.variables.size(), 2u);
    const std::vector<std::pair<std::string, std::string>> problems{
        {"x", "2 infinite values were read as missing."},
        {"only_inf", "2 infinite values were read as missing."},
        {"only_inf", "the column has no values and was left out."}};
    EXPECT_EQ(parsed.problems, problems);
    // A copy of the variable is described, not the one the parser handed out. Its 7 cells are two
    // infinities and one NaN, all missing now, and 4 finite values.
    Statvar x = *parsed.variables[0];
    EXPECT_EQ(x.data.missing_count(), 3u);
    x.generate_descriptives();
    EXPECT_EQ(x.descriptives["N"], 4);
    EXPECT_EQ(x.descriptives["missing"], 3);
  }
  // Only the NaN is missing in the source; its infinities are still infinities.
  EXPECT_EQ(copy.columns[0].column.missing_count(), 1u);  // the table read stays as it was
}

// Values near the ends of the doubles: the plain sums overflow, the mean and deviation do not.
// R: x <- c(1.7e308, -1.7e308, 1e308, -1e308, 0, 5e-324); s <- 1.7e308; mean(x/s)*s; sd(x/s)*s
TEST(Statvar, ExtremeFiniteValuesKeepAFiniteMeanAndDeviation) {
  Statvar v = described(Column::from_doubles({1.7e308, -1.7e308, 1e308, -1e308, 0, 5e-324}));
  ASSERT_EQ(v.type, kContinuous);
  // The values cancel in pairs, and a sixth of the tiny 5e-324 left over rounds to 0.
  EXPECT_DOUBLE_EQ(v.descriptives["mean"].get<double>(), 0.0);
  // In units of 1e308 the squares add up to 2 x (2.89 + 1) = 7.78; divided by n - 1 = 5 this is
  // 1.556, whose root is about 1.2474. Dividing by the reference turns the tolerance into a
  // relative one, as an absolute 1e-15 means nothing at this size.
  EXPECT_NEAR(v.descriptives["STD"].get<double>() / 1.2473972903610141e308, 1.0, 1e-15);
}
