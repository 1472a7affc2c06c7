// The preparation steps on small tables: filters joined and switched, missing-value codes,
// recodes, frequency weights, the order of the steps, and faults that change nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "data/prep/case_weights.h"
#include "data/prep/cell_edit.h"
#include "data/prep/preparation.h"
#include "data/prep/prep_error.h"
#include "column_texts.h"

namespace morvane::prep {
namespace {

// sex, age, score (a 1..5 rating with the code 9 for no answer), precip with "T" for trace.
NamedColumns survey() {
  NamedColumns t;
  t.names = {"sex", "age", "score", "precip"};
  t.columns.push_back(Column::from_texts({"female", "male", "female", "male", "female"}));
  t.columns.push_back(Column::from_ints({15, 34, 70, 18, 9}));
  t.columns.push_back(Column::from_ints({1, 5, 9, 2, 4}));
  t.columns.push_back(Column::from_texts({"0.1", "T", "0", "T", "1.5"}));
  return t;
}

// Only PrepError is turned into text; any other exception leaves the helper and fails the test.
// The text "no error" makes an expected but absent fault readable in the comparison.
std::string message_of(const std::function<void()>& step) {
  try {
    step();
  } catch (const PrepError& e) {
    return e.what();
  }
  return "no error";
}

// Names and columns are parallel lists, matched by index. The returned reference points into p, so
// p must outlive it; a temporary passed here must not be used beyond the same expression.
const Column& column(const PreparedColumns& p, const std::string& name) {
  for (size_t k = 0; k < p.table.names.size(); ++k)
    if (p.table.names[k] == name) return p.table.columns[k];
  throw std::runtime_error("no column " + name);
}

TEST(Filters, ActiveFiltersJoinByAndOrOrAndKeepTheirLabels) {
  const NamedColumns t = survey();
  Preparation steps;
  // The switched-off filter would keep no row if it counted, so a result at all shows that it is
  // skipped. Women are rows 1, 3 and 5, adults rows 2, 3 and 4, which leaves only the age 70.
  steps.filter.filters = {{"women", "sex == \"female\"", true}, {"adults", "age >= 18", true}, {"off", "age > 99", false}};
  auto p = prepare(t, steps);
  EXPECT_EQ(texts(column(p, "age")), (std::vector<std::string>{"70"}));
  // The label is the row's place in the unfiltered table, counted from 0.
  EXPECT_EQ(column(p, "age").label(0), 2);
  EXPECT_EQ(p.lines(), std::vector<std::string>{"Analysis of 1 of 5 rows: (sex == \"female\") and (age >= 18)"});

  // With Any, 15 and 9 stay as women, 34 and 18 as adults and 70 as both, so no row is lost.
  steps.filter.join = FilterJoin::Any;
  p = prepare(t, steps);
  EXPECT_EQ(texts(column(p, "age")), (std::vector<std::string>{"15", "34", "70", "18", "9"}));  // women or adults
  steps.filter.filters[0].active = false;
  steps.filter.filters[1].active = false;
  p = prepare(t, steps);
  EXPECT_TRUE(p.lines().empty());
  EXPECT_EQ(p.kept_rows, 5u);
}

TEST(Filters, AFilterThatKeepsNoRowOrIsFaultyNamesItself) {
  Preparation steps;
  // An empty selection is an error, not an empty table.
  steps.filter.filters = {{"old", "age > 99", true}};
  EXPECT_EQ(message_of([&] { prepare(survey(), steps); }), "The filter age > 99 keeps none of the 5 rows; nothing was changed.");
  steps.filter.filters = {{"typo", "sex = female", true}};
  // A single = compares, as == does, so the fault is the unquoted word, read as a variable. The
  // filter's own name is put in front because several filters may be active.
  EXPECT_EQ(message_of([&] { prepare(survey(), steps); }),
            "Filter \"typo\": \"female\" is not a variable (the variables are sex, age, score, precip) at position 7.");
  steps.filter.filters = {{"sum", "age + 1", true}};
  EXPECT_NE(message_of([&] { prepare(survey(), steps); }).find("needs a condition"), std::string::npos);
}

TEST(MissingCodes, ValuesAndRangesBecomeMissing) {
  // 995 falls to the range and 9 and -99 to single codes, while 5 matches neither.
  EXPECT_EQ(texts(apply_missing_codes(Column::from_ints({1, 9, -99, 995, 5}), parse_missing_codes("9,-99,990..999"), "x")),
            (std::vector<std::string>{"1", "-", "-", "-", "5"}));
  EXPECT_EQ(texts(apply_missing_codes(Column::from_texts({"yes", "n/a", "no"}), parse_missing_codes("n/a"), "x")),
            (std::vector<std::string>{"yes", "-", "no"}));
  // On a numeric column codes are compared as numbers: "9" meets 9.0 although the cell's text
  // would be written differently.
  EXPECT_EQ(texts(apply_missing_codes(Column::from_doubles({1.5, 9.0}), parse_missing_codes("9"), "x")),
            (std::vector<std::string>{"1.5", "-"}));
  // A code that is no number could not match a numeric column, so it is refused with the
  // variable's name instead of being ignored.
  EXPECT_EQ(message_of([] { apply_missing_codes(Column::from_ints({1}), parse_missing_codes("none"), "score"); }),
            "score holds numbers; the missing-value code \"none\" is not a number.");
  EXPECT_THROW(apply_missing_codes(Column::from_texts({"a"}), parse_missing_codes("1..2"), "x"), PrepError);
}

// How codes are typed and how the window, `load` and projects write them back. SPSS's
// LO THRU x and x THRU HI arrive as the largest finite numbers, which older projects stored
// written out: those read as the open ends.
TEST(MissingCodes, TextsReadAndWriteBackWithOpenEnds) {
  const struct {
    const char* typed;
    const char* written;
  } cases[] = {
      {" -99, 990..999 ,n/a", "-99,n/a,990..999"},
      {"lo..-90, 90..hi", "LO..-90,90..HI"},
      {"LOWEST .. 0,1..Highest", "LO..0,1..HI"},
      {"LO..HI", "LO..HI"},
      {"-1.7976931348623157e+308..-90,90..1.7976931348623157e+308", "LO..-90,90..HI"},
      {"LO", "LO"},  // a code of its own, not an end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string written = missing_codes_text(parse_missing_codes(c.typed));
    EXPECT_EQ(written, c.written);
    // The written form must be stable: read again, it gives the same text.
    EXPECT_EQ(missing_codes_text(parse_missing_codes(written)), written);
  }
  // Refused are open ends on the wrong side, absent ends, an empty entry, a range that runs
  // downwards, an end that is no number, and a second range mark.
  for (const char* refused : {"HI..5", "5..LO", "..5", "5..", "1,,2", "9..1", "LO..x", "1..2..3"}) {
    SCOPED_TRACE(refused);
    EXPECT_THROW(parse_missing_codes(refused), PrepError);
  }
  // The finite ends belong to their ranges, so -90 and 90 go while -89.5 and 89.5 stay; the values
  // of 1e300 check the open ends.
  const Column extremes = Column::from_doubles({-1e300, -90, -89.5, 89.5, 90, 1e300});
  EXPECT_EQ(texts(apply_missing_codes(extremes, parse_missing_codes("LO..-90,90..HI"), "x")),
            (std::vector<std::string>{"-", "-", "-89.5", "89.5", "-", "-"}));
}

TEST(Recodes, MapRangesReverseAndMerge) {
  const NamedColumns t = survey();
  Recode trace;  // "T" (a trace of rain) is 0: the column becomes numbers
  trace.source = "precip";
  trace.rules = parse_recode_rules("T=0");
  const Column precip = apply_recode(trace, t.columns[3]);
  EXPECT_EQ(precip.kind(), ValueKind::Float);
  // Once "T" is replaced, the cells left over all read as numbers, so the text column turns into
  // floats and "0" shows as "0.0".
  EXPECT_EQ(texts(precip), (std::vector<std::string>{"0.1", "0.0", "0.0", "0.0", "1.5"}));

  Recode bins;
  bins.source = "age";
  // Both ends of a range belong to it: 18 is the lowest value of the second range and becomes
  // adult.
  bins.rules = parse_recode_rules("0..17=minor; 18..64=adult; 65..200=senior");
  EXPECT_EQ(texts(apply_recode(bins, t.columns[1])), (std::vector<std::string>{"minor", "adult", "senior", "adult", "minor"}));

  Recode merge;  // several values to one category; the others missing
  merge.source = "score";
  merge.rules = parse_recode_rules("1,2=low; 4,5=high");
  merge.others_missing = true;
  // The third score is 9, which no rule names, so others_missing turns it into a missing cell.
  EXPECT_EQ(texts(apply_recode(merge, t.columns[2])), (std::vector<std::string>{"low", "high", "-", "low", "high"}));
  // A rule with several values is kept as one rule per value, and is written back that way.
  EXPECT_EQ(recode_rules_text(merge.rules), "1=low; 2=low; 4=high; 5=high");

  Recode reverse;
  // Reversing maps a value to low + high - value: on a scale of 1 to 5, 2 becomes 6 - 2 = 4 and 5
  // becomes 1.
  reverse.kind = Recode::Kind::Reverse;
  reverse.source = "score";
  reverse.low = 1;
  reverse.high = 5;
  // 9 would turn into -3, so a value outside the scale stops the recode and names its row, counted
  // from 1.
  EXPECT_EQ(message_of([&] { apply_recode(reverse, t.columns[2]); }), "score is 9 in row 3, outside its scale 1 to 5.");
  Preparation steps;  // 9 coded as missing first, then reversed
  // prepare applies missing codes before recodes. In the other order the 9 would still be there
  // and raise the scale error above.
  steps.missing_codes["score"] = parse_missing_codes("9");
  // A target puts the result in a new column; the recode of age in the next test sets none, and
  // its result takes the place of the source.
  reverse.target = "score_r";
  steps.recodes.push_back(reverse);
  const auto p = prepare(t, steps);
  EXPECT_EQ(texts(column(p, "score_r")), (std::vector<std::string>{"5.0", "1.0", "-", "4.0", "2.0"}));

  EXPECT_THROW(parse_recode_rules("1 low"), PrepError);
  Recode text_range;
  text_range.source = "sex";
  // The sex column holds texts, which have no place in a numeric range.
  text_range.rules = parse_recode_rules("1..2=x");
  EXPECT_THROW(apply_recode(text_range, t.columns[0]), PrepError);
}

TEST(Recodes, AnOrderOfCategoriesFollowsTheRecodesAndNamesOnlyPresentOnes) {
  Preparation steps;
  Recode bins;
  bins.source = "age";
  bins.rules = parse_recode_rules("0..17=minor; 18..64=adult; 65..200=senior");
  steps.recodes.push_back(bins);
  // Spaces around the names are dropped. The order can name senior and minor only because the
  // recode has run by then: the raw column holds ages.
  steps.category_orders["age"] = parse_category_order(" senior, minor ");
  // The women are 15, 70 and 9, so no adult is left and the order is complete without that
  // category.
  steps.filter.filters.push_back({"f", "sex == \"female\"", true});
  const auto p = prepare(survey(), steps);
  EXPECT_EQ(column(p, "age").category_order(), (std::vector<std::string>{"senior", "minor"}));
  EXPECT_EQ(category_order_text(steps.category_orders["age"]), "senior,minor");

  // A name that is no category of the column is refused, so a misspelt order does not pass
  // unnoticed.
  steps.category_orders["age"] = {"senior", "child"};
  EXPECT_EQ(message_of([&] { prepare(survey(), steps); }), "age has no category \"child\" to order.");
  EXPECT_EQ(message_of([&] { parse_category_order("a,b,a"); }), "The order \"a,b,a\" names a twice.");
  EXPECT_EQ(message_of([&] { parse_category_order("a,,b"); }), "The order \"a,,b\" has an empty category.");
  Preparation unknown;
  unknown.category_orders["height"] = {"1"};
  EXPECT_EQ(message_of([&] { prepare(survey(), unknown); }), "There is no variable height for the order of categories.");
}

TEST(Steps, ComputedVariablesUseEarlierStepsAndNewNamesAreChecked) {
  Preparation steps;
  steps.missing_codes["score"] = parse_missing_codes("9");
  // Computed variables are made in the order listed: label can use adult because adult stands
  // before it. double_score sees the 9 already missing, so its third cell is missing and not 18.
  steps.computed = {{"double_score", "score * 2"}, {"adult", "age >= 18"}, {"label", "if(adult, \"a\", \"m\")"}};
  const auto p = prepare(survey(), steps);
  EXPECT_EQ(texts(column(p, "double_score")), (std::vector<std::string>{"2.0", "10.0", "-", "4.0", "8.0"}));
  EXPECT_EQ(texts(column(p, "label")), (std::vector<std::string>{"m", "a", "a", "a", "m"}));

  for (const auto& [name, message] : std::vector<std::pair<std::string, std::string>>{
           {"age", "A variable named age exists already."},
           {"2nd", "\"2nd\" cannot name a variable: use letters, digits and underscores, not starting with a digit."},
           {"", "The new variable needs a name."}}) {
    Preparation bad;
    // The expression is a plain valid constant, which leaves the name as the only possible fault.
    bad.computed = {{name, "1"}};
    EXPECT_EQ(message_of([&] { prepare(survey(), bad); }), message);
  }
  Preparation faulty;
  // The first score is 1, so the divisor is 0 in row 1. The message puts the variable and its
  // expression in front, while the position counts within the expression alone: the slash is its
  // fifth character.
  faulty.computed = {{"r", "age / (score - 1)"}};
  EXPECT_EQ(message_of([&] { prepare(survey(), faulty); }), "r = age / (score - 1): Division by zero at position 5 in row 1.");
}

// Variables of unequal length (cells dropped by an earlier version) cannot be paired row by
// row: every kind of step refuses them, naming the odd ones, before reading a cell.
TEST(Steps, VariablesOfUnequalLengthAreRefusedByName) {
  NamedColumns t = survey();
  const size_t first_four[] = {0, 1, 2, 3};
  // age keeps four cells and score three, while sex and precip keep five. The length shared by the
  // others is the measure, and the message names the columns that depart from it.
  t.columns[1] = t.columns[1].take(first_four);
  t.columns[2] = t.columns[2].take(std::span<const size_t>(first_four, 3));
  // Each preparation holds a single kind of step, so the length check has to cover each kind
  // without help from another.
  Preparation filter, computed, codes, weight;
  filter.filter.filters = {{"adults", "age >= 18", true}};
  computed.computed = {{"older", "age + 1"}};
  codes.missing_codes["score"] = parse_missing_codes("9");
  weight.weight = "score";
  for (const Preparation& steps : {filter, computed, codes, weight})
    EXPECT_EQ(message_of([&] { prepare(t, steps); }),
              "The steps pair the variables row by row, but age has 4, score has 3 rows where the others have 5. "
              "Open the data file again to prepare its table.");
  // The same filter works on the whole table, keeping 34, 70 and 18, so the refusals above come
  // from the lengths and not from the step.
  EXPECT_EQ(prepare(survey(), filter).kept_rows, 3u);
}

TEST(Weights, RowsBecomeAsManyCasesAsTheirWeight) {
  NamedColumns t;
  t.names = {"sex", "Freq"};
  t.columns.push_back(Column::from_texts({"f", "m", "f"}));
  // A weight of 0 is allowed and drops its row: 2 + 0 + 3 gives five cases, all "f", and no "m"
  // remains.
  t.columns.push_back(Column::from_ints({2, 0, 3}));
  Preparation steps;
  steps.weight = "Freq";
  const auto p = prepare(t, steps);
  // The weight column has done its work once the rows are repeated, and it leaves the table.
  EXPECT_EQ(p.table.names, std::vector<std::string>{"sex"});
  EXPECT_EQ(texts(p.table.columns[0]), (std::vector<std::string>{"f", "f", "f", "f", "f"}));
  // Several cases can come from one row, so the old row labels give way to plain numbering.
  EXPECT_TRUE(p.table.columns[0].has_default_labels());
  EXPECT_EQ(p.cases, 5u);
  EXPECT_EQ(p.lines(), std::vector<std::string>{"Cases weighted by Freq (5 cases from 3 rows)."});
}

TEST(Weights, ColumnsThatAreNoCountsAreRefusedNamingTheRow) {
  // Each column has one reason to be refused. Two zeros are valid weights one by one but leave
  // nothing to analyse, and the last column passes the limit by exactly one case.
  const std::vector<std::pair<Column, std::string>> cases{
      {Column::from_ints({1, -2}), "w is -2 in row 2; a weight cannot be negative."},
      {Column::from_doubles({1, 2.5}), "w is 2.5 in row 2; a frequency weight counts cases and must be a whole number."},
      {Column::from_doubles({1, NAN}), "w is missing in row 2; every row needs a weight."},
      {Column::from_texts({"1", "x"}), "w cannot weight the cases: it holds texts, not counts."},
      {Column::from_ints({0, 0}), "The weights of w add up to no case."},
      {Column::from_ints({static_cast<int64_t>(kMaxWeightedCases), 1}), "The weights of w add up to more than 50000000 cases, more than can be analysed."},
  };
  // In this loop, column is the first part of the pair and hides the helper function of that name.
  for (const auto& [column, message] : cases) EXPECT_EQ(message_of([&] { frequency_weights(column, "w"); }), message);
}

TEST(Weights, OnlyATableOfCountsSuggestsAWeight) {
  const Column sex = Column::from_texts({"f", "m", "f", "m", "f", "m"});
  const Column counts = Column::from_ints({10, 3, 0, 7, 2, 1});
  const Column measure = Column::from_doubles({1.5, 2.25, 3.1, 4.7, 5.2, 6.9});
  // A weight is suggested only when one column both bears a count name and holds whole,
  // non-negative numbers. The name is matched without regard to case.
  EXPECT_EQ(suggested_weight({{"sex", &sex}, {"Count", &counts}}), "Count");
  EXPECT_EQ(suggested_weight({{"sex", &sex}, {"people", &counts}}), std::nullopt);  // no count name
  // A column of fractional measurements speaks against a table of counts, even though n would
  // qualify by itself.
  EXPECT_EQ(suggested_weight({{"sex", &sex}, {"n", &counts}, {"size", &measure}}), std::nullopt);
  EXPECT_EQ(suggested_weight({{"sex", &sex}, {"n", &counts}, {"weight", &counts}}), std::nullopt);  // which one?
  // The whole name must match; beginning with the letters of a count name, as "Frequent" does, is
  // not enough.
  EXPECT_TRUE(is_count_name("FREQ") && is_count_name("N") && !is_count_name("Frequent"));
}

}  // namespace
}  // namespace morvane::prep

namespace morvane::prep {
namespace {

TEST(CellEdits, ATypedTextFitsTheColumnsKindOrIsRefusedByName) {
  // The column's kind decides how the text is read, and spaces around a number are ignored. The
  // same "T" is a value in a text column and a fault in a numeric one.
  EXPECT_EQ(cell_value(" 42 ", ValueKind::Integer, "age"), Value(int64_t{42}));
  EXPECT_EQ(cell_value("2.5", ValueKind::Float, "x"), Value(2.5));
  EXPECT_EQ(cell_value("True", ValueKind::Boolean, "ok"), Value(true));
  EXPECT_EQ(cell_value("T", ValueKind::Text, "precip"), Value(std::string("T")));
  EXPECT_EQ(cell_value("2020-02-29", ValueKind::Date, "d"), Value(make_date(2020, 2, 29)));
  // An empty text clears the cell, here in a column of numbers, and is not a fault.
  EXPECT_EQ(cell_value("", ValueKind::Integer, "age"), Value(Missing{}));
  // Nothing is rounded or guessed to make a text fit: 2.5 is not cut to a whole number and "yes"
  // is not taken for True. February 29 is refused for 2019 but accepted above for the leap year
  // 2020.
  const std::vector<std::tuple<std::string, ValueKind, std::string>> refused{
      {"2.5", ValueKind::Integer, "\"2.5\" does not fit age: it holds whole numbers."},
      {"T", ValueKind::Float, "\"T\" does not fit age: it holds numbers."},
      {"yes", ValueKind::Boolean, "\"yes\" does not fit age: it holds True or False."},
      {"2019-02-29", ValueKind::Date, "\"2019-02-29\" does not fit age: it holds dates written YYYY-MM-DD."},
  };
  for (const auto& [text, kind, message] : refused)
    EXPECT_EQ(message_of([&] { cell_value(text, kind, "age"); }), message);
}

TEST(CellEdits, OneCellChangesAndTheLabelsStay) {
  // Leaves positions 0 and 1 with labels 0 and 2, so a mix-up of position and label would show.
  const Column c = Column::from_ints({1, 2, 3}).take(std::vector<size_t>{0, 2});
  // The 1 is a position in the column, not a row label. The result is a new column, and a missing
  // cell does not turn the integers into another kind.
  const Column edited = with_cell(c, 1, Missing{});
  EXPECT_EQ(texts(edited), (std::vector<std::string>{"1", "-"}));
  EXPECT_EQ(edited.label(1), 2);
  EXPECT_EQ(edited.kind(), ValueKind::Integer);
}

}  // namespace
}  // namespace morvane::prep
