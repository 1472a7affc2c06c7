#pragma once
// The command line of morvane-cli: what each command takes, its help text, and the checks
// that turn a mistyped command line into a usage error (exit status 2) before any work starts.

#include <string>
#include <vector>

#include "cli/command.h"

namespace morvane::cli {

// An option of a command: "--name VALUE", or a flag when `value` is empty.
struct OptionSpec {
  std::string name;
  std::string value;  // the value's placeholder in the help ("DIR", "W"); empty for a flag
  std::string help;
  bool repeatable = false;
};

struct CommandSpec {
  std::string name;
  std::vector<std::string> operands;  // positional arguments, all required ("FILE")
  std::string summary;                // one line: what the command writes
  std::vector<OptionSpec> options;
  std::string details;  // further help text after the options, may be empty
  int (*run)(const Args&) = nullptr;
};

// Every command, in the order the help lists them.
const std::vector<CommandSpec>& command_specs();
// The command of that name, or nullptr.
const CommandSpec* find_command(const std::string& name);

// The arguments as the command reads them: "--name=value" split in two, options checked
// against the command's (unknown ones, missing values and repeated single options refused),
// the operand count checked, and everything after "--" kept as operands behind a "--".
// Throws UsageError naming what is wrong.
Args checked_arguments(const CommandSpec& command, const Args& raw);

// "--help" of a command: synopsis, summary, options, details.
std::string command_help(const CommandSpec& command);
// "--help" of the program: its synopsis and every command with its summary.
std::string program_help();
// The program's name and version, "morvane-cli 1.4".
std::string version_line();

}  // namespace morvane::cli
