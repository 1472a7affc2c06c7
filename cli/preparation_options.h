#pragma once
// The data preparation options that describe, quick and run share: --filter, --compute,
// --missing, --recode and --weight, declared here once.

#include <nlohmann/json.hpp>
#include <optional>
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

// The steps a command applied and, when it saves a project (--project), the variables as
// loaded that they were applied to, which the project keeps as the desktop program's do: with
// them its steps can be changed after opening it.
struct UsedPreparation {
  prep::Preparation steps;
  std::vector<StatvarPtr> unprepared;  // empty without --project or without a step
};

// The same, filling `used`. With --project the loaded variables are kept whole beside the
// prepared ones, which the steps then make from copies of their columns.
PreparedVariables prepared_variables(const std::string& file, const Args& args, UsedPreparation* used);

// "Missing-value codes: Day = 1..5; income = LO..-90", the codes the steps applied by
// variable, for documents that state their preparation; nothing without codes.
std::optional<std::string> missing_codes_line(const prep::Preparation& steps);

// "preparation": the filter and weight lines, and "suggestion": the offer to weight by a
// count column; each only when there is one.
void add_preparation_json(nlohmann::ordered_json& out, const PreparedVariables& prepared);

}  // namespace morvane::cli
