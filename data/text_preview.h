#pragma once
// The first rows of a delimited text as the loader would read them with a set of choices,
// and what it found for the choices left open: what the import preview shows.

#include <string>

#include "data/csv_reader.h"
#include "data/load_options.h"
#include "data/table.h"

namespace morvane {

struct TextPreview {
  TextEncoding encoding = TextEncoding::Utf8;
  TextLayout layout;
  Table table;        // the header and up to the first rows, typed as those rows alone give
  std::string error;  // why the rows cannot be read so; empty when they can
};

// Reads no more of the file than its head. Failures of the reading are in `error`, never
// thrown, so a preview can show them while the user changes a choice.
TextPreview preview_text(const std::string& path, const LoadOptions& options, size_t rows = 50);

}  // namespace morvane
