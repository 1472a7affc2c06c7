#pragma once
// The data preparation options that describe, quick and run share: --filter, --compute,
// --missing, --recode and --weight, declared here once.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analysis/prepared_variables.h"
#include "cli/command.h"
#include "cli/command_line.h"

namespace morvane::cli {

const std::vector<OptionSpec>& preparation_options();

// The steps the options ask for. Throws UsageError for a malformed option value.
prep::Preparation preparation_of(const Args& args);

// The steps for a loaded table: the options', after the missing-value codes its file
// declares (an SPSS file's MISSING VALUES), which --missing replaces or takes back.
prep::Preparation preparation_for(const Table& table, const Args& args);

// The file's variables with the steps applied; a fault of a step is a CliError titled
// "Data Preparation" naming its place. `used`, when given, receives the steps.
PreparedVariables prepared_variables(const std::string& file, const Args& args, prep::Preparation* used = nullptr);

// "preparation": the filter and weight lines, and "suggestion": the offer to weight by a
// count column; each only when there is one.
void add_preparation_json(nlohmann::ordered_json& out, const PreparedVariables& prepared);

}  // namespace morvane::cli
