#pragma once
// Evaluating an expression over the rows of a table, a whole column at a time.
//
// Types: numbers (integer and floating-point columns), conditions (boolean columns and
// comparisons), texts, dates (date and date-time columns; a text in quotes compared with a
// date is read as YYYY-MM-DD) and differences of dates in days. A boolean counts as 0 or 1 in
// arithmetic.
//
// Missing cells: arithmetic, comparisons and functions of a missing cell are missing;
// `a and b` is false when either side is false, `a or b` true when either side is true (the
// other side may be missing); `mean` and `sum` skip missing cells and are missing only when
// every cell of the row is; `is_missing(x)` is never missing.
//
// Faults are errors, never silent missing cells: a name that is no variable, operands of the
// wrong type (a text compared with a number), a division by zero, the log of a number that is
// not positive, the square root of a negative number. Each names its position in the
// expression and, for a fault of one row, the row (counted from 1 in the loaded file).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/column.h"
#include "data/prep/expression.h"

namespace morvane::prep {

// The variables an expression may name. Holds pointers: the columns must outlive the set.
// Every column has `rows` cells and the same row labels.
class ColumnSet {
 public:
  explicit ColumnSet(size_t rows) : rows_(rows) {}

  void add(std::string name, const Column& column);
  const Column* find(std::string_view name) const;
  size_t rows() const { return rows_; }
  // The file row (from 1) of position i.
  int64_t file_row(size_t i) const;
  const Column* label_source() const { return columns_.empty() ? nullptr : columns_.front().second; }
  std::vector<std::string> names() const;

 private:
  size_t rows_;
  std::vector<std::pair<std::string, const Column*>> columns_;
};

// The expression's value in every row, as a column with the set's row labels: numbers as
// floating point, conditions as booleans, texts, dates as dates.
Column evaluate(const Expression& expression, const ColumnSet& columns);

// Whether each row meets the condition (1) or not (0); a missing result does not meet it.
// Throws PrepError when the expression is not a condition.
std::vector<uint8_t> evaluate_condition(const Expression& expression, const ColumnSet& columns);

}  // namespace morvane::prep
