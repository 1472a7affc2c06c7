#include "data/csv_reader.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "data/csv_cells.h"
#include "data/csv_tokenizer.h"
#include "data/header_names.h"
#include "data/large_buffers.h"
#include "data/loader_error.h"
#include "data/number_format.h"
#include "data/text_window.h"

namespace morvane {
namespace {

using namespace csv_cells;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The text's name inside a sentence: "the file data.csv", "standard input".
std::string within_sentence(std::string name) {
  if (!name.empty()) name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
  return name;
}

// "line 4", or "line 4 of the file data.csv" for a named text: with several files open, the
// user must know which one to mend.
std::string line_of(size_t line, const std::string& name) {
  std::string out = "line " + std::to_string(line);
  if (!name.empty()) out += " of " + within_sentence(name);
  return out;
}

// What a column holds so far. Numbers start as integers and widen to floating point;
// anything that is not the column's kind turns it into text.
enum class Mode : uint8_t { Unknown, Int, Float, Bool, Text };

// A cell as a number of the file's format. Most cells hold no thousands separator and are
// read directly; the others are rewritten in the plain form first.
bool read_int(std::string_view cell, const NumberFormat& numbers, int64_t& out) {
  if (parse_int(cell, out)) return true;
  if (numbers.thousands == Thousands::None) return false;
  char room[kPlainNumberRoom];
  const auto plain = to_plain_number(cell, numbers, room);
  return plain && parse_int(*plain, out);
}

bool read_double(std::string_view cell, const NumberFormat& numbers, double& out) {
  if (parse_double(cell, out, numbers.decimal)) return true;
  if (numbers.thousands == Thousands::None) return false;
  char room[kPlainNumberRoom];
  const auto plain = to_plain_number(cell, numbers, room);
  return plain && parse_double(*plain, out);
}

// One column's cells in the kind seen so far.
struct ColumnBuilder {
  Mode mode = Mode::Unknown;
  bool has_missing = false;
  size_t rows = 0;
  size_t expected_rows = 0;      // for reserving storage once the kind is known
  // Missing cells while the kind is unknown are only counted: the padding of short rows under
  // a wide header takes no room until a value shows what the column holds.
  size_t pending_missing = 0;
  std::vector<int64_t> ints;     // Int, Bool (0/1)
  std::vector<double> floats;    // Float (NaN when missing)
  std::vector<uint8_t> missing;  // 1 = missing; Int, Bool, Text
  std::string chars;             // Text
  std::vector<uint64_t> ends;    // Text

  void reserve(size_t expected) { expected_rows = expected; }

  void add_missing() {
    has_missing = true;
    ++rows;
    switch (mode) {
      case Mode::Unknown: ++pending_missing; return;
      case Mode::Float: floats.push_back(kNaN); return;
      case Mode::Text: ends.push_back(chars.size()); break;
      default: ints.push_back(0); break;
    }
    missing.push_back(1);
  }

  // Integer storage is reserved only once a cell needs it: a column of fractions never
  // allocates (and frees) it, which would also push later large buffers off huge pages.
  void reserve_ints() {
    if (ints.capacity() > 0) return;
    reserve_large(ints, expected_rows);
    reserve_large(missing, expected_rows);
  }

  // The first value of a column of unknown kind: the missing cells before it take their place.
  void start_values() {
    reserve_ints();
    ints.resize(pending_missing, 0);
    missing.resize(pending_missing, 1);
    pending_missing = 0;
  }

  // Floating point needs no missing mask: NaN marks the missing cells. `room`: the cells to
  // reserve for, at least those held.
  void to_float(size_t room) {
    const size_t held = pending_missing + ints.size();
    reserve_large(floats, std::max(room, held));
    floats.resize(held, kNaN);
    for (size_t i = 0; i < ints.size(); ++i)
      floats[pending_missing + i] = missing[i] ? kNaN : static_cast<double>(ints[i]);
    pending_missing = 0;
    std::vector<int64_t>().swap(ints);
    std::vector<uint8_t>().swap(missing);
    mode = Mode::Float;
  }

  // Text cells take about as many bytes per cell as the first ones did.
  void reserve_chars() {
    const size_t bytes = expected_rows * (chars.size() + 63) / 64 * 11 / 10;
    if (ends.size() == 64 && chars.capacity() < bytes) reserve_large(chars, bytes);
  }

  // Adds a present cell; false when it does not fit the column's kind (it becomes text).
  // Numbers are read in the file's format; a cell whose marks break it reads as no number.
  bool add(std::string_view raw, const NumberFormat& numbers) {
    if (mode == Mode::Text) {
      add_text(raw);
      return true;
    }
    const std::string_view f = trim_spaces(raw);
    switch (mode) {
      case Mode::Unknown:
      case Mode::Int: {
        int64_t i;
        if (read_int(f, numbers, i)) {
          if (mode == Mode::Unknown) start_values();
          mode = Mode::Int;
          ints.push_back(i);
          break;
        }
        double d;
        if (read_double(f, numbers, d)) {
          to_float(expected_rows);
          floats.push_back(d);
          ++rows;
          return true;
        }
        if (mode == Mode::Unknown && (is_true_word(f) || is_false_word(f))) {
          start_values();
          mode = Mode::Bool;
          ints.push_back(is_true_word(f));
          break;
        }
        return false;
      }
      case Mode::Float: {
        double d;
        if (!read_double(f, numbers, d)) return false;
        floats.push_back(d);
        ++rows;
        return true;
      }
      case Mode::Bool:
        if (!is_true_word(f) && !is_false_word(f)) return false;
        ints.push_back(is_true_word(f));
        break;
      case Mode::Text:
        break;  // taken above
    }
    missing.push_back(0);
    ++rows;
    return true;
  }

  void add_text(std::string_view raw) {
    if (is_missing_marker(raw)) {
      add_missing();
      return;
    }
    chars.append(raw);
    ends.push_back(chars.size());
    missing.push_back(0);
    ++rows;
    reserve_chars();
  }

  void start_text() {
    mode = Mode::Text;
    reserve_large(ends, expected_rows);
    std::vector<int64_t>().swap(ints);
    std::vector<double>().swap(floats);
    missing.clear();
    reserve_large(missing, expected_rows);
    chars.clear();
    ends.clear();
    has_missing = false;
    rows = 0;
    pending_missing = 0;
  }

  // The column's final kind: integers with gaps are floating point, and a column of
  // nothing but missing cells is floating point too.
  ValueKind kind(size_t table_rows) const {
    switch (mode) {
      case Mode::Text: return ValueKind::Text;
      case Mode::Bool: return ValueKind::Boolean;
      case Mode::Int: return has_missing ? ValueKind::Float : ValueKind::Integer;
      case Mode::Float: return ValueKind::Float;
      case Mode::Unknown: break;
    }
    return table_rows == 0 ? ValueKind::Text : ValueKind::Float;
  }

  Column finish(size_t table_rows) {
    const ValueKind k = kind(table_rows);
    if (k == ValueKind::Text) return Column::from_text_storage(std::move(chars), std::move(ends), std::move(missing));
    if (k == ValueKind::Float) {
      if (mode != Mode::Float) to_float(0);  // the column is whole: no room for more
      return Column::from_doubles(std::move(floats));
    }
    return Column::from_int_storage(k, std::move(ints), std::move(missing));
  }
};

// The rows of a text, read window by window.
class RowStream {
 public:
  RowStream(const TextOrigin& origin, char delimiter)
      : window_(origin), name_(origin.name), delimiter_(delimiter), tok_(window_.text(), delimiter, window_.at_end()) {}

  // Appends the next row of the window to `row`; false when the window holds no further row.
  // Throws ReadError for a quote that is never closed: the rest of the text is no cell.
  bool next_in_window(CsvRow& row) {
    if (!tok_.next(row)) return false;
    if (const auto quote = tok_.unclosed_quote())
      throw ReadError("A quote opened in " + line_of(line_number(*quote), name_) +
                      " is never closed: the rest of the file would be one cell.");
    return true;
  }
  size_t row_start() const { return tok_.row_start(); }
  size_t fields_in_row() const { return tok_.fields_in_row(); }

  // Rows from now on keep at most `limit` + 1 fields (see CsvTokenizer::set_field_limit).
  void set_field_limit(size_t limit) {
    field_limit_ = limit;
    tok_.set_field_limit(limit);
  }

  // Moves the window past its rows; false at the end of the text. Fields of the rows before
  // point into the old window and are gone.
  bool advance() {
    if (window_.at_end()) return false;
    window_.advance(tok_.position());
    tok_ = CsvTokenizer(window_.text(), delimiter_, window_.at_end());
    tok_.set_field_limit(field_limit_);
    return true;
  }

  // The next row, whichever window it lies in.
  bool next(CsvRow& row) {
    row.clear();
    while (!next_in_window(row))
      if (!advance()) return false;
    return true;
  }

  // The line that position `pos` of the window lies on, counted from 1.
  size_t line_number(size_t pos) const { return 1 + window_.line_breaks_before(pos); }

  // Rows of `columns` fields still to come, judged from the lines of the next 64 KiB read.
  // Blank lines hold no row, and a whole row spans at least `columns` bytes (its delimiters
  // and line break): a wide header over many blank or short lines must not make every column
  // reserve a row per byte. Rows short of fields past this grow their columns as they come.
  size_t estimate_rows_left(size_t columns) const {
    const std::string_view sample = window_.bytes().substr(tok_.position(), 64 << 10);
    size_t lines = 0;
    for (size_t start = 0; start < sample.size();) {
      const size_t end = std::min(sample.find('\n', start), sample.size());
      lines += end > start && !(end == start + 1 && sample[start] == '\r');
      start = end + 1;
    }
    const double per_byte = static_cast<double>(lines + 1) / static_cast<double>(std::max<size_t>(sample.size(), 1));
    const size_t left = window_.total_size() - std::min(window_.total_size(), window_.passed() + tok_.position());
    return std::min<size_t>(static_cast<size_t>(per_byte * static_cast<double>(left) * 1.02) + 16,
                            left / std::max<size_t>(columns, 1) + 1);
  }

 private:
  TextWindow window_;
  std::string name_;
  char delimiter_;
  CsvTokenizer tok_;
  size_t field_limit_ = SIZE_MAX - 1;
};

// Rows of one window, split into fields, converted a column at a time: each column's cells
// are stored in one run, and its kind is looked at once per run.
struct RowBlock {
  static constexpr size_t kRows = 512;
  CsvRow cells;
  std::vector<size_t> ends;  // index in cells.fields after each row's last field

  size_t rows() const { return ends.size(); }
  size_t begin(size_t r) const { return r == 0 ? 0 : ends[r - 1]; }
  void clear() {
    cells.clear();
    ends.clear();
  }
};

class DelimitedReader {
 public:
  DelimitedReader(const TextOrigin& origin, const TextLayout& layout, const CsvLimits& limits)
      : origin_(origin), delimiter_(layout.delimiter), numbers_(layout.numbers), limits_(limits) {}

  Table read() {
    RowStream stream(origin_, delimiter_);
    CsvRow header;
    if (!stream.next(header))
      throw ReadError("No columns to parse from " + (name().empty() ? "file" : within_sentence(name())) +
                      ": it is empty or holds only blank lines.");
    columns_ = header.fields.size();
    if (columns_ > limits_.max_columns)
      throw ReadError("The header" + (name().empty() ? "" : " of " + within_sentence(name())) + " has " +
                      std::to_string(columns_) + " fields, more than the " + std::to_string(limits_.max_columns) +
                      " columns a table may have.");
    const auto names = unique_header_names(header.fields);
    stream.set_field_limit(columns_);

    builders_.resize(columns_);
    const size_t expected = stream.estimate_rows_left(columns_);
    for (auto& b : builders_) b.reserve(expected);
    RowBlock block;
    do {
      while (read_block(stream, block)) add_block(block);
    } while (stream.advance());

    Table table;
    table.rows = rows_;
    for (size_t c = 0; c < columns_; ++c) table.columns.push_back({names[c], builders_[c].finish(rows_)});
    return table;
  }

 private:
  // The window's next rows, up to a block; false when it has none left.
  bool read_block(RowStream& stream, RowBlock& block) const {
    block.clear();
    while (block.rows() < RowBlock::kRows && stream.next_in_window(block.cells)) {
      if (stream.fields_in_row() > columns_) too_many_fields(stream.line_number(stream.row_start()), stream.fields_in_row());
      block.ends.push_back(block.cells.fields.size());
    }
    return block.rows() > 0;
  }

  void add_block(const RowBlock& block) {
    // Columns that meet a cell not of their kind become text; they are read again together,
    // in one pass, once the block is in.
    std::vector<size_t> turned;
    for (size_t c = 0; c < columns_; ++c)
      for (size_t r = 0; r < block.rows(); ++r) {
        const size_t at = block.begin(r) + c;
        if (at >= block.ends[r]) builders_[c].add_missing();
        else if (!add_cell(c, block.cells.fields[at])) {
          turned.push_back(c);
          break;
        }
      }
    rows_ += block.rows();
    if (!turned.empty()) reread_as_text(turned);
  }

  // False when the cell is not of the column's kind.
  bool add_cell(size_t c, std::string_view raw) {
    ColumnBuilder& column = builders_[c];
    // No missing-value marker reads as a number or a truth value, so the column's own kind
    // is tried first (a text column takes every cell, its markers as missing).
    if (column.add(raw, numbers_)) return true;
    if (!is_missing_marker(raw)) return false;
    column.add_missing();
    return true;
  }

  // Reads the `columns` again as text, up to the rows read so far.
  void reread_as_text(const std::vector<size_t>& columns) {
    for (size_t c : columns) builders_[c].start_text();
    RowStream stream(origin_, delimiter_);
    CsvRow row;
    stream.next(row);  // the header
    for (size_t r = 0; r < rows_ && stream.next(row); ++r)
      for (size_t c : columns) {
        if (c < row.fields.size()) builders_[c].add_text(row.fields[c]);
        else builders_[c].add_missing();
      }
  }

  [[noreturn]] void too_many_fields(size_t line, size_t saw) const {
    throw ReadError("Error tokenizing data: expected " + std::to_string(columns_) + " fields in " +
                    line_of(line, name()) + ", saw " + std::to_string(saw) + ".");
  }

  const std::string& name() const { return origin_.name; }

  TextOrigin origin_;
  char delimiter_;
  NumberFormat numbers_;
  CsvLimits limits_;
  size_t columns_ = 0;
  size_t rows_ = 0;
  std::vector<ColumnBuilder> builders_;
};

}  // namespace

void check_first_line(std::string_view text, const CsvLimits& limits, const std::string& name) {
  const size_t start = text.find_first_not_of(" \r\n");
  if (start == std::string_view::npos) return;
  const size_t window = std::min(text.size() - start, limits.max_header_bytes + 1);
  if (std::memchr(text.data() + start, '\n', window) == nullptr && window > limits.max_header_bytes)
    throw ReadError("The first line" + (name.empty() ? "" : " of " + within_sentence(name)) + " is longer than " +
                    std::to_string(limits.max_header_bytes) + " bytes; the file does not look like a table.");
}

Table read_delimited(std::string_view text, const TextLayout& layout, const CsvLimits& limits) {
  check_first_line(text, limits);
  return DelimitedReader(TextOrigin::memory(text), layout, limits).read();
}

Table read_delimited_file(const TextOrigin& origin, const TextLayout& layout, const CsvLimits& limits) {
  return DelimitedReader(origin, layout, limits).read();
}

}  // namespace morvane
