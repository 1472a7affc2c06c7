#pragma once
// Finding how a delimited text is laid out: its delimiter and how it writes numbers, from its
// first lines, each unless the user chose it.

#include <string_view>
#include <vector>

#include "data/csv_reader.h"
#include "data/csv_tokenizer.h"
#include "data/load_options.h"

namespace morvane {

// The delimiter the sniffer proposes for the head's first 1024 characters, when it is one of
// the allowed ones; otherwise a comma. Each choice is logged. The head must be UTF-8.
char sniff_allowed_delimiter(std::string_view head);

// The cells of the head's rows after the header, up to `max_rows` rows (fewer for a very wide
// table); `whole` says whether the head is the whole text (else a row it cuts off is left out).
std::vector<std::string_view> sample_cells(std::string_view head, bool whole, char delimiter, CsvRow& storage,
                                           size_t max_rows = 1000);

// The bytes of the head's first `lines` lines, which the user chose to leave out. Throws
// ReadError when the head holds fewer lines.
size_t skipped_bytes(std::string_view head, size_t lines);

// The layout of a text whose first bytes are `head`: the chosen delimiter or the sniffed
// one, and the chosen decimal mark and thousands separator or those that read the most
// cells of the first rows as numbers.
TextLayout detect_layout(std::string_view head, bool whole, const LoadOptions& options);

}  // namespace morvane
