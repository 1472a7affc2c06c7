#pragma once
// The options of every command that reads a data file (load, describe, quick, run), declared
// in one place: how a delimited text is split, how its numbers and dates are written, its
// encoding, and a workbook's sheet.

#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/command_line.h"
#include "data/load_options.h"

namespace morvane::cli {

// --delimiter, --decimal, --encoding, --date-order, --skip-lines and --sheet, each taking a value.
const std::vector<OptionSpec>& load_option_specs();

// The options given in `args`; a value an option does not take throws CliError naming it.
LoadOptions load_options(const Args& args);

}  // namespace morvane::cli
