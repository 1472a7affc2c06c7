/*
 * Turns a data file, or bytes already in memory, into a Table. load picks the reader from the
 * file's extension alone, after refusing unknown extensions and options that do not fit the type.
 * Delimited text goes through DecodedText for its encoding, then layout detection on its head,
 * then the full read, which may be repeated as Windows-1252. RTF is stripped to plain text and
 * tried with each allowed delimiter. Workbooks and statistics files are handed to their own
 * readers.
 */
#include "data/fileloader.h"

#include <algorithm>
#include <cctype>

#include "app/log.h"
#include "data/csv_reader.h"
#include "data/decoded_text.h"
#include "data/ods_reader.h"
#include "data/rtf_to_text.h"
#include "data/stat_package_reader.h"
#include "data/text_layout.h"
#include "data/text_source.h"
#include "data/xls_reader.h"
#include "data/xlsx_reader.h"

namespace morvane {
namespace {

constexpr std::string_view kComponent = "fileloader";

std::string quoted(const std::string& text) {
  // Text holding an apostrophe is put in double quotes, other text in single quotes.
  const char q = text.find('\'') == std::string::npos ? '\'' : '"';
  std::string out(1, q);
  out.append(text).push_back(q);
  return out;
}

std::string lower_case(std::string text) {
  // The cast to unsigned char is required: tolower is undefined for negative values, which bytes
  // above 127 have where char is signed.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The text after the last "." of the path, in lower case; "csv.gz" for compressed text.
std::string extension_of(const std::string& path) {
  const auto dot = path.rfind('.');
  if (dot == std::string::npos) return {};
  const std::string extension = lower_case(path.substr(dot + 1));
  // With the only dot at position 0 there is nothing before it to search, and dot - 1 would wrap
  // round to the largest size_t.
  if (extension != "gz" || dot == 0) return extension;
  const auto inner = path.rfind('.', dot - 1);
  // "data.CSV.gz" gives "csv.gz", while "data.gz" has no inner dot and stays "gz", which is not an
  // allowed extension.
  return inner == std::string::npos ? extension : lower_case(path.substr(inner + 1, dot - inner - 1)) + ".gz";
}

bool is_delimited_text(const std::string& extension) {
  for (const char* text : {"csv", "tsv", "txt", "csv.gz", "tsv.gz", "txt.gz"})
    if (extension == text) return true;
  return false;
}

// Records the settings a text was really read with, as name and value pairs for Table::read_as. A
// tab is spelled out because the character itself would be invisible.
std::vector<std::pair<std::string, std::string>> read_as(const DecodedText& text, const TextLayout& layout) {
  const std::string delimiter = layout.delimiter == '\t' ? "tab" : std::string(1, layout.delimiter);
  return {{"encoding", std::string(encoding_name(text.encoding()))},
          {"delimiter", delimiter},
          {"decimal", std::string(decimal_name(layout.numbers.decimal))},
          {"thousands", std::string(thousands_name(layout.numbers.thousands))}};
}

std::string bracketed_list(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", '" : "'") + items[i] + "'";
  return out + "]";
}

// The returned views point into text, which must outlive them. A carriage return before the line
// feed is dropped, so Windows line ends leave no trace.
std::vector<std::string_view> non_blank_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  // start may equal the size, which gives one last empty line that the blank check discards; the
  // next start is past the end and stops the loop.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find_first_not_of(" \t\v\f\r") != std::string_view::npos) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Keeps each line whole as one entry of a column named "text"; the row count is set by hand and
// must match the column's length.
Table single_text_column(const std::vector<std::string_view>& lines) {
  Column column(ValueKind::Text);
  column.reserve(lines.size());
  for (auto line : lines) column.append_text(line);
  Table table;
  table.rows = lines.size();
  table.columns.push_back({std::string("text"), std::move(column)});
  return table;
}

}  // namespace

// Writes the title and message as a quoted pair in parentheses, such as ('File Type', 'message').
std::string LoaderError::printed() const {
  std::string out = "(";
  out.append(quoted(title_)).append(", ").append(quoted(message())).append(")");
  return out;
}

const std::vector<std::string>& FileLoader::allowed_extensions() {
  static const std::vector<std::string> extensions{"csv",    "tsv",    "txt", "csv.gz", "tsv.gz", "txt.gz",
                                                   "xls",    "xlsx",   "ods", "rtf",    "sav",    "zsav",
                                                   "por",    "dta",    "sas7bdat", "xpt"};
  return extensions;
}

// The project extension appears in these filters but not in allowed_extensions, so load refuses
// such a file. An empty extension list stands for every file.
const std::vector<FileFilter>& FileLoader::dialog_filters() {
  static const std::vector<FileFilter> filters{
      {"Data & Project files",
       {"csv", "tsv", "txt", "csv.gz", "tsv.gz", "txt.gz", "xls", "xlsx", "ods", "rtf", "sav", "zsav", "por", "dta",
        "sas7bdat", "xpt", "tavrel"}},
      {"CSV files", {"csv"}},
      {"Text files", {"tsv", "txt"}},
      {"Compressed text files", {"csv.gz", "tsv.gz", "txt.gz"}},
      {"XLS files", {"xls"}},
      {"XLSX files", {"xlsx"}},
      {"ODS files", {"ods"}},
      {"RTF files", {"rtf"}},
      {"SPSS, Stata and SAS files", {"sav", "zsav", "por", "dta", "sas7bdat", "xpt"}},
      {"SPSS files", {"sav", "zsav", "por"}},
      {"Stata files", {"dta"}},
      {"SAS files", {"sas7bdat", "xpt"}},
      {"Tavrel Projects", {"tavrel"}},
      {"All files", {}},
  };
  return filters;
}

std::string FileFilter::pattern() const {
  std::string out = name + " (";
  if (extensions.empty()) out += "*";
  for (size_t i = 0; i < extensions.size(); ++i) out += (i ? " *." : "*.") + extensions[i];
  return out + ")";
}

const std::string& FileLoader::allowed_delimiters() {
  // The order matters to load_rtf, which takes the first delimiter that yields more than one
  // column.
  static const std::string delimiters = "\t,;|";
  return delimiters;
}

Table FileLoader::load(const std::string& file, const LoadOptions& options) const {
  const std::string extension = extension_of(file);
  log::info(kComponent, "File extension: " + extension);
  const auto& allowed = allowed_extensions();
  if (std::find(allowed.begin(), allowed.end(), extension) == allowed.end())
    throw LoaderError("File Type",
                      "This file type is not allowed. At this moment we can load only:" + bracketed_list(allowed));
  const bool workbook = extension == "xls" || extension == "xlsx" || extension == "ods";
  // Options that do not apply to the file type are refused rather than ignored, so the user is not
  // left believing they took effect.
  if (options.sheet && !workbook)
    throw LoaderError("File Loading", "A sheet was chosen, but only workbooks (xls, xlsx, ods) have sheets.");
  if (options.skip_lines > 0 && !is_delimited_text(extension))
    throw LoaderError("File Loading", "Lines above the header can be left out of delimited text (csv, tsv, txt) only.");
  if (is_delimited_text(extension)) return load_delimited(DecodedText::open_file(file, options.encoding), options);
  if (workbook) return load_excel(file, extension, options.sheet);
  if (extension == "rtf") return load_rtf(file);
  if (stat_file_format(extension)) return load_stat_package(file, extension);
  // Reached only by an extension that is in allowed_extensions but has no reader above, so a new
  // extension needs an entry in both places.
  throw LoaderError("File Loading", "This type of file extension is not implemented yet.");
}

Table FileLoader::load_text(std::string bytes, const std::string& name, const LoadOptions& options) const {
  return load_delimited(DecodedText::from_bytes(std::move(bytes), name, options.encoding), options);
}

Table FileLoader::load_delimited(const DecodedText& text, const LoadOptions& options) const {
  log::info(kComponent, "Encoding: " + std::string(encoding_name(text.encoding())));
  // Lines are left out before the layout is detected, so notes above the header cannot sway the
  // choice of delimiter or number format.
  const size_t skip = skipped_bytes(text.head(), options.skip_lines);
  const std::string_view head = text.head().substr(skip);
  const TextLayout layout = detect_layout(head, text.head_is_whole(), options);
  // The first-line check needs only the head: a file that is one huge line is refused
  // before it is read whole.
  check_first_line(head, {}, text.name());
  Table table;
  try {
    table = read_delimited_file(text.origin(skip), layout);
    table.read_as = read_as(text, layout);
  } catch (const NotUtf8Error&) {
    // A UTF-8 head was a guess; a later byte that breaks it means another encoding.
    if (options.encoding || !text.read_in_place()) throw;
    const DecodedText fallback = text.as_windows_1252();
    // The skip is computed again because decoding can lengthen characters: a byte above 127
    // becomes two or three in UTF-8, which shifts the line starts. The layout found from the first
    // head is kept.
    table = read_delimited_file(fallback.origin(skipped_bytes(fallback.head(), options.skip_lines)), layout);
    table.read_as = read_as(fallback, layout);
  }
  // Column names alone load as nothing at all, and a user would not know why.
  if (table.rows == 0) throw ReadError(text.name() + " has column names but no rows of data.");
  // The date order is only stored in the table here; no column is converted to dates in this step.
  table.date_order = options.date_order;
  return table;
}

Table FileLoader::load_excel(const std::string& file, const std::string& extension,
                             const std::optional<std::string>& sheet) const {
  log::info(kComponent, "Loading Excel file...");
  if (extension == "ods") return read_ods(file, sheet);
  return extension == "xls" ? read_xls(file, sheet) : read_xlsx(file, sheet);
}

bool FileLoader::reads_delimited_text(const std::string& file) { return is_delimited_text(extension_of(file)); }

// Goes by the extension alone, so files other than workbooks give an empty list without being
// opened.
std::vector<std::string> FileLoader::sheet_names(const std::string& file) {
  const std::string extension = extension_of(file);
  if (extension == "xls") return xls_sheet_names(file);
  if (extension == "xlsx") return xlsx_sheet_names(file);
  if (extension == "ods") return ods_sheet_names(file);
  return {};
}

Table FileLoader::load_rtf(const std::string& file) const {
  log::info(kComponent, "Loading RTF file...");
  const std::string raw = read_file(file);
  require_text(raw, "The file");
  // text has to stay alive until the function returns, because lines holds views into it.
  const std::string text = rtf_to_text(raw);
  const auto lines = non_blank_lines(text);
  if (lines.empty()) {
    log::warning(kComponent, "RTF file appears empty after stripping formatting.");
    throw LoaderError("File Loading", "RTF file appears empty after stripping formatting.");
  }
  for (char delimiter : allowed_delimiters()) {
    try {
      // Success means more than one column. A delimiter that never occurs leaves each line in one
      // piece, and a ReadError counts as a failed try, so both lead on to the next delimiter.
      Table table = read_delimited(text, delimiter);
      if (table.columns.size() > 1) {
        log::info(kComponent, std::string("RTF parsed as table using delimiter '") + delimiter + "'");
        return table;
      }
    } catch (const ReadError&) {
      // This delimiter does not split the text into a table; try the next one.
    }
  }
  log::warning(kComponent, "No table structure found in the RTF file; reading it as one column of text.");
  return single_text_column(lines);
}

Table FileLoader::load_stat_package(const std::string& file, const std::string& extension) const {
  // The result is dereferenced unchecked: load calls this only after stat_file_format has
  // recognised the same extension.
  const StatFileFormat format = *stat_file_format(extension);
  log::info(kComponent, "Loading " + extension + " file...");
  Table table = read_stat_file(file, format);
  log::info(kComponent, "Read " + std::to_string(table.rows) + " rows and " + std::to_string(table.columns.size()) +
                            " variables");
  return table;
}

}  // namespace morvane
