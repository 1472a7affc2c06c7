/*
 * Computes an expression by walking its tree from the root, where each node yields a Vec with one
 * value per row and a parent combines the Vecs of its children. Types are checked as the operands
 * meet, before their cells are touched, and a fault leaves as a PrepError with its position. The
 * resulting Vec becomes a labelled column in evaluate, or one keep flag per row in
 * evaluate_condition. Text cells are only views until that last step, so the expression and the
 * columns must stay alive during the walk.
 */
#include "data/prep/evaluate.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include "data/prep/prep_error.h"

namespace morvane::prep {

void ColumnSet::add(std::string name, const Column& column) { columns_.emplace_back(std::move(name), &column); }

// Names match exactly, letter case included; when a name was added twice, the first column is
// found.
const Column* ColumnSet::find(std::string_view name) const {
  for (const auto& [known, column] : columns_)
    if (known == name) return column;
  return nullptr;
}

int64_t ColumnSet::file_row(size_t i) const {
  // Labels count from 0, so label 41 is reported as row 42. The first column's labels serve for
  // the whole set; with no column the position itself is used.
  return (label_source() ? label_source()->label(i) : static_cast<int64_t>(i)) + 1;
}

std::vector<std::string> ColumnSet::names() const {
  std::vector<std::string> out;
  for (const auto& [name, _] : columns_) out.push_back(name);
  return out;
}

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMicrosPerDay = 86400e6;

enum class Type { Number, Logical, Text, Date, Days, Missing };

// One value per row. Numbers, conditions (0/1), dates (days since 1970) and day counts live
// in `num` with NaN for missing; texts are views into the columns or the expression's
// literals, with their own missing marks. Type Missing is the literal `missing`, which takes
// the type of what it meets.
struct Vec {
  // A default Vec is the bare `missing` and has no cells at all. Code that indexes rows must first
  // turn it into a typed one with missing_vec.
  Type type = Type::Missing;
  std::vector<double> num;
  std::vector<std::string_view> text;
  std::vector<uint8_t> text_missing;
  // Lets compare() read the quoted text as a date. It has to be cleared once the rows may hold
  // anything else, as if_call does.
  const Node* literal = nullptr;  // set when the values come from one text literal
};

// Dates are left out on purpose: they take part in arithmetic only in the pairs that
// arithmetic_type lists.
bool numeric(Type t) { return t == Type::Number || t == Type::Logical || t == Type::Days; }

std::string type_text(Type t) {
  switch (t) {
    case Type::Number: return "a number";
    case Type::Logical: return "a condition";
    case Type::Text: return "a text";
    case Type::Date: return "a date";
    case Type::Days: return "a number of days";
    case Type::Missing: return "missing";
  }
  return "";
}

std::string names_list(const ColumnSet& columns) {
  auto names = columns.names();
  std::string out;
  // Keeps the message short for wide tables: with 15 variables it lists 12 and ends in "and 3
  // more".
  const size_t shown = std::min<size_t>(names.size(), 12);
  for (size_t k = 0; k < shown; ++k) out += (k ? ", " : "") + names[k];
  if (names.size() > shown) out += fmt::format(" and {} more", names.size() - shown);
  return out;
}

// Fills the storage that belongs to the type, marks for texts and NaN for the rest, so that later
// loops can index n rows without a special case.
Vec missing_vec(Type type, size_t n) {
  Vec v;
  v.type = type;
  if (type == Type::Text) {
    v.text.assign(n, {});
    v.text_missing.assign(n, 1);
  } else {
    v.num.assign(n, kNaN);
  }
  return v;
}

Vec of_column(const Column& column) {
  Vec v;
  const size_t n = column.size();
  switch (column.kind()) {
    case ValueKind::Integer:
    case ValueKind::Float: v.type = Type::Number; v.num = column.numbers(); break;
    case ValueKind::Boolean: v.type = Type::Logical; v.num = column.numbers(); break;
    case ValueKind::Date: v.type = Type::Date; v.num = column.numbers(); break;
    case ValueKind::DateTime:
      v.type = Type::Date;
      v.num = column.numbers();
      // Date-times share the day scale of dates, with the time as a fraction: noon on 2 January
      // 1970 becomes 1.5. Such a cell therefore comes after the literal "1970-01-02" and is not
      // equal to it.
      for (double& d : v.num) d /= kMicrosPerDay;
      break;
    case ValueKind::Text:
      v.type = Type::Text;
      v.text.resize(n);
      v.text_missing.resize(n);
      for (size_t i = 0; i < n; ++i) {
        v.text_missing[i] = column.is_missing(i);
        if (!v.text_missing[i]) v.text[i] = column.text(i);
      }
      break;
  }
  return v;
}

// "2019-03-01" as days since 1970, or nothing.
std::optional<double> iso_date(std::string_view text) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  // Exactly 3 fields must be read. A fourth means that a character follows the day, so "2019-03-01
  // 14:05:00" is no date here.
  if (std::sscanf(std::string(text).c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return std::nullopt;
  if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
  // 29 February 2023 passes the ranges above, and only the trip to a day number and back shows
  // that it does not exist.
  const Date date = make_date(y, m, d);
  int yy = 0, mm = 0, dd = 0;
  civil_from_days(date.days, yy, mm, dd);
  if (yy != y || mm != m || dd != d) return std::nullopt;
  return date.days;
}

class Evaluator {
 public:
  explicit Evaluator(const ColumnSet& columns) : columns_(columns), n_(columns.rows()) {}

  Vec eval(const Node& node) {
    switch (node.kind) {
      case Node::Kind::Number: return constant(Type::Number, node.number);
      case Node::Kind::Logical: return constant(Type::Logical, node.number);
      // Stays untyped and without cells so that the parent can give it the type of the other
      // operand.
      case Node::Kind::MissingLiteral: return Vec{};
      case Node::Kind::Text: {
        Vec v;
        v.type = Type::Text;
        // The rows share one view of the node's text; nothing is copied per row.
        v.text.assign(n_, node.text);
        v.text_missing.assign(n_, 0);
        v.literal = &node;
        return v;
      }
      case Node::Kind::Name: return name(node);
      case Node::Kind::Unary: return unary(node);
      case Node::Kind::Binary: return binary(node);
      case Node::Kind::Call: return call(node);
    }
    return Vec{};
  }

  // Puts the position both in the message and in the error itself, and names the row as file_row
  // counts it rather than by its index.
  PrepError row_fault(const Node& node, const std::string& what, size_t i) const {
    return PrepError(fmt::format("{} at position {} in row {}.", what, node.position, columns_.file_row(i)),
                     node.position);
  }

 private:
  static PrepError fault(const Node& node, const std::string& what) {
    return PrepError(fmt::format("{} at position {}.", what, node.position), node.position);
  }

  Vec constant(Type type, double value) const {
    Vec v;
    v.type = type;
    v.num.assign(n_, value);
    return v;
  }

  Vec name(const Node& node) const {
    const Column* column = columns_.find(node.text);
    if (!column)
      throw fault(node, fmt::format("\"{}\" is not a variable (the variables are {})", node.text, names_list(columns_)));
    return of_column(*column);
  }

  // The operand as numbers; `missing` becomes a missing number.
  Vec number_operand(const Node& node, const Node& at, const char* role) {
    // Conditions and day counts pass through with their own type, so a caller whose result is a
    // plain number has to set the type afterwards. The fault points at `at`, which may be the
    // operator or function rather than the operand.
    Vec v = eval(node);
    if (v.type == Type::Missing) return missing_vec(Type::Number, n_);
    if (!numeric(v.type))
      throw fault(at, fmt::format("{} needs a number, not {}", role, type_text(v.type)));
    return v;
  }

  Vec condition_operand(const Node& node, const Node& at, const char* role) {
    Vec v = eval(node);
    if (v.type == Type::Missing) return missing_vec(Type::Logical, n_);
    if (v.type != Type::Logical)
      throw fault(at, fmt::format("{} needs a condition such as x > 0, not {}", role, type_text(v.type)));
    return v;
  }

  Vec unary(const Node& node) {
    if (node.text == "not") {
      Vec v = condition_operand(*node.children[0], node, "\"not\"");
      // Swaps 0 and 1. A missing condition stays missing, since NaN == 0 is false and would turn
      // it into a definite 0.
      for (double& x : v.num)
        if (!std::isnan(x)) x = x == 0;
      return v;
    }
    Vec v = number_operand(*node.children[0], node, "\"-\"");
    for (double& x : v.num) x = -x;
    // The negative of a true condition is -1, which is no longer a condition. A negated day count
    // stays a day count.
    if (v.type == Type::Logical) v.type = Type::Number;
    return v;
  }

  Vec binary(const Node& node) {
    const std::string& op = node.text;
    if (op == "and" || op == "or") return logic(node);
    if (op == "==" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=") return compare(node);
    return arithmetic(node);
  }

  // Both sides are computed for the whole column before they are combined, so the left side does
  // not shield the right: `x != 0 and 1 / x > 2` still throws for a row where x is 0.
  Vec logic(const Node& node) {
    const std::string role = "\"" + node.text + "\"";
    Vec a = condition_operand(*node.children[0], node, role.c_str());
    const Vec b = condition_operand(*node.children[1], node, role.c_str());
    const bool is_and = node.text == "and";
    for (size_t i = 0; i < n_; ++i) {
      const double x = a.num[i], y = b.num[i];
      const double decisive = is_and ? 0 : 1;  // false decides an and, true an or
      // The decisive value is tested before NaN because it settles the row whatever the other side
      // is: `missing and false` is 0, while `missing and true` stays missing.
      if (x == decisive || y == decisive) a.num[i] = decisive;
      else if (std::isnan(x) || std::isnan(y)) a.num[i] = kNaN;
      else a.num[i] = 1 - decisive;
    }
    return a;
  }

  Vec arithmetic(const Node& node) {
    const std::string& op = node.text;
    Vec a = eval(*node.children[0]);
    Vec b = eval(*node.children[1]);
    // Next to a date, `missing` acts as a missing number of days, so `start + missing` is a
    // missing date.
    if (a.type == Type::Missing) a = missing_vec(Type::Number, n_);
    if (b.type == Type::Missing) b = missing_vec(Type::Number, n_);
    // Must come before the loops: a text operand has an empty `num`, and this call throws for it.
    // After it both operands have n_ numbers, and the result is written over the left one.
    const Type result = arithmetic_type(node, a.type, b.type);
    const double* y = b.num.data();
    double* x = a.num.data();
    if (op == "+") {
      for (size_t i = 0; i < n_; ++i) x[i] += y[i];
    } else if (op == "-") {
      for (size_t i = 0; i < n_; ++i) x[i] -= y[i];
    } else if (op == "*") {
      for (size_t i = 0; i < n_; ++i) x[i] *= y[i];
    } else if (op == "/") {
      for (size_t i = 0; i < n_; ++i) {
        // A missing numerator over 0 is let through and stays missing; only a present number
        // divided by 0 is a fault.
        if (y[i] == 0 && !std::isnan(x[i])) throw row_fault(node, "Division by zero", i);
        x[i] /= y[i];
      }
    } else {
      for (size_t i = 0; i < n_; ++i) {
        const double base = x[i];
        x[i] = std::pow(x[i], y[i]);
        // (-8) ^ 0.5 gives NaN from two present numbers. Left alone it would pass for a missing
        // cell, so it is reported with its row.
        if (std::isnan(x[i]) && !std::isnan(base) && !std::isnan(y[i]))
          throw row_fault(node, fmt::format("{} ^ {} has no real value", base, y[i]), i);
      }
    }
    a.type = result;
    if (result == Type::Date) check_dates(node, a);
    return a;
  }

  // A date moved by a number of days must stay a calendar date (years 1 to 9999).
  void check_dates(const Node& node, const Vec& v) const {
    // The bounds are worked out once, on the first call. Missing dates are skipped.
    static const double first = make_date(1, 1, 1).days, last = make_date(9999, 12, 31).days;
    for (size_t i = 0; i < n_; ++i)
      if (!std::isnan(v.num[i]) && (v.num[i] < first || v.num[i] > last))
        throw row_fault(node, "The date falls outside the years 1 to 9999", i);
  }

  // The order of the tests decides the result: date minus date is a day count, a date plus or
  // minus a number is a date, and a number may be added to a date but not have a date taken from
  // it. Two day counts added give a plain number, which days() then refuses.
  static Type arithmetic_type(const Node& node, Type a, Type b) {
    const std::string& op = node.text;
    if (a == Type::Date && b == Type::Date && op == "-") return Type::Days;
    if (a == Type::Date && numeric(b) && (op == "+" || op == "-")) return Type::Date;
    if (numeric(a) && b == Type::Date && op == "+") return Type::Date;
    if (numeric(a) && numeric(b)) return Type::Number;
    // Picks the operand to blame: with a number on the left it is the right one, otherwise the
    // left one.
    const Type wrong = numeric(a) || a == Type::Date ? b : a;
    if (a == Type::Date || b == Type::Date)
      throw fault(node, fmt::format("\"{}\" cannot combine {} with {}", op, type_text(a), type_text(b)));
    throw fault(node, fmt::format("\"{}\" needs numbers, not {}", op, type_text(wrong)));
  }

  Vec compare(const Node& node) {
    Vec a = eval(*node.children[0]);
    Vec b = eval(*node.children[1]);
    // This concerns only the bare word `missing`; a missing cell in a column gives a missing
    // result for its row further down.
    if (a.type == Type::Missing || b.type == Type::Missing)
      throw fault(node, "A comparison with missing is always missing; use is_missing(x) to find missing cells");
    // A text in quotes next to a date is a date.
    if (a.type == Type::Date && b.literal) b = literal_date(*b.literal);
    // Only a text written directly in the expression is read as a date. A text column, or an if()
    // that gives texts, fails the type test below when it meets a date.
    if (b.type == Type::Date && a.literal) a = literal_date(*a.literal);
    // Day counts and conditions count as numbers here, so `end - start > 30` works without days().
    const bool numbers = numeric(a.type) && numeric(b.type);
    const bool same = a.type == b.type && (a.type == Type::Text || a.type == Type::Date);
    if (!numbers && !same) {
      const bool text_number = (a.type == Type::Text && numeric(b.type)) || (b.type == Type::Text && numeric(a.type));
      throw fault(node, text_number ? "A text is compared with a number (put the number in quotes if the variable holds texts)"
                                    : fmt::format("\"{}\" cannot compare {} with {}", node.text, type_text(a.type),
                                                  type_text(b.type)));
    }
    Vec out;
    out.type = Type::Logical;
    out.num.resize(n_);
    const auto test = comparison(node.text);
    if (a.type == Type::Text) {
      // Texts compare character by character, so "10" comes before "9" and "Z" before "a". A row
      // with either side missing is not compared at all.
      for (size_t i = 0; i < n_; ++i)
        out.num[i] = a.text_missing[i] || b.text_missing[i] ? kNaN : test(a.text[i].compare(b.text[i]));
    } else {
      for (size_t i = 0; i < n_; ++i) {
        const double x = a.num[i], y = b.num[i];
        // NaN is tested first because both x < y and x > y are false for it, and the row would
        // come out as equal.
        out.num[i] = std::isnan(x) || std::isnan(y) ? kNaN : test(x < y ? -1 : x > y ? 1 : 0);
      }
    }
    return out;
  }

  Vec literal_date(const Node& literal) const {
    const auto days = iso_date(literal.text);
    if (!days) throw fault(literal, fmt::format("\"{}\" is not a date written YYYY-MM-DD", literal.text));
    return constant(Type::Date, *days);
  }

  // Picks the test once per column instead of once per row. The argument is the sign of a
  // three-way comparison, negative, 0 or positive, so one set of tests serves texts and numbers.
  // The last return is >=, the one operator left of those binary() sends here.
  static std::function<double(int)> comparison(const std::string& op) {
    if (op == "==") return [](int c) { return double(c == 0); };
    if (op == "!=") return [](int c) { return double(c != 0); };
    if (op == "<") return [](int c) { return double(c < 0); };
    if (op == "<=") return [](int c) { return double(c <= 0); };
    if (op == ">") return [](int c) { return double(c > 0); };
    return [](int c) { return double(c >= 0); };
  }

  // A `high` of SIZE_MAX means that there is no upper limit.
  void expect_arguments(const Node& node, size_t low, size_t high) const {
    const size_t given = node.children.size();
    if (given >= low && given <= high) return;
    const std::string wanted = low == high ? fmt::format("{}", low)
                               : high == SIZE_MAX ? fmt::format("at least {}", low)
                                                  : fmt::format("{} or {}", low, high);
    throw fault(node, fmt::format("{}() takes {} argument{}, not {}", node.text, wanted, high == 1 ? "" : "s", given));
  }

  // The parser has already put function names in lower case, so exact comparison is enough and
  // `LOG(x)` works.
  Vec call(const Node& node) {
    const std::string& f = node.text;
    if (f == "if") return if_call(node);
    if (f == "mean" || f == "sum") return row_summary(node);
    if (f == "zscore") return zscore(node);
    if (f == "days") return days(node);
    if (f == "is_missing") return is_missing_call(node);
    if (f == "round") return round_call(node);
    if (f == "log" || f == "log10" || f == "exp" || f == "sqrt" || f == "abs") return elementwise(node);
    throw fault(node, fmt::format("\"{}\" is not a function (the functions are if, log, log10, exp, sqrt, abs, round, "
                                  "mean, sum, zscore, days, is_missing)", f));
  }

  // Both results are computed for every row before the condition chooses between them, so a fault
  // in the branch not taken still throws: `if(x > 0, log(x), 0)` fails when some x is 0.
  Vec if_call(const Node& node) {
    expect_arguments(node, 3, 3);
    const Vec c = condition_operand(*node.children[0], node, "The first argument of if()");
    Vec a = eval(*node.children[1]);
    Vec b = eval(*node.children[2]);
    // A bare `missing` takes the other branch's type. Two different numeric types, such as a
    // condition and a number, meet as a number; any other mix is a fault.
    Type type = a.type == Type::Missing ? b.type : a.type;
    if (b.type != Type::Missing && b.type != type) {
      if (numeric(a.type) && numeric(b.type)) type = Type::Number;
      else
        throw fault(node, fmt::format("if() gives {} in one case and {} in the other", type_text(a.type), type_text(b.type)));
    }
    // With both branches `missing` there is still no type, and the caller decides.
    if (type == Type::Missing) return Vec{};
    if (a.type == Type::Missing) a = missing_vec(type, n_);
    if (b.type == Type::Missing) b = missing_vec(type, n_);
    a.type = type;
    // Some rows may now hold the other branch's text. With the mark kept, compare() would read the
    // whole column as the first branch's date.
    a.literal = nullptr;
    for (size_t i = 0; i < n_; ++i) {
      // A missing condition takes neither branch: the row becomes missing. Otherwise 0 takes the
      // second value, and any row left alone already holds the first.
      const bool unknown = std::isnan(c.num[i]);
      const bool take_b = !unknown && c.num[i] == 0;
      if (type == Type::Text) {
        if (take_b) {
          a.text[i] = b.text[i];
          a.text_missing[i] = b.text_missing[i];
        }
        if (unknown) a.text_missing[i] = 1;
      } else {
        if (take_b) a.num[i] = b.num[i];
        if (unknown) a.num[i] = kNaN;
      }
    }
    return a;
  }

  // Works across the arguments within each row, not down the column, keeping a running total and
  // count per row. mean(2, missing, 4) is 6 / 2 = 3.
  Vec row_summary(const Node& node) {
    expect_arguments(node, 1, SIZE_MAX);
    std::vector<double> total(n_, 0.0), count(n_, 0.0);
    for (const auto& child : node.children) {
      const Vec v = number_operand(*child, *child, (node.text + "()").c_str());
      for (size_t i = 0; i < n_; ++i) {
        if (std::isnan(v.num[i])) continue;
        total[i] += v.num[i];
        count[i] += 1;
      }
    }
    Vec out;
    out.type = Type::Number;
    out.num.resize(n_);
    const bool mean = node.text == "mean";
    // The count tells a row with nothing to add, which is missing, from one whose values add up to
    // 0.
    for (size_t i = 0; i < n_; ++i) out.num[i] = count[i] == 0 ? kNaN : mean ? total[i] / count[i] : total[i];
    return out;
  }

  // Unlike mean() and sum(), this works down the column: one pass for the mean, a second for the
  // spread, divided by n - 1. The values 1, 2, 3 have mean 2 and deviation 1 and become -1, 0, 1.
  // Missing cells count in neither pass and stay missing.
  Vec zscore(const Node& node) {
    expect_arguments(node, 1, 1);
    Vec v = number_operand(*node.children[0], node, "zscore()");
    double sum = 0;
    size_t n = 0;
    for (double x : v.num)
      if (!std::isnan(x)) sum += x, ++n;
    const double mean = n ? sum / static_cast<double>(n) : kNaN;
    double squares = 0;
    for (double x : v.num)
      if (!std::isnan(x)) squares += (x - mean) * (x - mean);
    const double sd = n > 1 ? std::sqrt(squares / static_cast<double>(n - 1)) : 0;
    // Written as a negation so that a NaN deviation is refused as well as 0. A column with no
    // value or just one arrives here with 0.
    if (!(sd > 0)) throw fault(node, "zscore() needs at least two different values");
    for (double& x : v.num) x = (x - mean) / sd;
    v.type = Type::Number;
    return v;
  }

  Vec days(const Node& node) {
    expect_arguments(node, 1, 1);
    Vec v = eval(*node.children[0]);
    if (v.type == Type::Missing) return missing_vec(Type::Number, n_);
    if (v.type != Type::Days)
      throw fault(node, fmt::format("days() takes the difference of two dates, like days(end - start), not {}",
                                    type_text(v.type)));
    // Only the type changes. With date-times the count keeps its fraction, so 36 hours are 1.5
    // days.
    v.type = Type::Number;
    return v;
  }

  Vec is_missing_call(const Node& node) {
    expect_arguments(node, 1, 1);
    const Vec v = eval(*node.children[0]);
    Vec out;
    out.type = Type::Logical;
    // The argument is computed like any other, so a fault inside it still throws. A text has its
    // marks copied as 0 or 1, since its `num` is empty.
    if (v.type == Type::Missing) out.num.assign(n_, 1);
    else if (v.type == Type::Text) out.num.assign(v.text_missing.begin(), v.text_missing.end());
    else {
      out.num.resize(n_);
      for (size_t i = 0; i < n_; ++i) out.num[i] = std::isnan(v.num[i]);
    }
    return out;
  }

  // Halves round away from zero, as people round by hand: round(2.5) is 3.
  Vec round_call(const Node& node) {
    expect_arguments(node, 1, 2);
    Vec v = number_operand(*node.children[0], node, "round()");
    double scale = 1;
    if (node.children.size() == 2) {
      const Node& digits = *node.children[1];
      // The digits must be a number written in the expression, so that one scale holds for all
      // rows. For round(3.14159, 2) the scale is 100: 314.159 becomes 314, then 3.14.
      if (digits.kind != Node::Kind::Number || digits.number != std::floor(digits.number) || std::abs(digits.number) > 15)
        throw fault(digits, "The digits of round() must be a whole number from -15 to 15");
      scale = std::pow(10.0, digits.number);
    }
    for (double& x : v.num) x = std::round(x * scale) / scale;
    v.type = Type::Number;
    return v;
  }

  Vec elementwise(const Node& node) {
    expect_arguments(node, 1, 1);
    const std::string& f = node.text;
    Vec v = number_operand(*node.children[0], node, (f + "()").c_str());
    for (size_t i = 0; i < n_; ++i) {
      double& x = v.num[i];
      if (std::isnan(x)) continue;
      if ((f == "log" || f == "log10") && x <= 0) throw row_fault(node, fmt::format("{}() of {}, which is not positive", f, x), i);
      if (f == "sqrt" && x < 0) throw row_fault(node, fmt::format("sqrt() of the negative number {}", x), i);
      x = f == "log" ? std::log(x) : f == "log10" ? std::log10(x) : f == "exp" ? std::exp(x) : f == "sqrt" ? std::sqrt(x) : std::abs(x);
      // A result beyond the range of a double, such as exp(1000), is reported with its row instead
      // of staying in the column as infinity.
      if (std::isinf(x)) throw row_fault(node, fmt::format("{}() is too large", f), i);
    }
    v.type = Type::Number;
    return v;
  }

  const ColumnSet& columns_;
  size_t n_;
};

// Takes the Vec by value so that number cells and text marks can be moved into the column. Day
// counts are stored as plain numbers, and an expression that is only `missing` gives a number
// column with every cell missing.
Column to_column(Vec v, size_t n) {
  Column out;
  switch (v.type) {
    case Type::Missing: out = Column::from_doubles(std::vector<double>(n, kNaN)); break;
    case Type::Number:
    case Type::Days: out = Column::from_doubles(std::move(v.num)); break;
    case Type::Logical:
    case Type::Date: {
      std::vector<int64_t> cells(n);
      std::vector<uint8_t> missing(n);
      for (size_t i = 0; i < n; ++i) {
        missing[i] = std::isnan(v.num[i]);
        // floor() drops the time of day towards the earlier date. Day 1.5 becomes 1, and -0.5,
        // noon on 31 December 1969, becomes -1, where plain truncation would give 0, the next day.
        // Missing cells hold 0 under their mark.
        cells[i] = missing[i] ? 0 : static_cast<int64_t>(std::floor(v.num[i]));
      }
      out = Column::from_int_storage(v.type == Type::Logical ? ValueKind::Boolean : ValueKind::Date, std::move(cells),
                                     std::move(missing));
      break;
    }
    case Type::Text: {
      // The texts are joined into one string, and `ends` holds where each row stops. "ab",
      // missing, "c" gives "abc" with ends 2, 2, 3; the missing row adds nothing and repeats the
      // end before it. This copies the characters out of the views.
      std::string chars;
      std::vector<uint64_t> ends(n);
      for (size_t i = 0; i < n; ++i) {
        if (!v.text_missing[i]) chars += v.text[i];
        ends[i] = chars.size();
      }
      out = Column::from_text_storage(std::move(chars), std::move(ends), std::move(v.text_missing));
      break;
    }
  }
  return out;
}

}  // namespace

Column evaluate(const Expression& expression, const ColumnSet& columns) {
  Column out = to_column(Evaluator(columns).eval(*expression.root), columns.rows());
  // The computed column is built from bare cells, so it takes its row labels from the set.
  if (const Column* labels = columns.label_source()) out.adopt_labels(*labels);
  return out;
}

std::vector<uint8_t> evaluate_condition(const Expression& expression, const ColumnSet& columns) {
  const Vec v = Evaluator(columns).eval(*expression.root);
  // Has to come before the loop, because a text or a bare `missing` has no numbers to index. It
  // also refuses plain numbers, even a column of 0 and 1.
  if (v.type != Type::Logical)
    throw PrepError(fmt::format("A filter needs a condition such as age >= 18, and \"{}\" gives {}.", expression.source,
                                type_text(v.type)),
                    1);
  std::vector<uint8_t> keep(columns.rows());
  // NaN == 1 is false, which is how a missing result drops the row.
  for (size_t i = 0; i < keep.size(); ++i) keep[i] = v.num[i] == 1;
  return keep;
}

}  // namespace morvane::prep
