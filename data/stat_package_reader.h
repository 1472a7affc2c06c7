#pragma once
// SPSS, Stata and SAS data files, read with libreadstat into the same Table a CSV file gives.
//
// Numeric variables become numbers and string variables texts; date and date-time formats
// become date-time columns; extended (.a-.z) and special missing values are missing; a variable
// with value labels becomes a column of its label texts; variable labels travel beside the
// column in NamedColumn::label. SPSS's user-defined missing values keep their cells and are
// listed in Table::declared_missing, for the table's preparation to apply (see DeclaredMissing).

#include <optional>
#include <string>
#include <string_view>

#include "data/table.h"

namespace morvane {

enum class StatFileFormat {
  Spss,          // .sav and its compressed form .zsav
  SpssPortable,  // .por
  Stata,         // .dta, versions 104 to 119
  Sas,           // .sas7bdat
  SasTransport,  // .xpt
};

// The format an extension names ("sav", "zsav", "por", "dta", "sas7bdat", "xpt"), compared
// case-sensitively like every extension.
std::optional<StatFileFormat> stat_file_format(std::string_view extension);

// Reads the whole file or throws: LoaderError("File Loading", what is wrong) for a file that
// is not of the format, truncated, damaged, of an unsupported version or encrypted, or that has
// more than `max_columns` variables (refused before their values are read); ReadError when the
// file cannot be opened. Never returns part of a table.
Table read_stat_file(const std::string& path, StatFileFormat format, size_t max_columns = kMaxTableColumns);

}  // namespace morvane
