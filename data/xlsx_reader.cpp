/*
 * Turns one worksheet of an .xlsx package into a Table. The workbook part is read first, because
 * it gives both the chosen sheet's path and the date system; the shared strings and cell styles
 * are then loaded whole, and the worksheet is streamed cell by cell into a grid. Helpers that read
 * a single element take over the parser after its Start and return once its End is consumed, so
 * the calling loop goes on with the next sibling. Malformed structure and exceeded limits end in
 * ReadError, while odd numbers are kept as text.
 */
#include "data/xlsx_reader.h"

#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "data/loader_error.h"
#include "data/sheet_choice.h"
#include "data/workbook_columns.h"
#include "data/xml_pull.h"
#include "data/zip_archive.h"

namespace morvane {
namespace {

constexpr size_t kMaxColumns = 16'384;                // Excel's own limits
constexpr size_t kMaxRows = 1'048'576;
constexpr size_t kMaxStyles = 1'000'000;
// Tied to the grid's own cell limit, as a full grid cannot use more distinct strings than it has
// cells.
constexpr size_t kMaxSharedStrings = CellGrid::kMaxCells;

using Event = XmlPull::Event;

// ---------------------------------------------------------------- workbook parts

struct SheetEntry {
  std::string name;
  // The relationship id, r:id in the file; the parser drops the prefix. Without it the part is
  // found by the sheet's position.
  std::optional<std::string> rid;
};

// The worksheets the workbook lists, in order, and its date system.
std::vector<SheetEntry> listed_sheets(const Archive& zip, bool& date1904) {
  std::vector<SheetEntry> sheets;
  XmlPull xml = zip.open("xl/workbook.xml");
  bool in_sheets = false;
  for (Event e; (e = xml.next()) != Event::Done;) {
    if (e == Event::End && xml.name() == "sheets") in_sheets = false;
    if (e != Event::Start) continue;
    if (xml.name() == "workbookPr") {
      const auto* d = xml.attribute("date1904");
      // An absent attribute means the 1900 system, so the flag is cleared rather than left as the
      // caller had it.
      date1904 = d && (*d == "1" || *d == "true");
    } else if (xml.name() == "sheets") {
      in_sheets = true;
    } else if (in_sheets && xml.name() == "sheet") {
      if (sheets.size() >= kMaxColumns) throw ReadError("The workbook lists more sheets than the reader accepts.");
      const auto* name = xml.attribute("name");
      const auto* id = xml.attribute("id");
      // A sheet without a name is called after its position, so a nameless third sheet becomes
      // "Sheet3".
      sheets.push_back({name ? *name : "Sheet" + std::to_string(sheets.size() + 1),
                        id ? std::optional<std::string>(*id) : std::nullopt});
    }
  }
  if (sheets.empty()) throw ReadError("The workbook has no worksheet.");
  return sheets;
}

std::vector<std::string> names_of(const std::vector<SheetEntry>& sheets) {
  std::vector<std::string> names;
  for (const auto& sheet : sheets) names.push_back(sheet.name);
  return names;
}

// The part holding the chosen worksheet.
std::string sheet_path(const Archive& zip, const std::optional<std::string>& choice, bool& date1904) {
  // This call also fills date1904 for the caller, so the path has to be resolved before any date
  // cell is converted.
  const auto sheets = listed_sheets(zip, date1904);
  const size_t chosen = choose_sheet(names_of(sheets), choice);
  const auto& rid = sheets[chosen].rid;
  if (rid && zip.has("xl/_rels/workbook.xml.rels")) {
    XmlPull xml = zip.open("xl/_rels/workbook.xml.rels");
    for (Event e; (e = xml.next()) != Event::Done;) {
      if (e != Event::Start || xml.name() != "Relationship") continue;
      const auto* id = xml.attribute("Id");
      const auto* target = xml.attribute("Target");
      if (!id || *id != *rid || !target) continue;
      // A leading slash counts from the package root, and zip entry names have none:
      // "/xl/worksheets/sheet2.xml" loses its slash. Other targets are relative to xl/, so
      // "worksheets/sheet2.xml" gains that prefix.
      if (!target->empty() && (*target)[0] == '/') return target->substr(1);
      return "xl/" + *target;
    }
  }
  // Without a usable relationship the conventional name is tried: index 1 gives sheet2.xml. If
  // that part does not exist, opening it throws ReadError.
  return "xl/worksheets/sheet" + std::to_string(chosen + 1) + ".xml";
}

// Shared strings stored back to back, so the table costs what its text costs.
struct SharedStrings {
  std::string chars;
  // ends[i] is one past the last character of string i, and string i starts where the previous one
  // ends. "ab", "" and "c" are stored as "abc" with ends 2, 2, 3. The caller of at() must check
  // the index against size() first.
  std::vector<size_t> ends;
  size_t size() const { return ends.size(); }
  std::string at(size_t i) const {
    const size_t begin = i ? ends[i - 1] : 0;
    return chars.substr(begin, ends[i] - begin);
  }
};

// The text of an <si> or <is> element: plain <t>, or rich-text runs <r><t>; phonetic runs
// (<rPh>) are not part of the text. Called after the element's Start; returns at its End.
std::string string_item(XmlPull& xml) {
  std::string text;
  // depth counts the open children, not the item itself, so an End met at depth 0 is the item's
  // own. A self-closing item returns an empty string at once.
  int depth = 0, phonetic = 0;
  bool in_t = false;
  for (Event e; (e = xml.next()) != Event::Done;) {
    if (e == Event::Start) {
      ++depth;
      if (xml.name() == "rPh") ++phonetic;
      in_t = xml.name() == "t" && !phonetic;
    } else if (e == Event::End) {
      if (depth-- == 0) return text;
      if (xml.name() == "rPh") --phonetic;
      // Text after a closed <t>, such as the whitespace between runs, must not join the string.
      in_t = false;
    } else if (in_t) {
      text += xml.text();
    }
  }
  throw ReadError("A workbook part ends inside a string.");
}

SharedStrings shared_strings(const Archive& zip) {
  SharedStrings strings;
  if (!zip.has("xl/sharedStrings.xml")) return strings;
  XmlPull xml = zip.open("xl/sharedStrings.xml");
  for (Event e; (e = xml.next()) != Event::Done;) {
    if (e != Event::Start || xml.name() != "si") continue;
    if (strings.size() >= kMaxSharedStrings)
      throw ReadError("The workbook has more than " + std::to_string(kMaxSharedStrings) + " shared strings.");
    strings.chars += string_item(xml);
    // An empty <si> still adds an entry, because cells refer to strings by position and a skipped
    // one would shift all that follow.
    strings.ends.push_back(strings.chars.size());
  }
  return strings;
}

// These ids count as dates when the styles part defines no format code for them.
bool is_builtin_date_format(int id) {
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// A missing or unreadable attribute gives 0, since from_chars leaves v alone on failure. Trailing
// characters are ignored: "14x" gives 14.
int int_attribute(const XmlPull& xml, std::string_view name) {
  const auto* text = xml.attribute(name);
  int v = 0;
  if (text) std::from_chars(text->data(), text->data() + text->size(), v);
  return v;
}

// For each cell style index: whether its number format shows a date or time.
std::vector<bool> date_styles(const Archive& zip) {
  std::vector<bool> dates;
  if (!zip.has("xl/styles.xml")) return dates;
  std::map<int, bool> custom;
  // Ids are collected first and judged after the loop, so it does not matter whether numFmts comes
  // before or after cellXfs.
  std::vector<int> formats;
  XmlPull xml = zip.open("xl/styles.xml");
  bool in_formats = false;
  int xfs_depth = 0;  // 1 directly inside cellXfs
  for (Event e; (e = xml.next()) != Event::Done;) {
    if (e == Event::End) {
      if (xml.name() == "numFmts") in_formats = false;
      if (xfs_depth > 0) --xfs_depth;
      continue;
    }
    if (e != Event::Start) continue;
    if (xfs_depth > 0) {
      // Position in this list is the style index that cells carry. An <xf> under another parent,
      // such as cellStyleXfs, must not be counted, or the indexes would shift.
      if (xfs_depth == 1 && xml.name() == "xf") {
        if (formats.size() >= kMaxStyles) throw ReadError("The workbook has more cell styles than the reader accepts.");
        formats.push_back(int_attribute(xml, "numFmtId"));
      }
      // Entering an <xf> makes the depth 2, so its own children are passed over; the matching End
      // events bring it back to 1, and the End of cellXfs to 0.
      ++xfs_depth;
    } else if (xml.name() == "cellXfs") {
      xfs_depth = 1;
    } else if (xml.name() == "numFmts") {
      in_formats = true;
    } else if (in_formats && xml.name() == "numFmt") {
      const auto* code = xml.attribute("formatCode");
      custom[int_attribute(xml, "numFmtId")] = code && is_date_format_code(*code);
    }
  }
  dates.reserve(formats.size());
  for (int id : formats) {
    const auto it = custom.find(id);
    // A code defined in the workbook takes precedence over the built-in meaning of the same id.
    dates.push_back(it != custom.end() ? it->second : is_builtin_date_format(id));
  }
  return dates;
}

// ---------------------------------------------------------------- cells

// "BC12" -> column 54 (0-based), row 11; false for a malformed reference.
bool parse_reference(std::string_view ref, size_t& column, size_t& row) {
  size_t i = 0, col = 0;
  while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z' && i < 3) col = col * 26 + static_cast<size_t>(ref[i++] - 'A' + 1);
  // The letters are a base-26 number with A as 1: B is 2, then BC is 2 * 26 + 3 = 55, less one for
  // the 0-based 54. Here either the letters or the digits are missing. A fourth letter fails
  // below, where digits are expected.
  if (col == 0 || i == ref.size()) return false;
  size_t r = 0;
  const auto [end, ec] = std::from_chars(ref.data() + i, ref.data() + ref.size(), r);
  if (ec != std::errc() || end != ref.data() + ref.size() || r == 0) return false;
  column = col - 1;
  row = r - 1;
  return true;
}

// Holds references only, so the strings and styles must outlive the reading of the cells.
struct CellContext {
  const SharedStrings& strings;
  const std::vector<bool>& dates;
  bool date1904;
};

// A number as written; a date serial outside Excel's range keeps its number, and a value
// that is no finite number keeps its text.
Value number_cell(std::string_view text, bool is_date, bool date1904) {
  double d = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(d)) return std::string(text);
  if (is_date && is_excel_date_serial(d)) return excel_serial_to_datetime(d, date1904);
  // Text without a point or exponent is tried as an integer: "42" becomes an int64_t, "42.0" stays
  // a double, and a whole number too large for 64 bits falls through to the double.
  if (text.find_first_of(".eE") == std::string_view::npos) {
    int64_t i = 0;
    const auto [iend, iec] = std::from_chars(text.data(), text.data() + text.size(), i);
    if (iec == std::errc() && iend == text.data() + text.size()) return i;
  }
  return d;
}

// A cell as found in the file, before its type is applied. An absent value and an empty one are
// kept apart: without <v> the cell is Missing, unless it is an inline string.
struct RawCell {
  std::string type;
  size_t style = 0;
  std::optional<std::string> value;  // <v>
  std::optional<std::string> inline_text;  // <is>
};

Value cell_value(const RawCell& c, const CellContext& ctx) {
  if (c.type == "inlineStr") return c.inline_text.value_or(std::string());
  if (!c.value) return Missing{};
  const std::string& text = *c.value;
  if (c.type == "s") {
    // Starting from SIZE_MAX makes an unreadable index fail the range check instead of silently
    // picking string 0.
    size_t index = SIZE_MAX;
    std::from_chars(text.data(), text.data() + text.size(), index);
    if (index >= ctx.strings.size()) throw ReadError("A cell refers to a shared string that does not exist.");
    return ctx.strings.at(index);
  }
  if (c.type == "b") return text == "1" || text == "true";
  if (c.type == "str") return text;
  // "#N/A" means no value; other errors, such as "#DIV/0!", stay visible as text.
  if (c.type == "e") return text == "#N/A" ? Value{Missing{}} : Value{text};
  if (c.type == "d") return text;
  const bool is_date = c.style < ctx.dates.size() && ctx.dates[c.style];
  return number_cell(text, is_date, ctx.date1904);
}

// Reads <c> after its Start event up to its End.
RawCell raw_cell(XmlPull& xml) {
  RawCell cell;
  if (const auto* t = xml.attribute("t")) cell.type = *t;
  if (const auto* s = xml.attribute("s")) std::from_chars(s->data(), s->data() + s->size(), cell.style);
  int depth = 0;
  bool in_v = false;
  for (Event e; (e = xml.next()) != Event::Done;) {
    if (e == Event::Start) {
      if (depth == 0 && xml.name() == "is") {
        cell.inline_text = string_item(xml);
        // string_item has already consumed the End of <is>, so depth must not be raised for it.
        continue;
      }
      ++depth;
      // Only a <v> directly under the cell is its value; one nested deeper is ignored.
      in_v = depth == 1 && xml.name() == "v";
      if (in_v) cell.value.emplace();
    } else if (e == Event::End) {
      if (depth-- == 0) return cell;
      in_v = false;
    } else if (in_v) {
      *cell.value += xml.text();
    }
  }
  throw ReadError("The worksheet ends inside a cell.");
}

// The cells of sheetData, checked against the limits as they are read.
Table read_cells(XmlPull& xml, const CellContext& ctx) {
  CellGrid grid;
  size_t next_row = 0, row = 0, next_col = 0;
  bool in_data = false, in_row = false;
  for (Event e; (e = xml.next()) != Event::Done;) {
    if (e == Event::End) {
      if (xml.name() == "sheetData") in_data = false;
      if (xml.name() == "row") in_row = false;
      continue;
    }
    if (e != Event::Start) continue;
    if (xml.name() == "sheetData") {
      in_data = true;
    } else if (in_data && !in_row && xml.name() == "row") {
      in_row = true;
      row = next_row;
      if (const auto* r = xml.attribute("r")) {
        size_t given = 0;
        const auto [end, ec] = std::from_chars(r->data(), r->data() + r->size(), given);
        // Row numbers are 1-based and never move backwards: after row 5 next_row is 5, so a later
        // r="3" gives max(2, 5) = 5, the sixth row. A missing or unreadable number takes the next
        // row.
        if (ec == std::errc() && end == r->data() + r->size() && given > 0) row = std::max(given - 1, next_row);
      }
      if (row >= kMaxRows) throw ReadError("The worksheet has a row past Excel's last row.");
      next_row = row + 1;  // rows out of order keep file order
      next_col = 0;
    } else if (in_row && xml.name() == "c") {
      // A cell without a reference follows the previous one: after column C it lands in D. The row
      // in a reference only has to parse, as the enclosing <row> decides the placement.
      size_t col = next_col, ref_row = row;
      if (const auto* r = xml.attribute("r"); r && !parse_reference(*r, col, ref_row))
        throw ReadError("The worksheet has a malformed cell reference \"" + *r + "\".");
      // XFD is index 16383, the last one accepted; XFE throws.
      if (col >= kMaxColumns) throw ReadError("The worksheet has a column past Excel's last column.");
      next_col = col + 1;
      grid.add(row, col, cell_value(raw_cell(xml), ctx));
    }
  }
  return grid.table();
}

}  // namespace

// Looks for a date or time letter that is displayed as such, outside quotes, escapes and brackets.
// "yyyy-mm-dd" is true at its first letter; 0.0" days" is false because the d is quoted, and
// [Red]0.0 because the bracket is skipped.
bool is_date_format_code(const std::string& code) {
  if (code == "General" || code == "@") return false;
  bool quoted = false;
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '"') quoted = !quoted;
    else if (quoted) continue;
    else if (c == '\\' || c == '_' || c == '*') ++i;  // escaped, spacing and fill characters
    else if (c == '[') {
      // Elapsed-time brackets ([h], [mm], [ss]) are times; colours and conditions are not.
      const auto close = code.find(']', i);
      const std::string inner = code.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
      if (!inner.empty() && std::string("hHmMsS").find(inner[0]) != std::string::npos &&
          inner.find_first_not_of("hHmMsS") == std::string::npos)
        return true;
      // Stops on the closing bracket, which the loop's own increment then passes; an unclosed
      // bracket ends the scan.
      i = close == std::string::npos ? code.size() : close;
    } else if (std::string("dDmMyYhHsS").find(c) != std::string::npos) {
      return true;
    }
  }
  return false;
}

namespace {

// The strings and styles are locals that the cell context refers to, so they are loaded before the
// cells and stay alive until the table is built.
Table read_workbook(const Archive& zip, const std::optional<std::string>& sheet) {
  bool date1904 = false;
  const std::string path = sheet_path(zip, sheet, date1904);
  const auto strings = shared_strings(zip);
  const auto dates = date_styles(zip);
  XmlPull cells = zip.open(path);
  return read_cells(cells, CellContext{strings, dates, date1904});
}

}  // namespace

Table read_xlsx(const std::string& path, const std::optional<std::string>& sheet) {
  // The temporary archive lives until the whole expression is done, so the streams have finished
  // with it before it closes.
  return read_workbook(Archive(path), sheet);
}

Table read_xlsx_bytes(std::string_view bytes) { return read_workbook(Archive(bytes), std::nullopt); }

std::vector<std::string> xlsx_sheet_names(const std::string& path) {
  bool date1904 = false;
  return names_of(listed_sheets(Archive(path), date1904));
}

}  // namespace morvane
