#pragma once
// Splitting delimited text into rows of fields.

#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// Fields of one or more rows, back to back. Unquoted fields point into the text; quoted
// fields holding a doubled quote (or text after the closing quote) are unescaped into
// `scratch`, whose strings are reused after `clear`.
struct CsvRow {
  std::vector<std::string_view> fields;
  std::deque<std::string> scratch;  // a deque: growing it never moves the strings fields point into
  size_t used_scratch = 0;

  void clear() {
    fields.clear();
    used_scratch = 0;
  }
};

// Rows of a text that is either the whole text (`final`) or its whole lines so far, to be
// continued. A row that the text ends inside (a quoted field holding line breaks) is then
// not returned: the tokenizer stops at its start.
class CsvTokenizer {
 public:
  CsvTokenizer(std::string_view text, char delimiter, bool final = true)
      : text_(text), delim_(delimiter), final_(final) {}

  size_t position() const { return pos_; }
  // Where the row last returned by `next` starts.
  size_t row_start() const { return row_start_; }
  // Fields of the row last returned by `next`, also those past the limit.
  size_t fields_in_row() const { return row_fields_; }
  // Where the quote opens that the whole text ended inside, once `next` has met one.
  std::optional<size_t> unclosed_quote() const { return unclosed_quote_; }

  // A row keeps at most `limit` + 1 fields: enough to tell it has too many, and a line of
  // millions of fields is counted, not stored.
  void set_field_limit(size_t limit) { max_fields_ = limit; }

  // Appends the next row's fields to `row`, skipping blank lines (empty or spaces only);
  // false when the text holds no further whole row.
  bool next(CsvRow& row);

 private:
  bool skip_if_blank();
  size_t skip_newline(size_t at) const;
  void read_fields(CsvRow& row);
  void read_quoted(CsvRow* row);
  size_t field_end(size_t from);
  void load_block(size_t block);

  std::string_view text_;
  char delim_;
  bool final_;
  bool cut_ = false;  // the text ended inside the row being read
  size_t pos_ = 0;
  size_t row_start_ = 0;
  size_t row_fields_ = 0;
  size_t max_fields_ = SIZE_MAX - 1;
  std::optional<size_t> unclosed_quote_;
  // Delimiters and line breaks in the 64 bytes from block_, one bit each.
  size_t block_ = SIZE_MAX;
  uint64_t breaks_ = 0;
};

}  // namespace morvane
