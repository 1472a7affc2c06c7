/*
 * Reads one sheet out of the archive's content.xml in a single forward pass. Control goes down
 * from read() through read_table() and read_row() to read_cell(), all pulling events from the same
 * parser, and each level stops at its own end element so that the caller can go on from there.
 * CellReader settles a cell's value, row_cells_ collects the filled cells of a row, and the grid
 * receives them once for each repeat. A SheetReader is used up by names() or read(), so each pass
 * needs a new one.
 */
#include "data/ods_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "data/date_detection.h"
#include "data/loader_error.h"
#include "data/sheet_choice.h"
#include "data/workbook_columns.h"
#include "data/zip_archive.h"

namespace morvane {
namespace {

using Event = XmlPull::Event;

constexpr size_t kMaxRows = 1'048'576;  // the format's own limits
constexpr size_t kMaxColumns = 16'384;
// Copies made by repeats, beyond the cells written once.
constexpr size_t kMaxRepeatedCells = 2'000'000;

// A repeat count as written; a missing or damaged one is 1.
size_t repeat_count(const XmlPull& xml, std::string_view attribute) {
  const std::string* text = xml.attribute(attribute);
  size_t n = 1;
  // Zero, a negative count and one too large for size_t all become 1. As the result is at least 1,
  // callers can subtract 1 without wrapping around.
  if (!text || std::from_chars(text->data(), text->data() + text->size(), n).ec != std::errc() || n == 0) return 1;
  return n;
}

Value number_value(const std::string& text) {
  double d = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
  // Text that is not a finite number to its last character is kept as text instead of being cut
  // short.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(d)) return text;
  // Whole values become integers, so "3.0" gives 3 and "2.5" stays a double. The bound is 2^53,
  // beyond which a double no longer holds every whole number.
  if (d == std::trunc(d) && std::fabs(d) < 9007199254740992.0) return static_cast<int64_t>(d);
  return d;
}

// office:date-value: a date, or a date and a time of day.
Value date_value(const std::string& text) {
  // A date without a time becomes midnight of that day, its days turned into microseconds. Text
  // that fits neither form is returned as it stands.
  if (const auto date = parse_date(text, "%Y-%m-%d")) return DateTime{int64_t{date->days} * 86'400'000'000LL};
  if (const auto stamp = parse_iso_datetime(text)) return *stamp;
  return text;
}

// One table:table-cell: its typed value, or its text.
struct CellReader {
  // One reader serves cell after cell, so start() has to reset every field; a leftover text or
  // paragraph flag would run into the next cell.
  std::string type;
  Value typed;
  std::string text;
  bool paragraph = false;

  void start(const XmlPull& xml) {
    const std::string* t = xml.attribute("value-type");
    type = t ? *t : std::string();
    text.clear();
    paragraph = false;
    typed = Missing{};
    const auto attribute = [&](std::string_view name) -> std::string {
      const std::string* v = xml.attribute(name);
      return v ? *v : std::string();
    };
    if (type == "float" || type == "percentage" || type == "currency") typed = number_value(attribute("value"));
    else if (type == "boolean") typed = attribute("boolean-value") == "true";
    else if (type == "date") typed = date_value(attribute("date-value"));
  }

  Value value() const {
    // The typed value wins over the displayed text: a percentage stored as 0.5 and shown as "50%"
    // gives 0.5. Missing here means that start() found no typed value.
    if (!is_missing(typed)) return typed;
    if (text.empty()) return Missing{};
    return text;
  }
};

class SheetReader {
 public:
  explicit SheetReader(XmlPull xml) : xml_(std::move(xml)) {}

  // The names of every table, in order, without reading their cells.
  std::vector<std::string> names() {
    std::vector<std::string> names;
    for (Event e; (e = xml_.next()) != Event::Done;)
      if (e == Event::Start && xml_.name() == "table") {
        if (names.size() >= kMaxColumns) throw ReadError("The spreadsheet has more sheets than the reader accepts.");
        const std::string* name = xml_.attribute("name");
        names.push_back(name ? *name : "Sheet" + std::to_string(names.size() + 1));
      }
    return names;
  }

  // The cells of the table at `position`, counted from 0.
  Table read(size_t position) {
    size_t tables = 0;
    // The count takes in every table start element, as names() does, so a position found in that
    // list leads to the same table here.
    for (Event e; (e = xml_.next()) != Event::Done;)
      if (e == Event::Start && xml_.name() == "table" && tables++ == position) return read_table();
    throw ReadError("The spreadsheet has no sheet.");
  }

 private:
  Table read_table() {
    int nested = 0;  // tables inside cells (rare) are read as part of their cell's text
    for (Event e; (e = xml_.next()) != Event::Done;) {
      if (e == Event::Start && xml_.name() == "table") ++nested;
      // The counter is compared before it drops: the end of a nested table finds 1 and leaves 0,
      // and the sheet's own end finds 0 and stops the loop.
      if (e == Event::End && xml_.name() == "table" && nested-- == 0) break;
      if (e == Event::Start && xml_.name() == "table-row") read_row(repeat_count(xml_, "number-rows-repeated"));
    }
    return grid_.table();
  }

  void read_row(size_t repeat) {
    row_cells_.clear();
    size_t column = 0;
    for (Event e; (e = xml_.next()) != Event::Done;) {
      if (e == Event::End && xml_.name() == "table-row") break;
      if (e != Event::Start) continue;
      if (xml_.name() == "table-cell" || xml_.name() == "covered-table-cell") {
        // The repeat count belongs to the start element and must be read before read_cell() moves
        // the parser on.
        const size_t columns = repeat_count(xml_, "number-columns-repeated");
        const Value value = read_cell();
        // Empty cells only move the column forward and cost no budget, however often they repeat.
        // Filled copies past the last column are dropped, whereas a filled row past the last row
        // is an error.
        if (!is_missing(value)) {
          spend(columns - 1);
          for (size_t k = 0; k < columns && column + k < kMaxColumns; ++k) row_cells_.emplace_back(column + k, value);
        }
        column = std::min(column + std::min(columns, kMaxColumns), kMaxColumns);  // no wrap-around
      }
    }
    if (row_cells_.empty()) {
      row_ = std::min(row_ + std::min(repeat, kMaxRows), kMaxRows);  // trailing empty rows are many
      return;
    }
    // The row as first written is free: five cells repeated over three rows spend 10 copies. This
    // comes before the loop, so a refused row adds nothing to the grid.
    spend((repeat - 1) * row_cells_.size());
    for (size_t r = 0; r < repeat; ++r, ++row_) {
      if (row_ >= kMaxRows) throw ReadError("The sheet has a row past the format's last row.");
      for (const auto& [c, value] : row_cells_) grid_.add(row_, c, value);
    }
  }

  // The cell whose start element was just read; the parser ends after its end element.
  Value read_cell() {
    // The name is copied because the parser moves on, and it is needed to tell this cell's end
    // element from others.
    const std::string element(xml_.name());
    cell_.start(xml_);
    int annotation = 0;  // a comment's text is not the cell's
    for (Event e; (e = xml_.next()) != Event::Done;) {
      const std::string_view name = xml_.name();
      if (e == Event::End && name == element && annotation == 0) break;
      if (name == "annotation") annotation += e == Event::Start ? 1 : e == Event::End ? -1 : 0;
      if (annotation > 0) continue;
      // The break is added before the flag is set, so it falls only between paragraphs: "a" and
      // "b" give "a", a line break, "b".
      if (e == Event::Start && name == "p" && cell_.paragraph) cell_.text += '\n';
      if (e == Event::Start && name == "p") cell_.paragraph = true;
      if (e == Event::Start && name == "s") cell_.text.append(std::min<size_t>(repeat_count(xml_, "c"), 1000), ' ');
      if (e == Event::Start && name == "tab") cell_.text += '\t';
      if (e == Event::Start && name == "line-break") cell_.text += '\n';
      if (e == Event::Text) cell_.text += xml_.text();
      if (cell_.text.size() > (1u << 20)) throw ReadError("The sheet has a cell of more than a million characters.");
    }
    return cell_.value();
  }

  void spend(size_t copies) {
    repeated_ += copies;
    // The copies are also checked alone, because a huge count could wrap the running total round
    // to a small number.
    if (copies > kMaxRepeatedCells || repeated_ > kMaxRepeatedCells)
      throw ReadError("The sheet repeats its cells more than " + std::to_string(kMaxRepeatedCells) +
                      " times; it does not look like a data table.");
  }

  XmlPull xml_;
  CellGrid grid_;
  CellReader cell_;
  std::vector<std::pair<size_t, Value>> row_cells_;
  size_t row_ = 0;
  size_t repeated_ = 0;
};

Table read_spreadsheet(const Archive& zip, const std::optional<std::string>& sheet) {
  if (!zip.has("content.xml")) throw ReadError("The file is not an OpenDocument spreadsheet: it has no content.xml.");
  size_t position = 0;
  // Listing the names runs the parser to the end of the content, so the chosen sheet is read from
  // a freshly opened one. Without a choice the first sheet is read and no names are listed.
  if (sheet) position = choose_sheet(SheetReader(zip.open("content.xml")).names(), sheet);
  return SheetReader(zip.open("content.xml")).read(position);
}

}  // namespace

Table read_ods(const std::string& path, const std::optional<std::string>& sheet) {
  return read_spreadsheet(Archive(path), sheet);
}

Table read_ods_bytes(std::string_view bytes, const std::optional<std::string>& sheet) {
  return read_spreadsheet(Archive(bytes), sheet);
}

std::vector<std::string> ods_sheet_names(const std::string& path) {
  const Archive zip(path);
  if (!zip.has("content.xml")) throw ReadError("The file is not an OpenDocument spreadsheet: it has no content.xml.");
  return SheetReader(zip.open("content.xml")).names();
}

}  // namespace morvane
