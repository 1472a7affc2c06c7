#pragma once
// Splitting delimited text into rows of fields.

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// Fields of one row. Unquoted fields point into the text; quoted fields holding a doubled
// quote (or text after the closing quote) are unescaped into `scratch`.
struct CsvRow {
  std::vector<std::string_view> fields;
  std::deque<std::string> scratch;  // a deque: growing it never moves the strings fields point into
};

class CsvTokenizer {
 public:
  CsvTokenizer(std::string_view text, char delimiter) : text_(text), delim_(delimiter) {}

  size_t position() const { return pos_; }
  void seek(size_t pos) { pos_ = pos; }
  // Where the row last returned by `next` starts.
  size_t row_start() const { return row_start_; }

  // Reads the next row that starts before `end`, skipping blank lines (empty or spaces
  // only); false when there is none.
  bool next(CsvRow& row, size_t end);

 private:
  bool skip_if_blank();
  size_t skip_newline(size_t at) const;
  void read_fields(CsvRow& row);
  void read_quoted(CsvRow& row, size_t& used_scratch);
  size_t field_end(size_t from) const;

  std::string_view text_;
  char delim_;
  size_t pos_ = 0;
  size_t row_start_ = 0;
};

}  // namespace morvane
