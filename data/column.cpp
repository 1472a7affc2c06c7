/*
 * Stores one column's cells in the container its kind selects: floats in one vector, texts as one
 * string with end offsets, and the other kinds as integers. A missing float is a NaN; the other
 * kinds use a mask, and an empty mask or label vector stands for the default case. The factories
 * check caller-supplied storage, because the readers index it without bounds checks. Appending
 * stores the cell first, then updates the mask, then the labels. Row selection copies cells, mask
 * and labels together, so two columns can later be matched by label even after rows were dropped
 * from either.
 */
#include "data/column.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace morvane {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}

std::string_view kind_name(ValueKind kind) {
  switch (kind) {
    case ValueKind::Integer: return "integer";
    case ValueKind::Float: return "float";
    case ValueKind::Boolean: return "boolean";
    case ValueKind::Text: return "text";
    case ValueKind::Date: return "date";
    case ValueKind::DateTime: return "datetime";
  }
  return "text";
}

Column Column::from_doubles(std::vector<double> values) {
  Column c(ValueKind::Float);
  c.floats_ = std::move(values);
  return c;
}

namespace {
// Lets the factories discard a mask of zeros, so a column with nothing missing keeps the empty
// mask that is_missing answers from at once.
bool any_set(const std::vector<uint8_t>& mask) {
  return std::any_of(mask.begin(), mask.end(), [](uint8_t m) { return m != 0; });
}
}  // namespace

Column Column::from_ints(std::vector<int64_t> values, std::vector<uint8_t> missing) {
  return from_int_storage(ValueKind::Integer, std::move(values), std::move(missing));
}

Column Column::from_int_storage(ValueKind kind, std::vector<int64_t> values,
                                std::vector<uint8_t> missing) {
  return from_int_cells(kind, IntCells(values), std::move(missing));
}

Column Column::from_int_cells(ValueKind kind, IntCells values, std::vector<uint8_t> missing) {
  // Float and text cells are read from other members, so size() would report 0 for such a column
  // while its cells sat in ints_.
  if (kind == ValueKind::Float || kind == ValueKind::Text)
    throw std::invalid_argument("integer storage for a float or text column");
  if (!missing.empty() && missing.size() != values.size())
    throw std::invalid_argument("missing mask and values differ in length");
  Column c(kind);
  c.ints_ = std::move(values);
  if (any_set(missing)) c.missing_ = std::move(missing);
  return c;
}

Column Column::from_text_storage(std::string chars, std::vector<uint64_t> ends,
                                 std::vector<uint8_t> missing) {
  if (!missing.empty() && missing.size() != ends.size())
    throw std::invalid_argument("missing mask and values differ in length");
  // Ascending ends with the last one inside chars put every cell within the string, and text() can
  // subtract neighbouring ends without wrapping below zero. Equal neighbours are allowed and mean
  // an empty text: chars "abcd" with ends 2, 2, 4 gives "ab", "" and "cd".
  if (!ends.empty() && (ends.back() > chars.size() || !std::is_sorted(ends.begin(), ends.end())))
    throw std::invalid_argument("text offsets out of order");
  Column c(ValueKind::Text);
  c.chars_ = std::move(chars);
  c.text_ends_ = IntCells(ends);
  if (any_set(missing)) c.missing_ = std::move(missing);
  return c;
}

Column Column::from_texts(const std::vector<std::string>& values) {
  Column c(ValueKind::Text);
  c.reserve(values.size());
  for (const auto& v : values) c.append_text(v);
  return c;
}

Column Column::from_values(const std::vector<Value>& values, ValueKind kind) {
  Column c(kind);
  c.reserve(values.size());
  for (const auto& v : values) c.append(v);
  return c;
}

bool Column::is_numeric() const {
  return kind_ == ValueKind::Integer || kind_ == ValueKind::Float || kind_ == ValueKind::Boolean;
}

size_t Column::size() const {
  switch (kind_) {
    case ValueKind::Float: return floats_.size();
    case ValueKind::Text: return text_ends_.size();
    default: return ints_.size();
  }
}

std::optional<size_t> Column::find_label(int64_t label) const {
  if (labels_.empty()) {
    // With default labels the label is the position itself, so a range check replaces the search.
    if (label >= 0 && static_cast<size_t>(label) < size()) return static_cast<size_t>(label);
    return std::nullopt;
  }
  // Labels stay ascending unless a caller built the column with others.
  auto it = std::lower_bound(labels_.begin(), labels_.end(), label);
  if (it != labels_.end() && *it == label) return static_cast<size_t>(it - labels_.begin());
  // The binary search can miss a label when the labels are out of order, so a miss is confirmed by
  // a full scan. Looking up an absent label therefore costs linear time.
  auto lin = std::find(labels_.begin(), labels_.end(), label);
  if (lin != labels_.end()) return static_cast<size_t>(lin - labels_.begin());
  return std::nullopt;
}

bool Column::is_missing(size_t i) const {
  if (kind_ == ValueKind::Float) return std::isnan(floats_[i]);
  return !missing_.empty() && missing_[i] != 0;
}

size_t Column::missing_count() const {
  if (kind_ == ValueKind::Float)
    return static_cast<size_t>(
        std::count_if(floats_.begin(), floats_.end(), [](double d) { return std::isnan(d); }));
  return static_cast<size_t>(std::count(missing_.begin(), missing_.end(), uint8_t{1}));
}

size_t Column::infinities_to_missing() {
  if (kind_ != ValueKind::Float) return 0;
  size_t count = 0;
  for (double& d : floats_)
    if (std::isinf(d)) {
      d = std::numeric_limits<double>::quiet_NaN();
      ++count;
    }
  return count;
}

Value Column::at(size_t i) const {
  // Missing cells still occupy storage, where append leaves 0 or an empty text, so the missing
  // test has to come before the stored cell is read.
  if (is_missing(i)) return Missing{};
  switch (kind_) {
    case ValueKind::Integer: return ints_[i];
    case ValueKind::Float: return floats_[i];
    case ValueKind::Boolean: return ints_[i] != 0;
    case ValueKind::Text: return std::string(text(i));
    case ValueKind::Date: return Date{static_cast<int32_t>(ints_[i])};
    case ValueKind::DateTime: return DateTime{ints_[i]};
  }
  return Missing{};
}

double Column::number(size_t i) const {
  if (kind_ == ValueKind::Float) return floats_[i];
  if (kind_ == ValueKind::Text || is_missing(i)) return kNaN;
  // Integers beyond 2^53 lose their lowest digits here: 9007199254740993 becomes 9007199254740992.
  // Code that needs the exact value reads at() or int_data().
  return static_cast<double>(ints_[i]);
}

// The view points into chars_, so it must not be used after a text is appended or the column is
// gone.
std::string_view Column::text(size_t i) const {
  if (kind_ != ValueKind::Text) throw std::logic_error("not a text column");
  const uint64_t begin = i == 0 ? 0 : text_ends_[i - 1];
  return std::string_view(chars_).substr(begin, text_ends_[i] - begin);
}

std::vector<double> Column::numbers() const {
  if (kind_ == ValueKind::Float) return floats_;
  std::vector<double> out(size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = number(i);
  return out;
}

std::vector<double> Column::present_numbers() const {
  std::vector<double> out;
  out.reserve(size());
  for (size_t i = 0; i < size(); ++i)
    if (!is_missing(i)) out.push_back(number(i));
  return out;
}

std::vector<Value> Column::values() const {
  std::vector<Value> out;
  out.reserve(size());
  for (size_t i = 0; i < size(); ++i) out.push_back(at(i));
  return out;
}

Column Column::take(std::span<const size_t> positions) const {
  // Storage is copied kind by kind and sized once: a million-row take allocates exactly
  // what it keeps.
  Column c(kind_);
  const size_t n = positions.size();
  if (kind_ == ValueKind::Float) {
    c.floats_.resize(n);
    for (size_t k = 0; k < n; ++k) c.floats_[k] = floats_[positions[k]];
  } else if (kind_ == ValueKind::Text) {
    size_t chars = 0;
    for (size_t p : positions) chars += text(p).size();
    c.chars_.reserve(chars);
    c.text_ends_.reserve(n);
    for (size_t k = 0; k < n; ++k) {
      c.chars_ += text(positions[k]);
      c.text_ends_.push_back(static_cast<int64_t>(c.chars_.size()));
    }
  } else {
    c.ints_ = ints_.take(positions);
  }
  // The mask is copied only if a chosen row is missing, which keeps it empty for a selection
  // without gaps.
  if (!missing_.empty() && std::any_of(positions.begin(), positions.end(), [&](size_t p) { return missing_[p] != 0; })) {
    c.missing_.resize(n);
    for (size_t k = 0; k < n; ++k) c.missing_[k] = missing_[positions[k]];
  }
  // Labels stay implicit only if each chosen row's label equals its new position. From a column
  // with default labels, positions 0, 1 need no label vector, while positions 0, 2 store the
  // labels 0 and 2.
  bool default_labels = true;
  for (size_t k = 0; k < n && default_labels; ++k) default_labels = label(positions[k]) == static_cast<int64_t>(k);
  if (!default_labels) {
    c.labels_.resize(n);
    for (size_t k = 0; k < n; ++k) c.labels_[k] = label(positions[k]);
  }
  c.category_order_ = category_order_;
  return c;
}

Column Column::with_missing(std::span<const size_t> positions) const {
  std::vector<Value> cells = values();
  // The checked at() throws std::out_of_range for a position past the end; this column itself is
  // not changed either way.
  for (const size_t i : positions) cells.at(i) = Missing{};
  Column marked = from_values(cells, kind_);
  // from_values numbers its rows from 0 and knows no category order, so both are carried over by
  // hand.
  marked.labels_ = labels_;
  marked.category_order_ = category_order_;
  return marked;
}

void Column::adopt_labels(const Column& other) {
  // label() indexes labels_ directly, so a shorter source would be read past its end. An empty
  // source vector is adopted too and brings back the default labels.
  if (other.size() != size()) throw std::invalid_argument("label source differs in length");
  labels_ = other.labels_;
}

Column Column::drop_missing() const {
  std::vector<size_t> keep;
  keep.reserve(size());
  for (size_t i = 0; i < size(); ++i)
    if (!is_missing(i)) keep.push_back(i);
  if (keep.size() == size()) return *this;
  return take(keep);
}

void Column::reserve(size_t n) {
  if (kind_ == ValueKind::Float) floats_.reserve(n);
  else if (kind_ == ValueKind::Text) text_ends_.reserve(n);
  else ints_.reserve(n);
}

void Column::push_label() {
  // Explicit labels continue from the last one: after 3 and 7 comes 8. Default labels need no
  // entry.
  if (!labels_.empty()) labels_.push_back(labels_.back() + 1);
}

// Called after the cell was stored; the mask exists from the first missing cell on.
void Column::mark_missing(bool missing) {
  if (kind_ == ValueKind::Float) return;
  // The new cell already counts in size(), so the zeros cover only the cells before it. If the
  // third cell is the first missing one, the mask starts as 0, 0 and the next line makes it 0, 0,
  // 1.
  if (missing && missing_.empty()) missing_.assign(size() - 1, 0);
  if (missing || !missing_.empty()) missing_.push_back(missing ? 1 : 0);
}

void Column::append_int(int64_t v) {
  ints_.push_back(v);
  mark_missing(false);
  push_label();
}

void Column::append_double(double v) {
  floats_.push_back(v);
  push_label();
}

void Column::append_bool(bool v) { append_int(v ? 1 : 0); }

void Column::append_text(std::string_view v) {
  chars_.append(v);
  text_ends_.push_back(static_cast<int64_t>(chars_.size()));
  mark_missing(false);
  push_label();
}

void Column::append_missing() { append(Missing{}); }

void Column::append(const Value& v) {
  const bool missing = std::holds_alternative<Missing>(v);
  switch (kind_) {
    case ValueKind::Float:
      floats_.push_back(missing ? kNaN : to_number(v));
      break;
    case ValueKind::Text:
      if (missing) {
        // Repeating the current end gives the missing cell an empty text and keeps one offset per
        // row; only the mask tells it from a present empty text.
        text_ends_.push_back(static_cast<int64_t>(chars_.size()));
      } else {
        chars_.append(std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : to_text(v));
        text_ends_.push_back(static_cast<int64_t>(chars_.size()));
      }
      break;
    case ValueKind::Date:
      ints_.push_back(missing ? 0 : std::get<Date>(v).days);
      break;
    case ValueKind::DateTime:
      // A date is accepted as midnight of its day, so day 2 is stored as 172,800,000,000
      // microseconds. A present value that is neither a date nor a date-time makes std::get throw
      // before anything is stored.
      ints_.push_back(missing ? 0 : std::holds_alternative<Date>(v)
                                        ? int64_t{std::get<Date>(v).days} * 86'400'000'000LL
                                        : std::get<DateTime>(v).micros);
      break;
    default: {
      const double d = missing ? 0.0 : to_number(v);
      // Whole numbers pass whatever type they arrive in: 2.0 is stored as 2, while 2.5 throws and
      // leaves the column as it was.
      if (!missing && (std::isnan(d) || d != std::floor(d)))
        throw std::invalid_argument("value does not fit a " + std::string(kind_name(kind_)) + " column");
      // An int64 is stored directly instead of through d, which would lose the low digits of
      // values beyond 2^53.
      ints_.push_back(missing ? 0
                      : std::holds_alternative<int64_t>(v) ? std::get<int64_t>(v)
                                                          : static_cast<int64_t>(d));
    }
  }
  mark_missing(missing);
  push_label();
}

void Column::append(const Value& v, int64_t label) {
  append(v);
  // replace the default label just pushed by the given one
  if (labels_.empty()) {
    // A label equal to the row's position keeps the labels implicit. Otherwise they are written
    // out first: label 5 on the third cell turns 0, 1, 2 into 0, 1, 5, and the next unlabelled
    // cell gets 6.
    if (label == static_cast<int64_t>(size() - 1)) return;
    labels_.resize(size());
    std::iota(labels_.begin(), labels_.end(), int64_t{0});
  }
  labels_.back() = label;
}

std::vector<std::pair<size_t, size_t>> align_by_label(const Column& a, const Column& b) {
  std::vector<std::pair<size_t, size_t>> out;
  // Default labels equal the positions, so the common rows are simply the first ones, up to the
  // shorter length, and no sort is needed.
  if (a.has_default_labels() && b.has_default_labels()) {
    const size_t n = std::min(a.size(), b.size());
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) out.emplace_back(i, i);
    return out;
  }
  auto order = [](const Column& c) {
    std::vector<size_t> idx(c.size());
    std::iota(idx.begin(), idx.end(), size_t{0});
    // Sorting positions leaves the columns untouched, and the stable sort keeps rows with equal
    // labels in row order.
    std::stable_sort(idx.begin(), idx.end(), [&](size_t x, size_t y) { return c.label(x) < c.label(y); });
    return idx;
  };
  const auto ia = order(a), ib = order(b);
  size_t i = 0, j = 0;
  // Merges the two sorted orders, advancing the side with the smaller label. Labels 0, 2, 5
  // against 2, 3, 5 give the pairs (1, 0) and (2, 2). Repeated labels pair one to one, so 4, 4
  // against a single 4 gives one pair.
  while (i < ia.size() && j < ib.size()) {
    const int64_t la = a.label(ia[i]), lb = b.label(ib[j]);
    if (la < lb) ++i;
    else if (lb < la) ++j;
    else out.emplace_back(ia[i++], ib[j++]);
  }
  return out;
}

std::pair<Column, Column> paired_present(const Column& a, const Column& b) {
  std::vector<size_t> pa, pb;
  for (auto [i, j] : align_by_label(a, b)) {
    // A row missing on either side is dropped from both, so the two results have equal length and
    // row k of one belongs to row k of the other.
    if (a.is_missing(i) || b.is_missing(j)) continue;
    pa.push_back(i);
    pb.push_back(j);
  }
  return {a.take(pa), b.take(pb)};
}

}  // namespace morvane
