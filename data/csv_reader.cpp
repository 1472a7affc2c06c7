#include "data/csv_reader.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "data/csv_cells.h"
#include "data/csv_tokenizer.h"
#include "data/header_names.h"
#include "data/large_buffers.h"
#include "data/loader_error.h"
#include "data/text_source.h"

namespace morvane {
namespace {

using namespace csv_cells;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// What a column holds so far. Numbers start as integers and widen to floating point;
// anything that is not the column's kind turns it into text.
enum class Mode : uint8_t { Unknown, Int, Float, Bool, Text };

// One column's cells within one chunk of rows, stored in the kind seen so far.
struct ChunkColumn {
  Mode mode = Mode::Unknown;
  bool has_missing = false;
  std::vector<int64_t> ints;     // Unknown, Int, Bool (0/1)
  std::vector<double> floats;    // Float (NaN when missing)
  std::vector<uint8_t> missing;  // every mode, 1 = missing
  std::string chars;             // Text
  std::vector<uint64_t> ends;    // Text

  size_t size() const { return missing.size(); }

  // Rows to make room for, and rows this chunk itself will read, for reserving storage once
  // the kind is known.
  size_t expected_rows = 0;
  size_t own_rows = 0;

  void reserve(size_t room, size_t own) {
    expected_rows = room;
    own_rows = own;
    reserve_large(missing, room, own);
  }

  void add_missing() {
    if (mode == Mode::Unknown) reserve_ints();
    has_missing = true;
    missing.push_back(1);
    switch (mode) {
      case Mode::Float: floats.push_back(kNaN); break;
      case Mode::Text: ends.push_back(chars.size()); break;
      default: ints.push_back(0); break;
    }
  }

  // Integer storage is reserved only once a cell needs it: a column of fractions never
  // allocates (and frees) it, which would also push later large buffers off huge pages.
  void reserve_ints() {
    if (ints.capacity() == 0) reserve_large(ints, expected_rows, own_rows);
  }

  void to_float() {
    reserve_large(floats, std::max(expected_rows, ints.size()), own_rows);
    floats.resize(ints.size());
    for (size_t i = 0; i < ints.size(); ++i) floats[i] = missing[i] ? kNaN : static_cast<double>(ints[i]);
    std::vector<int64_t>().swap(ints);
    mode = Mode::Float;
  }

  // Text cells take about as many bytes per cell as the first ones did.
  void reserve_chars() {
    const auto bytes_for = [this](size_t rows) { return rows * (chars.size() + 63) / 64 * 11 / 10; };
    if (ends.size() == 64 && chars.capacity() < expected_rows * (chars.size() / 64 + 1))
      reserve_large(chars, bytes_for(expected_rows), bytes_for(own_rows));
  }

  // Adds a present cell; false when it does not fit the column's kind (it becomes text).
  bool add(std::string_view raw) {
    const std::string_view f = trim_spaces(raw);
    switch (mode) {
      case Mode::Unknown:
      case Mode::Int: {
        int64_t i;
        if (parse_int(f, i)) {
          if (mode == Mode::Unknown) reserve_ints();
          mode = Mode::Int;
          ints.push_back(i);
          break;
        }
        double d;
        if (parse_double(f, d)) {
          to_float();
          floats.push_back(d);
          break;
        }
        if (mode == Mode::Unknown && (is_true_word(f) || is_false_word(f))) {
          reserve_ints();
          mode = Mode::Bool;
          ints.push_back(is_true_word(f));
          break;
        }
        return false;
      }
      case Mode::Float: {
        double d;
        if (!parse_double(f, d)) return false;
        floats.push_back(d);
        break;
      }
      case Mode::Bool:
        if (!is_true_word(f) && !is_false_word(f)) return false;
        ints.push_back(is_true_word(f));
        break;
      case Mode::Text:
        chars.append(raw);
        ends.push_back(chars.size());
        reserve_chars();
        break;
    }
    missing.push_back(0);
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
    reserve_chars();
  }

  void start_text() {
    mode = Mode::Text;
    reserve_large(ends, expected_rows, own_rows);
    std::vector<int64_t>().swap(ints);
    std::vector<double>().swap(floats);
    missing.clear();
    chars.clear();
    ends.clear();
    has_missing = false;
  }
};

struct Chunk {
  size_t begin = 0, end = 0;  // byte range, starting at a line start
  size_t room_end = 0;        // the first chunk makes room for every row, since the others join it
  size_t rows = 0;
  std::vector<ChunkColumn> columns;
};

// Byte ranges that start at line starts. The text is split only when no field is quoted,
// since a quoted field may hold a line break.
std::vector<Chunk> split_into_chunks(std::string_view text, size_t begin, size_t columns) {
  const size_t size = text.size() - begin;
  const unsigned threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
  const bool splittable =
      size > (4u << 20) && threads > 1 && std::memchr(text.data() + begin, '"', size) == nullptr;
  const size_t parts = splittable ? threads : 1;
  std::vector<Chunk> chunks;
  size_t start = begin;
  for (size_t k = 1; k <= parts && start < text.size(); ++k) {
    size_t stop = text.size();
    if (k < parts) {
      const auto nl = text.find('\n', std::max(start, begin + size * k / parts));
      stop = nl == std::string_view::npos ? text.size() : nl + 1;
    }
    Chunk c;
    c.begin = start;
    c.end = stop;
    c.room_end = chunks.empty() ? text.size() : stop;
    c.columns.resize(columns);
    chunks.push_back(std::move(c));
    start = stop;
  }
  return chunks;
}

template <typename Work>
void run_parallel(std::vector<Chunk>& chunks, Work work) {
  std::vector<std::exception_ptr> errors(chunks.size());
  auto guarded = [&](size_t k) {
    try {
      work(chunks[k]);
    } catch (...) {
      errors[k] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  for (size_t k = 1; k < chunks.size(); ++k) threads.emplace_back(guarded, k);
  if (!chunks.empty()) guarded(0);
  for (auto& t : threads) t.join();
  for (auto& e : errors)
    if (e) std::rethrow_exception(e);
}

size_t line_number_at(std::string_view text, size_t pos) {
  return 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(pos), '\n'));
}

class DelimitedReader {
 public:
  DelimitedReader(std::string_view text, char delimiter, size_t columns, const MappedFile* source)
      : text_(text), delimiter_(delimiter), columns_(columns), source_(source) {}

  void read(Chunk& chunk) const {
    const size_t room = estimate_rows(chunk, chunk.room_end);
    const size_t own = estimate_rows(chunk, chunk.end);
    for (auto& c : chunk.columns) c.reserve(room, own);
    CsvTokenizer tok(text_, delimiter_);
    tok.seek(chunk.begin);
    CsvRow row;
    size_t released = chunk.begin;
    while (tok.next(row, chunk.end)) {
      if (source_ && tok.position() - released > (8u << 20)) {
        source_->release(text_.data() + released, text_.data() + tok.row_start());
        released = tok.row_start();
      }
      if (row.fields.size() > columns_) too_many_fields(tok.row_start(), row.fields.size());
      for (size_t c = 0; c < row.fields.size(); ++c) add_cell(chunk, c, row.fields[c]);
      for (size_t c = row.fields.size(); c < columns_; ++c) chunk.columns[c].add_missing();
      ++chunk.rows;
    }
  }

  // Reads a chunk's cells of one column again, as text.
  void reread_as_text(Chunk& chunk, size_t c) const {
    ChunkColumn& column = chunk.columns[c];
    column.start_text();
    CsvTokenizer tok(text_, delimiter_);
    tok.seek(chunk.begin);
    CsvRow row;
    while (tok.next(row, chunk.end)) {
      if (c < row.fields.size()) column.add_text(row.fields[c]);
      else column.add_missing();
    }
  }

 private:
  // Rows from the chunk's start to `end`, judged from the line breaks of its first 64 KiB.
  size_t estimate_rows(const Chunk& chunk, size_t end) const {
    const size_t size = end - chunk.begin;
    const size_t sample = std::min<size_t>(size, 64 << 10);
    const auto breaks = std::count(text_.begin() + static_cast<std::ptrdiff_t>(chunk.begin),
                                   text_.begin() + static_cast<std::ptrdiff_t>(chunk.begin + sample), '\n');
    const double per_byte = static_cast<double>(breaks + 1) / static_cast<double>(std::max<size_t>(sample, 1));
    return std::min<size_t>(static_cast<size_t>(per_byte * static_cast<double>(size) * 1.02) + 16, size + 1);
  }

  void add_cell(Chunk& chunk, size_t c, std::string_view raw) const {
    ChunkColumn& column = chunk.columns[c];
    if (is_missing_marker(raw)) {
      column.add_missing();
      return;
    }
    if (column.add(raw)) return;
    // The cell is not of the column's kind: the column is text, earlier cells included.
    const size_t before = column.size();
    reread_rows_as_text(chunk, c, before);
    column.add_text(raw);
  }

  void reread_rows_as_text(Chunk& chunk, size_t c, size_t rows) const {
    ChunkColumn& column = chunk.columns[c];
    column.start_text();
    CsvTokenizer tok(text_, delimiter_);
    tok.seek(chunk.begin);
    CsvRow row;
    for (size_t r = 0; r < rows && tok.next(row, chunk.end); ++r) {
      if (c < row.fields.size()) column.add_text(row.fields[c]);
      else column.add_missing();
    }
  }

  [[noreturn]] void too_many_fields(size_t pos, size_t saw) const {
    throw ReadError("Error tokenizing data: expected " + std::to_string(columns_) + " fields in line " +
                    std::to_string(line_number_at(text_, pos)) + ", saw " + std::to_string(saw) + ".");
  }

  std::string_view text_;
  char delimiter_;
  size_t columns_;
  const MappedFile* source_;
};

// The column's kind over all chunks.
ValueKind final_kind(const std::vector<Chunk>& chunks, size_t c, size_t rows) {
  bool ints = false, floats = false, bools = false, texts = false, missing = false;
  for (const auto& chunk : chunks) {
    const auto& col = chunk.columns[c];
    missing |= col.has_missing;
    switch (col.mode) {
      case Mode::Int: ints = true; break;
      case Mode::Float: floats = true; break;
      case Mode::Bool: bools = true; break;
      case Mode::Text: texts = true; break;
      case Mode::Unknown: break;
    }
  }
  if (rows == 0 || texts || (bools && (ints || floats))) return ValueKind::Text;
  if (bools) return ValueKind::Boolean;
  if (ints && !floats && !missing) return ValueKind::Integer;
  return ValueKind::Float;  // numbers with gaps or fractions, or nothing but missing cells
}

// Joins one column's chunks into a Column of `kind`, freeing each chunk's cells on the way.
Column join_chunks(std::vector<Chunk>& chunks, size_t c, ValueKind kind, size_t rows) {
  if (kind == ValueKind::Float) {
    for (auto& chunk : chunks)
      if (chunk.columns[c].mode != Mode::Float) chunk.columns[c].to_float();
    std::vector<double> values = std::move(chunks.front().columns[c].floats);
    values.reserve(rows);
    chunks.front().columns[c] = ChunkColumn{};
    for (auto& chunk : chunks) {
      if (&chunk == &chunks.front()) continue;
      auto& col = chunk.columns[c];
      append_large(values, col.floats);
      col = ChunkColumn{};
    }
    return Column::from_doubles(std::move(values));
  }
  if (kind == ValueKind::Text) {
    auto& first = chunks.front().columns[c];
    std::string chars = std::move(first.chars);
    std::vector<uint64_t> ends = std::move(first.ends);
    std::vector<uint8_t> missing = std::move(first.missing);
    first = ChunkColumn{};
    for (auto& chunk : chunks) {
      if (&chunk == &chunks.front()) continue;
      auto& col = chunk.columns[c];
      const uint64_t base = chars.size();
      append_large(chars, col.chars);
      for (uint64_t& e : col.ends) e += base;
      append_large(ends, col.ends);
      append_large(missing, col.missing);
      col = ChunkColumn{};
    }
    return Column::from_text_storage(std::move(chars), std::move(ends), std::move(missing));
  }
  std::vector<int64_t> values = std::move(chunks.front().columns[c].ints);
  std::vector<uint8_t> missing = std::move(chunks.front().columns[c].missing);
  chunks.front().columns[c] = ChunkColumn{};
  values.reserve(rows);
  missing.reserve(rows);
  for (auto& chunk : chunks) {
    if (&chunk == &chunks.front()) continue;
    auto& col = chunk.columns[c];
    append_large(values, col.ints);
    append_large(missing, col.missing);
    col = ChunkColumn{};
  }
  return Column::from_int_storage(kind, std::move(values), std::move(missing));
}

}  // namespace

void check_first_line(std::string_view text, const CsvLimits& limits) {
  const size_t start = text.find_first_not_of(" \r\n");
  if (start == std::string_view::npos) return;
  const size_t window = std::min(text.size() - start, limits.max_header_bytes + 1);
  if (std::memchr(text.data() + start, '\n', window) == nullptr && window > limits.max_header_bytes)
    throw ReadError("The first line is longer than " + std::to_string(limits.max_header_bytes) +
                    " bytes; the file does not look like a table.");
}

Table read_delimited(std::string_view text, char delimiter, const CsvLimits& limits,
                     const MappedFile* source) {
  check_first_line(text, limits);
  CsvTokenizer header_reader(text, delimiter);
  CsvRow header;
  if (!header_reader.next(header, text.size()))
    throw ReadError("No columns to parse from file: it is empty or holds only blank lines.");
  const size_t columns = header.fields.size();
  if (columns > limits.max_columns)
    throw ReadError("The header has " + std::to_string(columns) + " fields, more than the " +
                    std::to_string(limits.max_columns) + " columns a table may have.");

  const DelimitedReader reader(text, delimiter, columns, source);
  auto chunks = split_into_chunks(text, header_reader.position(), columns);
  run_parallel(chunks, [&](Chunk& chunk) { reader.read(chunk); });

  size_t rows = 0;
  for (const auto& chunk : chunks) rows += chunk.rows;

  Table table;
  table.rows = rows;
  const auto names = unique_header_names(header.fields);
  for (size_t c = 0; c < columns; ++c) {
    const ValueKind kind = final_kind(chunks, c, rows);
    if (kind == ValueKind::Text)
      for (auto& chunk : chunks)
        if (chunk.columns[c].mode != Mode::Text) reader.reread_as_text(chunk, c);
    table.columns.push_back({names[c], join_chunks(chunks, c, kind, rows)});
  }
  return table;
}

}  // namespace morvane
