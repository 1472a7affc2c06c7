#include "data/xlsx_reader.h"

#include <zip.h>

#include <charconv>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string_view>
#include <vector>

#include "data/loader_error.h"
#include "data/workbook_columns.h"

namespace morvane {
namespace {

constexpr zip_uint64_t kMaxPartBytes = 256ull << 20;  // a part larger than this is refused
constexpr size_t kMaxColumns = 16'384;                // Excel's own limits
constexpr size_t kMaxRows = 1'048'576;
constexpr size_t kMaxCells = 50'000'000;

// ---------------------------------------------------------------- the zip container

class Archive {
 public:
  explicit Archive(const std::string& path) {
    int error = 0;
    zip_ = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!zip_) {
      zip_error_t ze;
      zip_error_init_with_code(&ze, error);
      const std::string why = zip_error_strerror(&ze);
      zip_error_fini(&ze);
      throw ReadError("The workbook cannot be opened: " + why + ".");
    }
  }
  ~Archive() { zip_discard(zip_); }
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  bool has(const std::string& name) const { return zip_name_locate(zip_, name.c_str(), 0) >= 0; }

  std::string read(const std::string& name) const {
    zip_stat_t st;
    if (zip_stat(zip_, name.c_str(), 0, &st) != 0) throw ReadError("The workbook has no part " + name + ".");
    if (!(st.valid & ZIP_STAT_SIZE) || st.size > kMaxPartBytes)
      throw ReadError("The workbook part " + name + " is larger than the reader accepts.");
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen(zip_, name.c_str(), 0), zip_fclose);
    if (!file) throw ReadError("The workbook part " + name + " cannot be read.");
    std::string data(st.size, '\0');
    zip_int64_t got = 0;
    while (static_cast<zip_uint64_t>(got) < st.size) {
      const zip_int64_t n = zip_fread(file.get(), data.data() + got, st.size - static_cast<zip_uint64_t>(got));
      if (n <= 0) throw ReadError("The workbook part " + name + " is truncated or corrupt.");
      got += n;
    }
    return data;
  }

 private:
  zip_t* zip_ = nullptr;
};

pugi::xml_document parse_xml(const std::string& text, const std::string& part) {
  pugi::xml_document doc;
  const auto result = doc.load_buffer(text.data(), text.size());
  if (!result) throw ReadError("The workbook part " + part + " is not well-formed XML: " + result.description() + ".");
  return doc;
}

// Element names may carry a namespace prefix ("x:row"); compare local names.
std::string_view local_name(const pugi::xml_node& node) {
  std::string_view name = node.name();
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

template <typename F>
void for_each_child(const pugi::xml_node& parent, std::string_view name, F f) {
  for (auto child : parent.children())
    if (local_name(child) == name) f(child);
}

pugi::xml_node child_named(const pugi::xml_node& parent, std::string_view name) {
  for (auto child : parent.children())
    if (local_name(child) == name) return child;
  return {};
}

// ---------------------------------------------------------------- workbook parts

std::string first_sheet_path(const Archive& zip, bool& date1904) {
  const auto wb = parse_xml(zip.read("xl/workbook.xml"), "xl/workbook.xml");
  const auto workbook = wb.document_element();
  const auto pr = child_named(workbook, "workbookPr");
  const std::string_view d1904 = pr.attribute("date1904").value();
  date1904 = d1904 == "1" || d1904 == "true";
  const auto sheet = child_named(child_named(workbook, "sheets"), "sheet");
  if (!sheet) throw ReadError("The workbook has no worksheet.");
  std::string rid;
  for (auto attr : sheet.attributes()) {
    const std::string_view name = attr.name();
    if (name == "r:id" || (name.size() > 3 && name.substr(name.size() - 3) == ":id")) rid = attr.value();
  }
  if (zip.has("xl/_rels/workbook.xml.rels")) {
    const auto rels = parse_xml(zip.read("xl/_rels/workbook.xml.rels"), "xl/_rels/workbook.xml.rels");
    for (auto rel : rels.document_element().children()) {
      if (rel.attribute("Id").value() != rid) continue;
      std::string target = rel.attribute("Target").value();
      if (!target.empty() && target[0] == '/') return target.substr(1);
      return "xl/" + target;
    }
  }
  return "xl/worksheets/sheet1.xml";
}

std::vector<std::string> shared_strings(const Archive& zip) {
  std::vector<std::string> strings;
  if (!zip.has("xl/sharedStrings.xml")) return strings;
  const auto doc = parse_xml(zip.read("xl/sharedStrings.xml"), "xl/sharedStrings.xml");
  for_each_child(doc.document_element(), "si", [&](const pugi::xml_node& si) {
    std::string text;
    // Plain <t>, or rich-text runs <r><t>; phonetic runs (<rPh>) are not part of the text.
    for (auto part : si.children()) {
      if (local_name(part) == "t") text += part.text().get();
      else if (local_name(part) == "r") text += child_named(part, "t").text().get();
    }
    strings.push_back(std::move(text));
  });
  return strings;
}

bool is_builtin_date_format(int id) {
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// For each cell style index: whether its number format shows a date or time.
std::vector<bool> date_styles(const Archive& zip) {
  std::vector<bool> dates;
  if (!zip.has("xl/styles.xml")) return dates;
  const auto doc = parse_xml(zip.read("xl/styles.xml"), "xl/styles.xml");
  const auto root = doc.document_element();
  std::map<int, std::string> custom;
  for_each_child(child_named(root, "numFmts"), "numFmt", [&](const pugi::xml_node& f) {
    custom[f.attribute("numFmtId").as_int()] = f.attribute("formatCode").value();
  });
  for_each_child(child_named(root, "cellXfs"), "xf", [&](const pugi::xml_node& xf) {
    const int id = xf.attribute("numFmtId").as_int();
    const auto it = custom.find(id);
    dates.push_back(it != custom.end() ? is_date_format_code(it->second) : is_builtin_date_format(id));
  });
  return dates;
}

// ---------------------------------------------------------------- cells

// "BC12" -> column 54 (0-based), row 11; false for a malformed reference.
bool parse_reference(std::string_view ref, size_t& column, size_t& row) {
  size_t i = 0, col = 0;
  while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z' && i < 3) col = col * 26 + static_cast<size_t>(ref[i++] - 'A' + 1);
  if (col == 0 || i == ref.size()) return false;
  size_t r = 0;
  const auto [end, ec] = std::from_chars(ref.data() + i, ref.data() + ref.size(), r);
  if (ec != std::errc() || end != ref.data() + ref.size() || r == 0) return false;
  column = col - 1;
  row = r - 1;
  return true;
}

struct CellContext {
  const std::vector<std::string>& strings;
  const std::vector<bool>& dates;
  bool date1904;
};

Value number_cell(std::string_view text, bool is_date, bool date1904) {
  double d = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
  if (ec != std::errc() || end != text.data() + text.size()) return std::string(text);
  if (is_date) return excel_serial_to_datetime(d, date1904);
  if (text.find_first_of(".eE") == std::string_view::npos) {
    int64_t i = 0;
    const auto [iend, iec] = std::from_chars(text.data(), text.data() + text.size(), i);
    if (iec == std::errc() && iend == text.data() + text.size()) return i;
  }
  return d;
}

Value cell_value(const pugi::xml_node& c, const CellContext& ctx) {
  const std::string_view type = c.attribute("t").value();
  if (type == "inlineStr") {
    std::string text;
    const auto is = child_named(c, "is");
    for (auto part : is.children()) {
      if (local_name(part) == "t") text += part.text().get();
      else if (local_name(part) == "r") text += child_named(part, "t").text().get();
    }
    return text;
  }
  const auto v = child_named(c, "v");
  if (!v) return Missing{};
  const std::string_view text = v.text().get();
  if (type == "s") {
    const size_t index = v.text().as_ullong(~0ull);
    if (index >= ctx.strings.size()) throw ReadError("A cell refers to a shared string that does not exist.");
    return ctx.strings[index];
  }
  if (type == "b") return text == "1" || text == "true";
  if (type == "str") return std::string(text);
  if (type == "e") return text == "#N/A" ? Value{Missing{}} : Value{std::string(text)};
  if (type == "d") return std::string(text);
  const size_t style = c.attribute("s").as_uint(0);
  const bool is_date = style < ctx.dates.size() && ctx.dates[style];
  return number_cell(text, is_date, ctx.date1904);
}

std::vector<std::vector<Value>> read_cells(const pugi::xml_node& sheet_data, const CellContext& ctx) {
  std::vector<std::vector<Value>> rows;
  size_t next_row = 0, widest = 0;
  for_each_child(sheet_data, "row", [&](const pugi::xml_node& row_node) {
    size_t row = row_node.attribute("r").as_ullong(next_row + 1) - 1;
    if (row >= kMaxRows) throw ReadError("The worksheet has a row past Excel's last row.");
    if (row < next_row) row = next_row;  // rows out of order: keep file order
    next_row = row + 1;
    std::vector<Value> cells;
    size_t next_col = 0;
    for_each_child(row_node, "c", [&](const pugi::xml_node& c) {
      size_t col = next_col, ref_row = row;
      if (const auto r = c.attribute("r"); r && !parse_reference(r.value(), col, ref_row))
        throw ReadError(std::string("The worksheet has a malformed cell reference \"") + r.value() + "\".");
      if (col >= kMaxColumns) throw ReadError("The worksheet has a column past Excel's last column.");
      next_col = col + 1;
      Value value = cell_value(c, ctx);
      if (is_missing(value)) return;
      if (cells.size() <= col) cells.resize(col + 1, Missing{});
      cells[col] = std::move(value);
    });
    widest = std::max(widest, cells.size());
    if (cells.empty()) return;
    if (widest * (row + 1) > kMaxCells)
      throw ReadError("The worksheet is too large: more than " + std::to_string(kMaxCells) + " cells.");
    rows.resize(row + 1);
    rows[row] = std::move(cells);
  });
  return rows;
}

}  // namespace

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
      i = close == std::string::npos ? code.size() : close;
    } else if (std::string("dDmMyYhHsS").find(c) != std::string::npos) {
      return true;
    }
  }
  return false;
}

Table read_xlsx(const std::string& path) {
  const Archive zip(path);
  bool date1904 = false;
  const std::string sheet_path = first_sheet_path(zip, date1904);
  const auto strings = shared_strings(zip);
  const auto dates = date_styles(zip);
  const auto sheet = parse_xml(zip.read(sheet_path), sheet_path);
  const auto sheet_data = child_named(sheet.document_element(), "sheetData");
  const CellContext ctx{strings, dates, date1904};
  return table_from_cells(read_cells(sheet_data, ctx));
}

}  // namespace morvane
