#pragma once
// The values of one data column in row order. Each value carries the row label it had in
// the loaded table; dropping entries never renumbers the labels, and combining columns
// pairs values by label. Storage is typed per kind so a million-row column stays compact.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/int_cells.h"
#include "data/value.h"

namespace morvane {

enum class ValueKind { Integer, Float, Boolean, Text, Date, DateTime };

// "integer", "float", "boolean", "text", "date", "datetime".
std::string_view kind_name(ValueKind kind);

class Column {
 public:
  explicit Column(ValueKind kind = ValueKind::Float) : kind_(kind) {}

  // Columns with labels 0..n-1. A NaN in `from_doubles` is a missing value.
  static Column from_doubles(std::vector<double> values);
  static Column from_ints(std::vector<int64_t> values, std::vector<uint8_t> missing = {});
  static Column from_texts(const std::vector<std::string>& values);
  // Integer, boolean (0/1), date (days) or date-time (micros) cells with an optional
  // missing mask (1 = missing), and text cells stored back to back with their end offsets.
  static Column from_int_storage(ValueKind kind, std::vector<int64_t> values,
                                 std::vector<uint8_t> missing = {});
  static Column from_int_cells(ValueKind kind, IntCells values, std::vector<uint8_t> missing = {});
  static Column from_text_storage(std::string chars, std::vector<uint64_t> ends,
                                  std::vector<uint8_t> missing = {});
  // Cells of any kind; missing cells stay missing. Every present cell must fit `kind`.
  static Column from_values(const std::vector<Value>& values, ValueKind kind);

  ValueKind kind() const { return kind_; }
  bool is_numeric() const;  // integer, float or boolean
  size_t size() const;
  bool empty() const { return size() == 0; }

  int64_t label(size_t i) const { return labels_.empty() ? static_cast<int64_t>(i) : labels_[i]; }
  bool has_default_labels() const { return labels_.empty(); }
  std::optional<size_t> find_label(int64_t label) const;

  bool is_missing(size_t i) const;
  size_t missing_count() const;

  Value at(size_t i) const;
  // The cell as a number (integer, float, boolean, date days, date-time micros); NaN if missing.
  double number(size_t i) const;
  // The cell's text (text columns only).
  std::string_view text(size_t i) const;

  // Every cell as a number, NaN where missing or not numeric.
  std::vector<double> numbers() const;
  // The present cells as numbers, in row order.
  std::vector<double> present_numbers() const;
  // Every cell as a Value.
  std::vector<Value> values() const;

  // Marks every infinite floating-point cell missing; how many there were.
  size_t infinities_to_missing();

  // A new column of the rows at `positions`, with their labels.
  Column take(std::span<const size_t> positions) const;
  // The same rows with the cells at `positions` missing, their labels and chosen order kept:
  // cells taken out of a variable stay as rows, which the other variables pair by position.
  Column with_missing(std::span<const size_t> positions) const;
  Column drop_missing() const;
  // This column's rows get the labels of `other`, a column of the same length.
  void adopt_labels(const Column& other);
  // The rows become new cases labelled 0..n-1 (a weighted table repeats rows as cases).
  void renumber_labels() { labels_.clear(); }

  // The order the user gave the categories, as their texts; those it leaves out follow in
  // their natural order. Empty for the natural order. Kept by take().
  const std::vector<std::string>& category_order() const { return category_order_; }
  void set_category_order(std::vector<std::string> order) { category_order_ = std::move(order); }

  // Building, in row order. Appending without a label continues the default labels;
  // a column given explicit labels keeps them all.
  void reserve(size_t n);
  void append(const Value& v);
  void append(const Value& v, int64_t label);
  void append_int(int64_t v);
  void append_double(double v);
  void append_bool(bool v);
  void append_text(std::string_view v);
  void append_missing();

  // Raw storage for fast loops: integer, boolean (0/1), date (days) and date-time (micros)
  // cells live in int_data, float cells in float_data (NaN when missing).
  const IntCells& int_data() const { return ints_; }
  const std::vector<double>& float_data() const { return floats_; }

 private:
  void mark_missing(bool missing);
  void push_label();  // the label after the last one

  ValueKind kind_;
  IntCells ints_;
  std::vector<double> floats_;
  std::string chars_;               // text cells back to back
  IntCells text_ends_;  // end offset of each text cell in chars_
  std::vector<uint8_t> missing_;    // empty while nothing is missing (not used for floats)
  std::vector<int64_t> labels_;     // empty while the labels are 0..n-1
  std::vector<std::string> category_order_;
};

// Positions (in a, in b) of the rows whose labels both columns hold, in ascending label order.
std::vector<std::pair<size_t, size_t>> align_by_label(const Column& a, const Column& b);

// Both columns restricted to their common labels where neither is missing, in label order.
std::pair<Column, Column> paired_present(const Column& a, const Column& b);

}  // namespace morvane
