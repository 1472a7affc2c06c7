// The expression language, case by case: values, missing cells and faults with positions.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "data/prep/evaluate.h"
#include "data/prep/prep_error.h"

namespace morvane::prep {
namespace {

// Four rows: x = 1, 2, -, 4; y = 2, 0, 1, -; s = "a", "b", -, "a"; ok = true, false, true, -;
// start and end dates 5, 10, 31 days apart and one missing end.
struct Rows {
  // NAN stands for a missing cell here: the column reports it through is_missing, as the expected
  // "-" in the third row shows.
  Column x = Column::from_doubles({1, 2, NAN, 4});
  Column y = Column::from_doubles({2, 0, 1, NAN});
  Column s = Column::from_values({std::string("a"), std::string("b"), Missing{}, std::string("a")}, ValueKind::Text);
  Column ok = Column::from_values({true, false, true, Missing{}}, ValueKind::Boolean);
  Column start = Column::from_values({make_date(2019, 1, 1), make_date(2019, 12, 31), make_date(2020, 2, 1), make_date(2020, 1, 1)},
                                     ValueKind::Date);
  Column end = Column::from_values({make_date(2019, 1, 6), make_date(2020, 1, 10), make_date(2020, 3, 3), Missing{}},
                                   ValueKind::Date);
  ColumnSet set{4};
  // The order of these calls is the order in which the message about an unknown variable lists the
  // names.
  Rows() {
    set.add("x", x);
    set.add("y", y);
    set.add("s", s);
    set.add("ok", ok);
    set.add("start", start);
    set.add("end", end);
  }
};

std::string fixed4(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", v);
  return text;
}

// Each cell as text, "-" for missing; numbers with 4 decimals unless whole.
std::vector<std::string> cells(const Column& c) {
  std::vector<std::string> out;
  for (size_t i = 0; i < c.size(); ++i) {
    // Missing cells are sorted out before any number is read. Booleans are kept out of the numeric
    // branch so that they print as True and False instead of 1 and 0.
    if (c.is_missing(i)) out.push_back("-");
    else if (c.is_numeric() && c.kind() != ValueKind::Boolean) {
      const double v = c.number(i);
      // The tolerance lets results such as log(exp(x)) print as whole numbers even when
      // floating-point rounding leaves them a hair away.
      out.push_back(std::abs(v - std::round(v)) < 1e-12 ? std::to_string(static_cast<long long>(std::llround(v)))
                                                        : fixed4(v));
    } else out.push_back(to_text(c.at(i)));
  }
  return out;
}

struct ValueCase {
  const char* expression;
  std::vector<std::string> expected;
};

TEST(Expressions, EvaluateRowByRowWithMissingCellsPropagating) {
  // Operators pass a missing cell on unless the other side already decides the result: in row 4,
  // "x > 3 and y > 0" is true and missing, so missing, while in row 1 the false x > 3 is enough.
  // mean and sum with several arguments skip missing ones instead, so row 3 of mean(x, y) is 1,
  // from y alone; only when no argument has a value is the result missing. zscore works on the
  // whole column: the mean of 1, 2, 4 is 2.3333 and the deviation with n - 1 is 1.5275, giving
  // -0.8729 for the first row.
  const std::vector<ValueCase> cases{
      {"x + y", {"3", "2", "-", "-"}},
      {"x * 2 - 1", {"1", "3", "-", "7"}},
      {"-x ^ 2", {"-1", "-4", "-", "-16"}},           // power binds tighter than the sign
      {"2 ^ 3 ^ 2", {"512", "512", "512", "512"}},  // and to the right
      {"(x + 1) / 2", {"1", "1.5000", "-", "2.5000"}},
      {"x > 1", {"False", "True", "-", "True"}},
      {"x >= 2 and y < 5", {"False", "True", "-", "-"}},
      {"x > 3 and y > 0", {"False", "False", "-", "-"}},
      {"x > 1 or ok", {"True", "True", "True", "True"}},  // true or missing is true
      {"y == 0 or x == 4", {"False", "True", "-", "True"}},
      {"not ok", {"False", "True", "False", "-"}},
      {"s == \"a\"", {"True", "False", "-", "True"}},
      {"s = 'b' && !(x > 5)", {"False", "True", "-", "False"}},
      {"s != \"a\"", {"False", "True", "-", "False"}},
      {"if(x > 1, \"big\", \"small\")", {"small", "big", "-", "big"}},
      {"if(ok, x, missing)", {"1", "-", "-", "-"}},
      {"if(x > 1, 1, 0) + ok", {"1", "1", "-", "-"}},
      {"mean(x, y)", {"1.5000", "1", "1", "4"}},
      {"sum(x, y, 1)", {"4", "3", "2", "5"}},
      {"sum(x, y)", {"3", "2", "1", "4"}},
      {"mean(x / if(x > 0, x, 1))", {"1", "1", "-", "1"}},
      {"sqrt(x * 4)", {"2", "2.8284", "-", "4"}},
      {"abs(y - 1)", {"1", "1", "0", "-"}},
      {"round(x / 3, 2)", {"0.3300", "0.6700", "-", "1.3300"}},
      {"round(2.5) + round(-2.5)", {"0", "0", "0", "0"}},  // halves away from zero: 3 and -3
      {"log(exp(x))", {"1", "2", "-", "4"}},
      {"log10(x * 10)", {"1", "1.3010", "-", "1.6021"}},
      {"zscore(x)", {"-0.8729", "-0.2182", "-", "1.0911"}},  // R: scale(c(1, 2, 4))
      {"days(end - start)", {"5", "10", "31", "-"}},
      {"start >= \"2020-01-01\"", {"False", "False", "True", "True"}},
      {"is_missing(x) or is_missing(s)", {"False", "False", "True", "False"}},
      {"`x` + 1E1", {"11", "12", "-", "14"}},
      {"IF(x > 1 AND TRUE, 1, 2)", {"2", "1", "-", "1"}},
  };
  Rows rows;
  for (const auto& c : cases) {
    // Adds the expression to each failure message, since all cases share the same assertion line.
    SCOPED_TRACE(c.expression);
    EXPECT_EQ(cells(evaluate(parse_expression(c.expression), rows.set)), c.expected);
  }
}

struct FaultCase {
  const char* expression;
  const char* message;  // a part of the message
  // Counted from 1 in the expression's text. An expression that ends too early is reported one
  // past its last character, so "x +" gives 4.
  size_t position;
};

TEST(Expressions, FaultsNameTheirPosition) {
  // Faults of an operator point at the operator and those of a function usually at its name, but
  // the digits of round() point at the argument: y is character 10. Faults that depend on the data
  // also name the first row concerned, as in x / y, where y is 0 in row 2.
  const std::vector<FaultCase> cases{
      {"x +", "ends too early at position 4", 4},
      {"x + * 2", "Unexpected \"*\" at position 5", 5},
      {"(x + 1", "\")\" is missing at position 7", 7},
      {"x + 1)", "Unexpected \")\" at position 6", 6},
      {"x $ 2", "Unexpected character \"$\" at position 3", 3},
      {"s == \"a", "no closing \"", 6},
      {"", "empty", 1},
      {"1 < x < 3", "cannot be chained", 7},
      {"3abc", "is not a number", 1},
      {"bmi > 25", "\"bmi\" is not a variable (the variables are x, y, s, ok, start, end)", 1},
      {"s == 1", "A text is compared with a number", 3},
      {"x + s", "needs numbers, not a text", 3},
      {"x and y", "needs a condition", 3},
      {"x / y", "Division by zero at position 3 in row 2", 3},
      {"log(y)", "log() of 0, which is not positive at position 1 in row 2", 1},
      {"sqrt(y - 3)", "sqrt() of the negative number -1 at position 1 in row 1", 1},
      {"if(x > 1, s, x)", "gives a text in one case and a number in the other", 1},
      {"if(x, 1, 2)", "needs a condition", 1},
      {"mean()", "takes at least 1 argument", 1},
      {"frobnicate(x)", "\"frobnicate\" is not a function", 1},
      {"days(x)", "days() takes the difference of two dates", 1},
      {"start + end", "cannot combine a date with a date", 7},
      {"start > \"yesterday\"", "not a date written YYYY-MM-DD", 9},
      {"x == missing", "use is_missing(x)", 3},
      {"zscore(x * 0)", "at least two different values", 1},
      {"round(x, y)", "digits of round() must be a whole number", 10},
      {"start + x * 1e9", "outside the years 1 to 9999 at position 7 in row 1", 7},
  };
  Rows rows;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    try {
      // Parsing and evaluation share one try block because both report their faults as PrepError
      // with a position.
      evaluate(parse_expression(c.expression), rows.set);
      // Reached only when nothing was thrown; it records the failure and lets the remaining cases
      // run.
      ADD_FAILURE() << "no error";
    } catch (const PrepError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_EQ(e.position(), c.position) << e.what();
    }
  }
}

TEST(Expressions, DeepNestingIsRefusedNotOverflowed) {
  Rows rows;
  // A parser that recursed once per level could exhaust the stack here. Parentheses, signs and
  // negations are tried separately because each can nest by itself, and the innermost operand is
  // valid each time, so the depth is the only reason to refuse. The 50 levels below must still
  // work, which bounds the limit from the other side.
  EXPECT_THROW(parse_expression(std::string(100000, '(') + "1" + std::string(100000, ')')), PrepError);
  EXPECT_THROW(parse_expression(std::string(100000, '-') + "1"), PrepError);
  EXPECT_THROW(parse_expression(std::string(100000, '!') + "ok"), PrepError);
  EXPECT_EQ(cells(evaluate(parse_expression(std::string(50, '(') + "x" + std::string(50, ')')), rows.set)),
            (std::vector<std::string>{"1", "2", "-", "4"}));
}

TEST(Expressions, ResultsKeepTheRowLabels) {
  // take keeps the labels of the chosen rows, so the second cell sits at position 1 but carries
  // label 2.
  Column x = Column::from_doubles({1, 2, 3}).take(std::vector<size_t>{0, 2});
  ColumnSet set(2);
  set.add("x", x);
  const Column doubled = evaluate(parse_expression("x * 2"), set);
  EXPECT_EQ(doubled.label(1), 2);
  try {
    // x - 3 is 0 in the second cell. Its label 2 is counted from 0, so the message says row 3.
    evaluate(parse_expression("1 / (x - 3)"), set);
    ADD_FAILURE();
  } catch (const PrepError& e) {
    EXPECT_NE(std::string(e.what()).find("in row 3"), std::string::npos) << e.what();  // the file's row, not the position
  }
}

TEST(Expressions, ConditionsKeepOnlyTrueRows) {
  Rows rows;
  // One entry per row. A missing condition counts as not true: row 3, where x is missing, gets 0
  // just like row 1.
  EXPECT_EQ(evaluate_condition(parse_expression("x > 1"), rows.set), (std::vector<uint8_t>{0, 1, 0, 1}));
  EXPECT_THROW(evaluate_condition(parse_expression("x + 1"), rows.set), PrepError);
}

}  // namespace
}  // namespace morvane::prep
