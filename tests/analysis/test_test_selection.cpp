// What the test selection window offers and the derived variables its setup panel builds.

#include "analysis/test_selection.h"

#include <gtest/gtest.h>

#include "data/classify.h"
#include "data/name_cleaner.h"

using namespace morvane;

namespace {

// Sets the type by hand instead of deriving it from the data. The default two-number column serves
// cases where only the type matters, even for dates and categories.
StatvarPtr typed(const std::string& name, const std::string& type, Column data = Column::from_doubles({1, 2})) {
  auto v = std::make_shared<Statvar>();
  v->name = name;
  v->type = type;
  v->data = std::move(data);
  return v;
}

// The running index makes the names distinct when a type occurs twice.
std::vector<StatvarPtr> of_types(std::initializer_list<std::string> types) {
  std::vector<StatvarPtr> out;
  for (const auto& t : types) out.push_back(typed(t + std::to_string(out.size()), t));
  return out;
}

// nullopt becomes a missing cell. The kind is passed explicitly, so the column is one of dates
// whatever the cells hold.
Column dates(std::initializer_list<std::optional<Date>> days) {
  std::vector<Value> values;
  for (const auto& d : days) values.push_back(d ? Value(*d) : Value(Missing{}));
  return Column::from_values(values, ValueKind::Date);
}

// Only for columns without gaps: std::get throws on a cell that holds no bool. marks below copes
// with missing cells.
std::vector<bool> flags(const Statvar& v) {
  std::vector<bool> out;
  for (size_t i = 0; i < v.data.size(); ++i) out.push_back(std::get<bool>(v.data.at(i)));
  return out;
}

// "1" for an event, "0" for a censored row, "-" for a missing one.
std::string marks(const Statvar& v) {
  std::string out;
  for (size_t i = 0; i < v.data.size(); ++i) {
    // Missing cells are sorted out first, so their number is never read.
    if (v.data.is_missing(i)) out += '-';
    else out += v.data.number(i) != 0 ? '1' : '0';
  }
  return out;
}

}  // namespace

// Whole vectors are compared, so a test offered in the wrong place fails just like one too many or
// too few. A single variable offers nothing.
TEST(OfferedTests, FollowTheRulesInButtonOrder) {
  EXPECT_TRUE(offered_tests(of_types({kContinuous})).empty());
  EXPECT_EQ(offered_tests(of_types({kContinuous, kContinuous})),
            (std::vector<std::string>{"Pearson Correlation Test", "Spearman Correlation Test",
                                      "Simple Linear Regression", "Multiple Linear Regression",
                                      "Wilcoxon Signed-Rank Test", "Paired T-Test Analysis", "Repeated Measures ANOVA",
                                      "Friedman Test Analysis"}));
  EXPECT_EQ(offered_tests(of_types({kBinary, kContinuous})),
            (std::vector<std::string>{"Multiple Logical Regression", "Multiple Linear Regression", "T-Test",
                                      "Mann-Whitney U Test", "Kaplan-Meier Analysis", "Wilcoxon Signed-Rank Test",
                                      "Paired T-Test Analysis"}));
  // Three dates are enough for a survival analysis, since time_difference_pair below derives time
  // and event from a start, an event and an end date. Two are not.
  EXPECT_EQ(offered_tests(of_types({kDatetime, kDatetime, kDatetime})),
            (std::vector<std::string>{"Kaplan-Meier Analysis"}));
  EXPECT_TRUE(offered_tests(of_types({kDatetime, kDatetime})).empty());
  // Every rule at once, in rule order.
  EXPECT_EQ(offered_tests(of_types({kContinuous, kContinuous, kContinuous, kCategorical, kBinary})),
            (std::vector<std::string>{
                "Chi-Squared Test", "Pearson Correlation Test", "Spearman Correlation Test",
                "Simple Linear Regression", "Partial Pearson Correlation Test", "Partial Spearman Correlation Test",
                "ANOVA (Analysis of Variance)", "Kruskal-Wallis H Test", "MANOVA (Multivariate Analysis of Variance)",
                "Two-Way ANOVA (Analysis of Variance)", "ANCOVA (Analysis of Covariance)",
                "Multiple Logical Regression", "Multiple Linear Regression", "Multiple Multinomial Regression",
                "T-Test", "Mann-Whitney U Test", "Kaplan-Meier Analysis", "Wilcoxon Signed-Rank Test",
                "Paired T-Test Analysis", "Repeated Measures ANOVA", "Friedman Test Analysis"}));
  // A categorical and a binary variable: no test of measurements.
  EXPECT_EQ(offered_tests(of_types({kCategorical, kBinary})),
            (std::vector<std::string>{"Chi-Squared Test", "Multiple Logical Regression",
                                      "Multiple Multinomial Regression"}));
}

TEST(StackedPairs, StackEveryPairInOrderWithTheLastPairsIndexAndSuffixOnRebuild) {
  // The cleaner is a single shared object that remembers the names it gave out. Without this
  // reset, names such as "idx_3" would depend on which tests ran before.
  NameCleaner::instance().clear_used();
  auto x = std::make_shared<Statvar>(std::string("x"), Column::from_doubles({1, 2, 3}));
  auto y = std::make_shared<Statvar>(std::string("y"), Column::from_doubles({4, 5, 6}));
  auto z = std::make_shared<Statvar>(std::string("z"), Column::from_doubles({7, 8}));
  const auto built = stacked_pairs({x, y, z});
  // Three variables make three pairs, each variable with those after it: (x, y), (x, z), (y, z).
  ASSERT_EQ(built.pairs.size(), 3u);
  EXPECT_EQ(built.pairs[0]->name, "x_y");
  EXPECT_EQ(built.pairs[1]->name, "x_z");
  EXPECT_EQ(built.pairs[2]->name, "y_z");
  // The values of x come first, then those of z. The two need not be equally long.
  EXPECT_EQ(built.pairs[1]->data.numbers(), (std::vector<double>{1, 2, 3, 7, 8}));
  EXPECT_EQ(built.pairs[1]->data.label(4), 4);  // renumbered from 0
  // Each pair builds its index; the last one, of (y, z), is used: three 1s, two 2s.
  EXPECT_EQ(built.index->name, "idx_3");
  EXPECT_EQ(built.index->data.numbers(), (std::vector<double>{1, 1, 1, 2, 2}));

  // The names are deliberately not cleared: "x_y" is taken, so the new pair gets a suffix, and the
  // index counts on from idx_3.
  const auto again = stacked_pairs({x, y});
  EXPECT_EQ(again.pairs[0]->name, "x_y_2");
  EXPECT_EQ(again.index->name, "idx_4");
  // One variable has no partner, so no pair is built.
  EXPECT_TRUE(stacked_pairs({x}).pairs.empty());
}

TEST(EventValue, MatchesTheValueAsTextOrAsANumber) {
  // A status coded 1 = censored, 2 = dead: event value 2 marks the deaths only.
  auto status = std::make_shared<Statvar>(std::string("status"), Column::from_ints({1, 2, 2, 1, 0}, {0, 0, 0, 0, 1}));
  // The second list above marks missing rows, so the last row has no status, whatever number lies
  // under it.
  const auto dead = event_value_variable(*status, "2");
  EXPECT_EQ(dead->name, "status=2");
  // An unknown status stays unknown, so that the analysis leaves the row out rather than
  // counting it as censored.
  EXPECT_EQ(marks(*dead), "0110-");
  // The row with the missing status keeps its place and its label.
  EXPECT_EQ(dead->data.label(4), 4);

  auto floats = std::make_shared<Statvar>(std::string("event"), Column::from_doubles({1.0, 0.0, NAN, 1.0}));
  // "1" and "1.0" both find 1.0, which works only when the value is compared as a number too; NaN
  // counts as missing.
  EXPECT_EQ(marks(*event_value_variable(*floats, "1")), "10-1");
  EXPECT_EQ(marks(*event_value_variable(*floats, "1.0")), "10-1");

  auto texts = std::make_shared<Statvar>(std::string("outcome"), Column::from_texts({"died", "alive", "1"}));
  // In a text column the value is matched as text, so "1" finds the cell "1" and not the first
  // event.
  EXPECT_EQ(flags(*event_value_variable(*texts, "died")), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(flags(*event_value_variable(*texts, "1")), (std::vector<bool>{false, false, true}));

  // The 0 under the missing row is not offered as a value.
  EXPECT_EQ(distinct_values(*status), (std::vector<std::string>{"1", "2"}));
}

TEST(DateDifference, UnitsFollowTheCalendar) {
  const Value jan31 = make_date(2024, 1, 31), feb1 = make_date(2024, 2, 1);
  EXPECT_EQ(date_difference(jan31, feb1, DateUnit::months), 1.0);  // the day of month is ignored
  EXPECT_EQ(date_difference(jan31, feb1, DateUnit::days), 1.0);
  // Fourteen days are two weeks. The next line shows that weeks are not cut to whole numbers:
  // three days give 3/7.
  EXPECT_EQ(date_difference(jan31, Value(make_date(2024, 2, 14)), DateUnit::weeks), 2.0);
  EXPECT_EQ(date_difference(jan31, Value(make_date(2024, 2, 3)), DateUnit::weeks), 3.0 / 7.0);
  // November to February is three months, a quarter of a year; the 5th against the 1st makes no
  // difference.
  EXPECT_EQ(date_difference(Value(make_date(2023, 11, 5)), Value(make_date(2024, 2, 1)), DateUnit::years), 0.25);
  // The sign follows the order of the arguments, so an end before the start is negative.
  EXPECT_EQ(date_difference(feb1, jan31, DateUnit::months), -1.0);
  EXPECT_FALSE(date_difference(jan31, Value(Missing{}), DateUnit::days));
  // Date-times keep their time of day: 23:00 to 01:00 the next morning is no whole day.
  const int64_t hour = 3'600'000'000LL, day0 = int64_t{make_date(2024, 3, 1).days} * 24 * hour;
  // The two times are two hours apart, so no whole day has passed although the date has changed.
  EXPECT_EQ(date_difference(Value(DateTime{day0 + 23 * hour}), Value(DateTime{day0 + 25 * hour}), DateUnit::days), 0.0);
  EXPECT_EQ(date_unit("months"), DateUnit::months);
  EXPECT_FALSE(date_unit("hours"));
}

TEST(DateDifference, TimeAndEventItemsFromThreeDates) {
  NameCleaner::instance().clear_used();
  // Registers the header with the cleaner, which lets the event below get back "died on" from the
  // cleaned name. It has to follow clear_used.
  const std::string died_name = NameCleaner::instance().clean(std::string("died on"));
  auto start = typed("start", kDatetime, dates({make_date(2024, 1, 31), make_date(2024, 1, 31),
                                                                      make_date(2024, 1, 31)}));
  auto died = typed(died_name, kDatetime, dates({make_date(2024, 2, 1), std::nullopt, std::nullopt}));
  auto end = typed("end", kDatetime, dates({make_date(2024, 6, 1), make_date(2025, 1, 31), std::nullopt}));
  const auto pair = time_difference_pair(*start, *died, *end, DateUnit::months);
  EXPECT_EQ(pair.time->name, "Time difference (months)");
  EXPECT_EQ(pair.event->name, "died on");  // the column header, not the cleaned name
  // Row 0 runs from January to the death in February, 1 month. Row 1 has no death, so its end date
  // a year later counts, 12 months. Row 2 has neither date and gets 0. Only row 0 is an event.
  EXPECT_EQ(pair.time->data.numbers(), (std::vector<double>{1, 12, 0}));
  EXPECT_EQ(flags(*pair.event), (std::vector<bool>{true, false, false}));

  // Rows line up by label, not by position.
  const size_t later[] = {1, 2};
  // Works on a copy, because the full end column is needed again further down.
  auto end_without_first = std::make_shared<Statvar>(*end);
  end_without_first->data = end->data.take(later);
  const auto aligned = time_difference_pair(*start, *died, *end_without_first, DateUnit::days);
  // The shortened column still carries labels 1 and 2. Row 1 therefore finds its end date, 366
  // days on because 2024 is a leap year; matched by position it would get the missing cell
  // instead.
  EXPECT_EQ(aligned.time->data.numbers(), (std::vector<double>{1, 366, 0}));

  // A described date variable keeps its missing cells: a row without a start has no time
  // and no event, rather than a time of 0 without an event.
  auto start_missing = typed("start", kDatetime, dates({make_date(2024, 1, 31), std::nullopt, make_date(2024, 1, 31)}));
  const auto without_start = time_difference_pair(*start_missing, *died, *end, DateUnit::months);
  // The row without a start stays in the result as a missing cell, so the others keep their
  // positions.
  ASSERT_EQ(without_start.time->data.size(), 3u);
  EXPECT_TRUE(without_start.time->data.is_missing(1));
  EXPECT_TRUE(without_start.event->data.is_missing(1));
  // A row that has a start but neither a death nor an end date still gets 0, unlike the row
  // without a start.
  EXPECT_EQ(without_start.time->data.number(2), 0);
  EXPECT_EQ(without_start.time->data.number(0), 1);
}
