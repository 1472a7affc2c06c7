#include "data/text_preview.h"

#include "data/csv_tokenizer.h"
#include "data/decoded_text.h"
#include "data/loader_error.h"
#include "data/text_layout.h"

namespace morvane {
namespace {

// The head up to the end of its header and first `rows` rows.
std::string_view first_rows(std::string_view head, bool whole, char delimiter, size_t rows) {
  CsvTokenizer tokenizer(head, delimiter, whole);
  CsvRow row;
  for (size_t r = 0; r <= rows && tokenizer.next(row); ++r) row.clear();
  return head.substr(0, tokenizer.position());
}

}  // namespace

TextPreview preview_text(const std::string& path, const LoadOptions& options, size_t rows) {
  TextPreview preview;
  try {
    const DecodedText text = DecodedText::open_file(path, options.encoding);
    preview.encoding = text.encoding();
    const std::string_view head = text.head().substr(skipped_bytes(text.head(), options.skip_lines));
    preview.layout = detect_layout(head, text.head_is_whole(), options);
    const std::string_view shown = first_rows(head, text.head_is_whole(), preview.layout.delimiter, rows);
    preview.table = read_delimited(shown, preview.layout);
  } catch (const ReadError& e) {
    preview.error = e.what();
  }
  return preview;
}

}  // namespace morvane
