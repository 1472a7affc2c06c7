#include "data/csv_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "data/header_names.h"
#include "data/loader_error.h"

namespace morvane {
namespace {

// ---------------------------------------------------------------- tokenizing

// Fields of one row. Unquoted fields point into the text; quoted fields holding a doubled
// quote are unescaped into `scratch`.
struct Row {
  std::vector<std::string_view> fields;
  std::vector<std::string> scratch;
};

class Tokenizer {
 public:
  Tokenizer(std::string_view text, char delim) : text_(text), delim_(delim) {}

  size_t position() const { return pos_; }
  size_t row_start() const { return row_start_; }
  void seek(size_t pos) { pos_ = pos; }
  bool done(size_t end) const { return pos_ >= end; }

  // Reads the next non-blank row starting before `end`; false at the end.
  bool next(Row& row, size_t end) {
    while (pos_ < end) {
      const char first = text_[pos_];
      if ((first == '\n' || first == '\r' || first == ' ') && skip_if_blank()) continue;
      row.fields.clear();
      row_start_ = pos_;
      read_fields(row);
      return true;
    }
    return false;
  }

 private:
  // Steps over the current line when it holds nothing but spaces.
  bool skip_if_blank() {
    size_t p = pos_;
    while (p < text_.size() && (text_[p] == ' ' || text_[p] == '\r')) {
      if (text_[p] == '\r' && (p + 1 >= text_.size() || text_[p + 1] != '\n')) break;
      ++p;
    }
    if (p < text_.size() && text_[p] != '\n' && text_[p] != '\r') return false;
    pos_ = skip_newline(p);
    return true;
  }

  size_t skip_newline(size_t at) const {
    if (at >= text_.size()) return text_.size();
    if (text_[at] == '\r' && at + 1 < text_.size() && text_[at + 1] == '\n') return at + 2;
    return at + 1;
  }

  void read_fields(Row& row) {
    size_t used_scratch = 0;
    while (true) {
      if (pos_ < text_.size() && text_[pos_] == '"') {
        read_quoted(row, used_scratch);
      } else {
        const size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != delim_ && text_[pos_] != '\n' && text_[pos_] != '\r')
          ++pos_;
        row.fields.push_back(text_.substr(start, pos_ - start));
      }
      if (pos_ < text_.size() && text_[pos_] == delim_) {
        ++pos_;
        continue;
      }
      pos_ = skip_newline(pos_);
      return;
    }
  }

  // A field in double quotes; text after the closing quote up to the delimiter is kept,
  // as spreadsheet programs do.
  void read_quoted(Row& row, size_t& used_scratch) {
    ++pos_;
    const size_t start = pos_;
    bool escaped = false;
    while (pos_ < text_.size()) {
      if (text_[pos_] == '"') {
        if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
          escaped = true;
          pos_ += 2;
          continue;
        }
        break;
      }
      ++pos_;
    }
    std::string_view inner = text_.substr(start, pos_ - start);
    if (pos_ < text_.size()) ++pos_;  // closing quote
    const size_t tail_start = pos_;
    while (pos_ < text_.size() && text_[pos_] != delim_ && text_[pos_] != '\n' && text_[pos_] != '\r') ++pos_;
    const std::string_view tail = text_.substr(tail_start, pos_ - tail_start);
    if (!escaped && tail.empty()) {
      row.fields.push_back(inner);
      return;
    }
    if (row.scratch.size() <= used_scratch) row.scratch.emplace_back();
    std::string& s = row.scratch[used_scratch++];
    s.clear();
    for (size_t i = 0; i < inner.size(); ++i) {
      s.push_back(inner[i]);
      if (inner[i] == '"') ++i;  // the second quote of a doubled pair
    }
    s.append(tail);
    row.fields.push_back(s);
  }

  std::string_view text_;
  char delim_;
  size_t pos_ = 0;
  size_t row_start_ = 0;
};

size_t line_number_at(std::string_view text, size_t pos) {
  return 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(pos), '\n'));
}

// ---------------------------------------------------------------- cell kinds

enum CellClass : uint8_t { kMissing = 1, kInt = 2, kFloat = 4, kBool = 8, kText = 16 };

bool is_missing_marker(std::string_view f) {
  static constexpr std::array<std::string_view, 19> markers{
      "",     "#N/A", "#N/A N/A", "#NA",  "-1.#IND", "-1.#QNAN", "-NaN", "-nan", "1.#IND", "1.#QNAN",
      "<NA>", "N/A",  "NA",       "NULL", "NaN",     "None",     "n/a",  "nan",  "null"};
  if (f.size() > 8) return false;
  return std::find(markers.begin(), markers.end(), f) != markers.end();
}

std::string_view trim_spaces(std::string_view f) {
  const size_t b = f.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  const size_t e = f.find_last_not_of(' ');
  return f.substr(b, e - b + 1);
}

bool is_true_word(std::string_view f) { return f == "True" || f == "TRUE" || f == "true"; }
bool is_false_word(std::string_view f) { return f == "False" || f == "FALSE" || f == "false"; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Decimal number syntax: sign, digits with at most one point, optional exponent; or inf.
bool is_float_syntax(std::string_view f) {
  size_t i = 0;
  if (i < f.size() && (f[i] == '+' || f[i] == '-')) ++i;
  const std::string_view rest = f.substr(i);
  if (rest.size() == 3 || rest.size() == 8) {
    std::string lower(rest);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "inf" || lower == "infinity") return true;
  }
  size_t digits = 0;
  while (i < f.size() && is_digit(f[i])) ++i, ++digits;
  if (i < f.size() && f[i] == '.') {
    ++i;
    while (i < f.size() && is_digit(f[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < f.size() && (f[i] == 'e' || f[i] == 'E')) {
    ++i;
    if (i < f.size() && (f[i] == '+' || f[i] == '-')) ++i;
    size_t exp_digits = 0;
    while (i < f.size() && is_digit(f[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  return i == f.size();
}

bool parse_int(std::string_view f, int64_t& out) {
  if (!f.empty() && f[0] == '+') f.remove_prefix(1);
  if (f.empty() || (f[0] == '-' && f.size() == 1)) return false;
  const auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), out);
  return ec == std::errc() && end == f.data() + f.size();
}

double parse_double(std::string_view f) {
  if (!f.empty() && f[0] == '+') f.remove_prefix(1);
  double out = 0;
  const auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), out);
  if (ec == std::errc::result_out_of_range) {
    // Too large or too small to represent: infinity or zero with the right sign.
    const bool negative = !f.empty() && f[0] == '-';
    const auto e = f.find_first_of("eE");
    const bool tiny = e != std::string_view::npos && f.find('-', e) != std::string_view::npos;
    out = tiny ? (negative ? -0.0 : 0.0)
               : (negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity());
  }
  return out;
}

uint8_t classify(std::string_view raw) {
  if (is_missing_marker(raw)) return kMissing;
  const std::string_view f = trim_spaces(raw);
  if (f.empty()) return kText;
  if (is_digit(f[0]) || f[0] == '-' || f[0] == '+' || f[0] == '.' || f[0] == 'i' || f[0] == 'I') {
    int64_t i;
    if (f.find_first_of(".eEnN") == std::string_view::npos && parse_int(f, i)) return kInt;
    if (is_float_syntax(f)) return kFloat;
  }
  if (is_true_word(f) || is_false_word(f)) return kBool;
  return kText;
}

ValueKind kind_of(uint8_t seen, size_t rows) {
  if (rows == 0 || (seen & kText)) return ValueKind::Text;
  if ((seen & kBool) && (seen & (kInt | kFloat))) return ValueKind::Text;
  if (seen & kBool) return ValueKind::Boolean;
  if (seen == kInt) return ValueKind::Integer;
  return ValueKind::Float;  // numbers with missing cells, or only missing cells
}

// ---------------------------------------------------------------- chunks

struct Chunk {
  size_t begin = 0, end = 0;
  size_t rows = 0;
  size_t first_row = 0;  // rows in earlier chunks
  std::vector<uint8_t> seen;
};

// Byte ranges that start at line starts. The text can be split only when no field is
// quoted, since a quoted field may hold a line break.
std::vector<Chunk> split_into_chunks(std::string_view text, size_t begin, size_t columns) {
  const size_t size = text.size() - begin;
  const unsigned threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
  const bool splittable = size > (4u << 20) && threads > 1 &&
                          std::memchr(text.data() + begin, '"', size) == nullptr;
  std::vector<Chunk> chunks;
  size_t start = begin;
  const size_t parts = splittable ? threads : 1;
  for (size_t k = 1; k <= parts; ++k) {
    size_t stop = k == parts ? text.size() : begin + size * k / parts;
    if (k < parts) {
      const auto nl = text.find('\n', stop);
      stop = nl == std::string_view::npos ? text.size() : nl + 1;
    }
    if (stop <= start) continue;
    Chunk c;
    c.begin = start;
    c.end = stop;
    c.seen.assign(columns, 0);
    chunks.push_back(std::move(c));
    start = stop;
  }
  return chunks;
}

template <typename Work>
void run_parallel(std::vector<Chunk>& chunks, Work work) {
  std::vector<std::thread> threads;
  std::vector<std::exception_ptr> errors(chunks.size());
  for (size_t k = 1; k < chunks.size(); ++k)
    threads.emplace_back([&, k] {
      try {
        work(chunks[k]);
      } catch (...) {
        errors[k] = std::current_exception();
      }
    });
  try {
    if (!chunks.empty()) work(chunks[0]);
  } catch (...) {
    errors[0] = std::current_exception();
  }
  for (auto& t : threads) t.join();
  for (auto& e : errors)
    if (e) std::rethrow_exception(e);
}

// ---------------------------------------------------------------- column storage

struct ColumnStore {
  ValueKind kind = ValueKind::Text;
  std::vector<int64_t> ints;
  std::vector<double> floats;
  std::vector<uint8_t> missing;
  std::vector<std::string> chunk_chars;        // text cells, one arena per chunk
  std::vector<std::vector<uint64_t>> chunk_ends;

  void allocate(size_t rows, size_t chunks) {
    if (kind == ValueKind::Float) floats.assign(rows, std::numeric_limits<double>::quiet_NaN());
    else if (kind != ValueKind::Text) ints.assign(rows, 0);
    if (kind != ValueKind::Float) missing.assign(rows, 0);
    if (kind == ValueKind::Text) {
      chunk_chars.resize(chunks);
      chunk_ends.resize(chunks);
    }
  }

  void store(size_t row, size_t chunk, std::string_view raw) {
    if (kind == ValueKind::Text) {
      auto& chars = chunk_chars[chunk];
      if (is_missing_marker(raw)) missing[row] = 1;
      else chars.append(raw);
      chunk_ends[chunk].push_back(chars.size());
      return;
    }
    if (is_missing_marker(raw)) {
      if (kind != ValueKind::Float) missing[row] = 1;
      return;
    }
    const std::string_view f = trim_spaces(raw);
    switch (kind) {
      case ValueKind::Integer: parse_int(f, ints[row]); break;
      case ValueKind::Boolean: ints[row] = is_true_word(f) ? 1 : 0; break;
      default: floats[row] = parse_double(f); break;
    }
  }

  // Cells past a short row's end are missing.
  void store_missing(size_t row, size_t chunk) {
    if (kind == ValueKind::Text) chunk_ends[chunk].push_back(chunk_chars[chunk].size());
    if (kind != ValueKind::Float) missing[row] = 1;
  }

  Column finish() {
    switch (kind) {
      case ValueKind::Float: return Column::from_doubles(std::move(floats));
      case ValueKind::Text: return finish_text();
      default: return Column::from_int_storage(kind, std::move(ints), std::move(missing));
    }
  }

  Column finish_text() {
    std::string chars;
    std::vector<uint64_t> ends;
    size_t total_chars = 0, total_cells = 0;
    for (size_t k = 0; k < chunk_chars.size(); ++k) {
      total_chars += chunk_chars[k].size();
      total_cells += chunk_ends[k].size();
    }
    if (chunk_chars.size() == 1) {
      chars = std::move(chunk_chars[0]);
      ends = std::move(chunk_ends[0]);
    } else {
      chars.reserve(total_chars);
      ends.reserve(total_cells);
      for (size_t k = 0; k < chunk_chars.size(); ++k) {
        const uint64_t base = chars.size();
        chars.append(chunk_chars[k]);
        for (uint64_t e : chunk_ends[k]) ends.push_back(base + e);
        std::string().swap(chunk_chars[k]);
        std::vector<uint64_t>().swap(chunk_ends[k]);
      }
    }
    return Column::from_text_storage(std::move(chars), std::move(ends), std::move(missing));
  }
};

[[noreturn]] void too_many_fields(std::string_view text, size_t pos, size_t expected, size_t saw) {
  throw ReadError("Error tokenizing data: expected " + std::to_string(expected) + " fields in line " +
                  std::to_string(line_number_at(text, pos)) + ", saw " + std::to_string(saw) + ".");
}

}  // namespace

Table read_delimited(std::string_view text, char delimiter, const CsvLimits& limits) {
  Tokenizer header_reader(text, delimiter);
  Row header;
  if (!header_reader.next(header, text.size()))
    throw ReadError("No columns to parse from file: it is empty or holds only blank lines.");
  if (header_reader.position() > limits.max_header_bytes)
    throw ReadError("The first line is longer than " + std::to_string(limits.max_header_bytes >> 20) +
                    " MiB; the file does not look like a table.");
  const size_t columns = header.fields.size();
  if (columns > limits.max_columns)
    throw ReadError("The header has " + std::to_string(columns) + " fields, more than the " +
                    std::to_string(limits.max_columns) + " columns a table may have.");

  // First pass: count rows and learn each column's kind.
  auto chunks = split_into_chunks(text, header_reader.position(), columns);
  run_parallel(chunks, [&](Chunk& chunk) {
    Tokenizer tok(text, delimiter);
    tok.seek(chunk.begin);
    Row row;
    while (tok.next(row, chunk.end)) {
      if (row.fields.size() > columns) too_many_fields(text, tok.row_start(), columns, row.fields.size());
      for (size_t c = 0; c < row.fields.size(); ++c) chunk.seen[c] |= classify(row.fields[c]);
      for (size_t c = row.fields.size(); c < columns; ++c) chunk.seen[c] |= kMissing;
      ++chunk.rows;
    }
  });

  size_t rows = 0;
  std::vector<uint8_t> seen(columns, 0);
  for (auto& chunk : chunks) {
    chunk.first_row = rows;
    rows += chunk.rows;
    for (size_t c = 0; c < columns; ++c) seen[c] |= chunk.seen[c];
  }

  std::vector<ColumnStore> stores(columns);
  for (size_t c = 0; c < columns; ++c) {
    stores[c].kind = kind_of(seen[c], rows);
    stores[c].allocate(rows, chunks.size());
  }

  // Second pass: convert every cell into its column's storage.
  run_parallel(chunks, [&](Chunk& chunk) {
    const size_t k = static_cast<size_t>(&chunk - chunks.data());
    Tokenizer tok(text, delimiter);
    tok.seek(chunk.begin);
    Row row;
    for (size_t r = chunk.first_row; tok.next(row, chunk.end); ++r) {
      for (size_t c = 0; c < row.fields.size(); ++c) stores[c].store(r, k, row.fields[c]);
      for (size_t c = row.fields.size(); c < columns; ++c) stores[c].store_missing(r, k);
    }
  });

  Table table;
  table.rows = rows;
  const auto names = unique_header_names(header.fields);
  for (size_t c = 0; c < columns; ++c) table.columns.push_back({names[c], stores[c].finish()});
  return table;
}

}  // namespace morvane
