#pragma once
// The options of every command that reads a data file (load, describe, quick, run), declared
// in one place: how a delimited text is split, how its numbers and dates are written, its
// encoding, and a workbook's sheet.

#include <string>
#include <vector>

#include "cli/command.h"
#include "data/load_options.h"

namespace morvane::cli {

// "--delimiter", "--decimal", "--encoding", "--date-order", "--sheet", each taking a value.
const std::vector<std::string>& load_option_names();
// One line per option, for a command's help text.
std::string load_options_help();

// The options given in `args`; a value an option does not take throws CliError naming it.
LoadOptions load_options(const Args& args);

}  // namespace morvane::cli
