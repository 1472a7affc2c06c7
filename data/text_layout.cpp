#include "data/text_layout.h"

#include "app/log.h"
#include "data/csv_sniffer.h"
#include "data/csv_tokenizer.h"
#include "data/fileloader.h"
#include "data/loader_error.h"
#include "data/text_source.h"

namespace morvane {
namespace {

constexpr std::string_view kComponent = "fileloader";
constexpr size_t kSnifferSample = 1024;  // characters

}  // namespace

char sniff_allowed_delimiter(std::string_view head) {
  // The sample must be text before anything is guessed from it.
  const std::string_view sample = utf8_prefix(head.substr(0, 4 * kSnifferSample), kSnifferSample);
  require_text(sample, "The file");
  const auto proposed = sniff_delimiter(sample);
  if (!proposed) {
    log::info(kComponent, "Could not detect delimiter automatically. Falling back to comma (',').");
    return ',';
  }
  if (FileLoader::allowed_delimiters().find(*proposed) == std::string::npos) {
    log::info(kComponent, std::string("Detected delimiter '") + *proposed +
                              "' is not allowed. Falling back to comma (',').");
    return ',';
  }
  log::info(kComponent, std::string("Detected delimiter: ") + *proposed);
  return *proposed;
}

std::vector<std::string_view> sample_cells(std::string_view head, bool whole, char delimiter, CsvRow& storage,
                                           size_t max_rows) {
  storage.clear();
  CsvTokenizer rows(head, delimiter, whole);
  CsvRow header;
  if (!rows.next(header)) return {};
  // Enough cells to judge by, however wide the table.
  constexpr size_t kEnoughCells = 50'000;
  size_t read = 0;
  while (read < max_rows && storage.fields.size() < kEnoughCells && rows.next(storage)) ++read;
  return storage.fields;
}

size_t skipped_bytes(std::string_view head, size_t lines) {
  size_t at = 0;
  for (size_t line = 0; line < lines; ++line) {
    const size_t end = head.find('\n', at);
    if (end == std::string_view::npos)
      throw ReadError("The text has no line " + std::to_string(lines + 1) + " to hold the column names: " +
                      std::to_string(lines) + " lines above them were to be left out.");
    at = end + 1;
  }
  return at;
}

TextLayout detect_layout(std::string_view head, bool whole, const LoadOptions& options) {
  const char delimiter = options.delimiter ? *options.delimiter : sniff_allowed_delimiter(head);
  NumberFormat numbers;
  if (options.decimal && options.thousands) {
    numbers = {*options.decimal, *options.thousands};
  } else {
    CsvRow storage;
    numbers = detect_number_format(sample_cells(head, whole, delimiter, storage), delimiter, options.decimal);
    if (options.thousands) numbers.thousands = *options.thousands;
  }
  if (!numbers.is_plain())
    log::info(kComponent, "Numbers use a decimal " + std::string(decimal_name(numbers.decimal)) +
                              " and thousands separator: " + std::string(thousands_name(numbers.thousands)));
  return {delimiter, numbers};
}

}  // namespace morvane
