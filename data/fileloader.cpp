/*
 * Chooses a reader by the file's extension and returns the table it produces. A csv file is opened
 * twice: its head serves to pick the delimiter and check the first line, then the whole is read
 * through a window. Rich text is reduced to plain text and tried with one delimiter after another,
 * ending as a single text column if none gives a table. An extension outside the allowed list is
 * refused before the file is opened.
 */
#include "data/fileloader.h"

#include <sstream>

#include "app/log.h"
#include "data/csv_reader.h"
#include "data/csv_sniffer.h"
#include "data/rtf_to_text.h"
#include "data/stat_package_reader.h"
#include "data/text_source.h"
#include "data/text_window.h"
#include "data/xls_reader.h"
#include "data/xlsx_reader.h"

namespace morvane {
namespace {

constexpr std::string_view kComponent = "fileloader";
constexpr size_t kSnifferSample = 1024;  // characters
// Exceeds the header limit by 64 KiB, so a first line over the limit is still over it within the
// head: 1,114,112 bytes against 1,048,576.
constexpr size_t kHeadBytes = CsvLimits{}.max_header_bytes + (64 << 10);

std::string quoted(const std::string& text) {
  // Double quotes are used when the text holds an apostrophe, so that it does not end the quoting
  // early: it's becomes "it's".
  const char q = text.find('\'') == std::string::npos ? '\'' : '"';
  std::string out(1, q);
  out.append(text).push_back(q);
  return out;
}

std::string extension_of(const std::string& path) {
  // Only what follows the last dot counts: sales.2020.csv gives csv. A name without a dot gives an
  // empty extension, which `load` refuses.
  const auto dot = path.rfind('.');
  return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

std::string bracketed_list(const std::vector<std::string>& items) {
  std::string out = "[";
  // The items csv and xls come out as ['csv', 'xls'].
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", '" : "'") + items[i] + "'";
  return out + "]";
}

// A UTF-8 character takes at most 4 bytes, so 4096 bytes are enough for a sample of 1024
// characters. Each path returns one of the allowed delimiters, comma being the fallback.
char choose_delimiter(std::string_view text) {
  // The sample must be text before anything is guessed from it.
  const std::string_view sample = utf8_prefix(text.substr(0, 4 * kSnifferSample), kSnifferSample);
  require_text(sample, "The file");
  const auto proposed = sniff_delimiter(sample);
  if (!proposed) {
    log::info(kComponent, "Could not detect delimiter automatically. Falling back to comma (',').");
    return ',';
  }
  // The sniffer may propose any punctuation or a space, for instance a colon that occurs once in
  // every line of times.
  if (FileLoader::allowed_delimiters().find(*proposed) == std::string::npos) {
    log::info(kComponent, std::string("Detected delimiter '") + *proposed +
                              "' is not allowed. Falling back to comma (',').");
    return ',';
  }
  log::info(kComponent, std::string("Detected delimiter: ") + *proposed);
  return *proposed;
}

// The lines are views into `text`, which must outlive them. A text ending in \n yields one more
// empty line, dropped as blank.
std::vector<std::string_view> non_blank_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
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

Table single_text_column(const std::vector<std::string_view>& lines) {
  Column column(ValueKind::Text);
  column.reserve(lines.size());
  for (auto line : lines) column.append_text(line);
  Table table;
  // The row count is stored apart from the columns and has to match the length of this one.
  table.rows = lines.size();
  table.columns.push_back({std::string("text"), std::move(column)});
  return table;
}

}  // namespace

std::string LoaderError::printed() const {
  std::string out = "(";
  out.append(quoted(title_)).append(", ").append(quoted(message())).append(")");
  return out;
}

const std::vector<std::string>& FileLoader::allowed_extensions() {
  static const std::vector<std::string> extensions{"csv", "xls",      "xlsx", "rtf", "sav",
                                                   "zsav", "por", "dta", "sas7bdat", "xpt"};
  return extensions;
}

const std::vector<FileFilter>& FileLoader::dialog_filters() {
  static const std::vector<FileFilter> filters{
      {"CSV & Excel & Project files", {"csv", "xls", "xlsx", "rtf", "tavrel"}},
      {"CSV files", {"csv"}},
      {"XLS files", {"xls"}},
      {"XLSX files", {"xlsx"}},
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
  // An empty extension list stands for every file and gives "All files (*)"; otherwise the
  // patterns are joined by spaces, as in "Stata files (*.dta)".
  if (extensions.empty()) out += "*";
  for (size_t i = 0; i < extensions.size(); ++i) out += (i ? " *." : "*.") + extensions[i];
  return out + ")";
}

// Serves both as the set a sniffed delimiter must belong to and as the order in which `load_rtf`
// tries them, tab first.
const std::string& FileLoader::allowed_delimiters() {
  static const std::string delimiters = "\t,;|";
  return delimiters;
}

Table FileLoader::load(const std::string& file) const {
  const std::string extension = extension_of(file);
  log::info(kComponent, "File extension: " + extension);
  const auto& allowed = allowed_extensions();
  if (std::find(allowed.begin(), allowed.end(), extension) == allowed.end())
    throw LoaderError("File Type",
                      "This file type is not allowed. At this moment we can load only:" + bracketed_list(allowed));
  if (extension == "csv") return load_csv(file);
  if (extension == "xls" || extension == "xlsx") return load_excel(file, extension);
  if (extension == "rtf") return load_rtf(file);
  if (stat_file_format(extension)) return load_stat_package(file, extension);
  // Reached only by an extension that is in the allowed list but has no reader above, so a new
  // entry there needs a branch here as well.
  throw LoaderError("File Loading", "This type of file extension is not implemented yet.");
}

Table FileLoader::load_csv(const std::string& file) const {
  // The sniffer and the first-line check need only the head: a file that is one huge line is
  // refused before it is read whole.
  const std::string head_bytes = read_file(file, kHeadBytes);
  const std::string_view head = strip_bom(head_bytes);
  const char delimiter = choose_delimiter(head);
  // Has to come before the full read, because `read_delimited_file` leaves this check to its
  // caller.
  check_first_line(head);
  // The difference in size is the number of bytes `strip_bom` took off; reading starts after them,
  // so the mark does not become part of the first column name.
  return read_delimited_file(TextOrigin::file(file, head_bytes.size() - head.size()), delimiter);
}

Table FileLoader::load_excel(const std::string& file, const std::string& extension) const {
  log::info(kComponent, "Loading Excel file...");
  // `load` passes only xls or xlsx, so anything other than xls is read as xlsx.
  return extension == "xls" ? read_xls(file) : read_xlsx(file);
}

Table FileLoader::load_rtf(const std::string& file) const {
  log::info(kComponent, "Loading RTF file...");
  const std::string raw = read_file(file);
  require_text(raw, "The file");
  const std::string text = rtf_to_text(raw);
  const auto lines = non_blank_lines(text);
  // Without this check, text with no lines would be refused for each delimiter in turn and end up
  // as a text column with no rows.
  if (lines.empty()) {
    log::warning(kComponent, "RTF file appears empty after stripping formatting.");
    throw LoaderError("File Loading", "RTF file appears empty after stripping formatting.");
  }
  for (char delimiter : allowed_delimiters()) {
    try {
      Table table = read_delimited(text, delimiter);
      // A single column means the delimiter did not split the header, so the next one is tried.
      // The first delimiter to give two or more columns wins, even if a later one would give more.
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
  // `load` has already found a format for this extension, which is what makes the dereference
  // valid; another caller would have to check first.
  const StatFileFormat format = *stat_file_format(extension);
  log::info(kComponent, "Loading " + extension + " file...");
  Table table = read_stat_file(file, format);
  log::info(kComponent, "Read " + std::to_string(table.rows) + " rows and " + std::to_string(table.columns.size()) +
                            " variables");
  return table;
}

}  // namespace morvane
