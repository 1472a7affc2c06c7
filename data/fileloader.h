#pragma once
// The file loader: one data file chosen by the user becomes a Table.

#include <string>
#include <vector>

#include "data/load_options.h"
#include "data/loader_error.h"
#include "data/table.h"

namespace morvane {

class DecodedText;

// One filter of the open-file dialog: its name and the extensions it shows (none: every file).
struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
  // As a file dialog takes it: "SPSS files (*.sav *.zsav *.por)", "All files (*)".
  std::string pattern() const;
};

class FileLoader {
 public:
  // The extensions the loader reads, in the order the user is told.
  static const std::vector<std::string>& allowed_extensions();
  // The open-file dialog's filters, in order; the project extension is "tavrel".
  static const std::vector<FileFilter>& dialog_filters();
  // The delimiters a delimited text may use: tab, comma, semicolon, vertical bar.
  static const std::string& allowed_delimiters();

  // Reads `file` by its extension (the text after the last "." of the whole path, in any
  // case; "csv.gz" and the like for compressed text): .csv, .tsv and .txt are delimited text,
  // their layout found from their content. Throws LoaderError for a refused file and
  // ReadError for a file its reader cannot read.
  Table load(const std::string& file, const LoadOptions& options = {}) const;
  // True when `file` is read as delimited text (.csv, .tsv, .txt, compressed or not).
  static bool reads_delimited_text(const std::string& file);
  // The worksheets of a workbook, in order; none for other files. Throws ReadError.
  static std::vector<std::string> sheet_names(const std::string& file);
  // Delimited text already read (standard input, a pasted table), gzip-compressed or not;
  // `name` names it in errors.
  Table load_text(std::string bytes, const std::string& name, const LoadOptions& options = {}) const;

 private:
  Table load_delimited(const DecodedText& text, const LoadOptions& options) const;
  Table load_excel(const std::string& file, const std::string& extension,
                   const std::optional<std::string>& sheet) const;
  Table load_rtf(const std::string& file) const;
  Table load_stat_package(const std::string& file, const std::string& extension) const;
};

}  // namespace morvane
