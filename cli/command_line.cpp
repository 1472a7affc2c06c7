/*
 * Keeps one table of the commands and answers from it both what a command line may contain and
 * what the help says. find_command picks the entry, checked_arguments rewrites the raw arguments
 * into one uniform list for the command, and the help functions print the same entry. An option
 * added to the table is therefore accepted and documented at once, though the command still has to
 * read it. The table is built on first use and kept until the program ends.
 */
#include "cli/command_line.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "app/config.h"
#include "cli/commands.h"
#include "cli/preparation_options.h"
#include "cli/load_options.h"

namespace morvane::cli {
namespace {

// Options several commands share.
const std::vector<OptionSpec>& window_options() {
  static const std::vector<OptionSpec> options{
      {"--window-width", "W", "the desktop window's width the figures are sized for (default 1536)"},
      {"--window-height", "H", "the desktop window's height (default 864)"},
      {"--top-bar-height", "T", "the height of the window's top bar (default 34)"},
  };
  return options;
}

// Takes its own copy of the first list and appends the shared options, so a command's own options
// come first in the help. In nested calls the window options precede the load options, and those
// the preparation options. If a name occurs twice, find_option returns the earlier entry.
std::vector<OptionSpec> with(std::vector<OptionSpec> own, const std::vector<OptionSpec>& shared) {
  own.insert(own.end(), shared.begin(), shared.end());
  return own;
}

constexpr const char* kStandardInput = "FILE \"-\" reads delimited text from standard input.\n";

// The braces follow the field order of CommandSpec: name, operands, summary, options, details,
// run. An option with an empty value text is a flag, and a trailing true makes it repeatable. The
// item options of "run" need that, since each occurrence fills another role.
std::vector<CommandSpec> make_specs() {
  return {
      {"load", {"FILE"}, "the table's rows and columns: {\"rows\", \"columns\": [{\"name\", \"kind\", \"missing\"}], \"read_as\"}",
       load_option_specs(), kStandardInput, run_load},
      {"describe", {"FILE"}, "every variable: type, descriptives, summary rows and figure type",
       with({{"--figures", "DIR", "writes every descriptive figure as a PNG file into DIR"},
             {"--export", "OUT.docx", "writes the descriptives report"},
             {"--paper", "A4|Letter", "the reports' paper (default: after the locale)"}},
            with(window_options(), with(load_option_specs(), preparation_options()))),
       kStandardInput, run_describe},
      {"quick", {"FILE"}, "every usable pair of variables tested: {\"analyses\", \"failed\"}",
       with({{"--width", "W", "the figure width in pixels"},
             {"--figures", "DIR", "writes every figure as a PNG file into DIR"},
             {"--export", "DIR", "writes the results reports into DIR"},
             {"--report", "FILE.html|FILE.pdf", "writes the results as one HTML page or PDF file"},
             {"--paper", "A4|Letter", "the reports' paper (default: after the locale)"},
             {"--project", "OUT.tavrel", "saves the project the desktop program would save"},
             {"--variables", "A,B,...", "tests only the pairs among these variables, in table order"},
             {"--max-pairs", "N", "tests only the first N pairs (default: every pair)"}},
            with(window_options(), with(load_option_specs(), preparation_options()))),
       kStandardInput, run_quick},
      {"run", {"FILE"}, "one chosen test on variables of FILE: {\"analysis\": ...}",
       with({{"--test", "NAME", "the test's name text, e.g. \"Kaplan-Meier Analysis\" (listed below)"},
        {"--item", "NAME", "a variable, in the test's role order", true},
        {"--list", "A,B,...", "a list of variables (predictors, factors, covariates)", true},
        {"--number", "N", "a number (the comparisons count of the paired tests)", true},
        {"--event", "VALUE", "Kaplan-Meier: the event column's value that counts as an event"},
        {"--dates", "START,EVENT,END", "Kaplan-Meier: time and event from three date columns"},
        {"--unit", "UNIT", "Kaplan-Meier: the time unit of --dates"},
        {"--keep-derived", "", "AutoPrediction: keep predictors that look derived from the outcome"},
        {"--width", "W", "the figure width in pixels"},
        {"--window-width", "W", "the desktop window's width the figure is sized for"},
        {"--figures", "DIR", "writes the figure as DIR/analysis.png"}},
            with(load_option_specs(), preparation_options())),
       std::string(kStandardInput) + '\n' + run_details(), run_run},
      {"project", {"FILE.tavrel"}, "the state a project file restores", {}, "", run_project},
      {"render", {"FIGURE.json", "OUT"}, "paints a figure description: PNG, JPEG, WEBP, SVG, PDF or HTML by OUT's extension",
       {{"--scale", "S", "the scale factor, above 0 and at most 20 (default 1)"}}, "", run_render},
      {"gallery", {"DIR"}, "every figure builder on sample data, as PNG files in DIR", {}, "", run_gallery},
  };
}

const OptionSpec* find_option(const CommandSpec& command, const std::string& name) {
  for (const auto& option : command.options)
    if (option.name == name) return &option;
  return nullptr;
}

std::string see_help(const CommandSpec& command) {
  return " (see 'morvane-cli " + command.name + " --help')";
}

std::string operand_list(const CommandSpec& command) {
  std::string text;
  for (const auto& operand : command.operands) text += (text.empty() ? "" : " ") + operand;
  return text;
}

}  // namespace

const std::vector<CommandSpec>& command_specs() {
  static const std::vector<CommandSpec> specs = make_specs();
  return specs;
}

// The pointer refers into the static table, so it stays valid for the rest of the run and the
// caller does not own it.
const CommandSpec* find_command(const std::string& name) {
  for (const auto& command : command_specs())
    if (command.name == name) return &command;
  return nullptr;
}

// Options may stand before or after the operands. For "run", the arguments data.csv --test=T
// --item A become --test T --item A -- data.csv, so the commands need not know the "=" form or
// guess which argument is the file.
Args checked_arguments(const CommandSpec& command, const Args& raw) {
  Args options;
  Args operands;
  std::set<std::string> seen;
  for (size_t i = 0; i < raw.size(); ++i) {
    const std::string& arg = raw[i];
    if (arg == "--") {
      // Copied unchecked, so a file name that starts with a dash can be given after "--". The + 1
      // leaves out the separator itself, which is added again at the end.
      operands.insert(operands.end(), raw.begin() + static_cast<std::ptrdiff_t>(i) + 1, raw.end());
      break;
    }
    if (arg.size() < 2 || arg[0] != '-' || arg == "-") {  // "-" is standard input, an operand
      operands.push_back(arg);
      continue;
    }
    const size_t equals = arg.find('=');
    // Without "=" the position is npos and substr returns the whole argument. Only the first "="
    // separates, so "--event=a=b" gives the value "a=b".
    const std::string name = arg.substr(0, equals);
    const OptionSpec* option = find_option(command, name);
    if (!option) throw UsageError("unknown option '" + name + "'" + see_help(command));
    // Repeatable options never reach the insert, because the condition stops at its first half.
    // For the others, insert reports false on the second occurrence.
    if (!option->repeatable && !seen.insert(name).second)
      throw UsageError("option '" + name + "' is given more than once" + see_help(command));
    options.push_back(name);
    if (option->value.empty()) {
      if (equals != std::string::npos) throw UsageError("option '" + name + "' takes no value" + see_help(command));
      continue;
    }
    std::string value;
    if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < raw.size()) {
      // The next argument is taken whatever it looks like, so "--number -5" works although a lone
      // "-5" would be looked up as an option.
      value = raw[++i];
    }
    // Catches three cases at once: no argument follows, nothing follows the "=", or the argument
    // given is an empty string.
    if (value.empty()) throw UsageError("option '" + name + "' needs a value (" + option->value + ")" + see_help(command));
    options.push_back(value);
  }
  // Checked after the loop, when the operands from both sides of a "--" have been collected.
  if (operands.size() != command.operands.size())
    throw UsageError(fmt::format("'{}' takes {} ({} given){}", command.name, operand_list(command), operands.size(),
                                 see_help(command)));
  // Options first; the operands behind a "--", which tells positionals() where they start.
  Args out = options;
  if (!operands.empty()) {
    out.push_back("--");
    out.insert(out.end(), operands.begin(), operands.end());
  }
  return out;
}

std::string command_help(const CommandSpec& command) {
  std::string text = "usage: morvane-cli " + command.name;
  for (const auto& operand : command.operands) text += ' ' + operand;
  if (!command.options.empty()) text += " [OPTIONS]";
  text += "\n\n" + command.summary + "\n\nOptions:\n";
  for (const auto& option : command.options) {
    std::string left = option.name + (option.value.empty() ? "" : ' ' + option.value);
    if (option.repeatable) left += " ...";
    // Text of 22 characters or more would break the column, so its help goes on the next line.
    // "--dates START,EVENT,END" has 23 and is split; "--list A,B,... ..." has 18 and stays on one
    // line.
    text += left.size() < 22 ? fmt::format("  {:<22} {}\n", left, option.help)
                             : fmt::format("  {}\n  {:<22} {}\n", left, "", option.help);
  }
  // Added here for every command instead of being listed in make_specs. The caller has to act on
  // --help before checked_arguments, which refuses names the command does not list.
  text += fmt::format("  {:<22} {}\n", "--help", "shows this help");
  if (!command.details.empty()) text += '\n' + command.details;
  return text;
}

std::string program_help() {
  std::string text =
      "usage: morvane-cli COMMAND [ARGUMENTS] [OPTIONS]\n"
      "       morvane-cli COMMAND --help\n"
      "       morvane-cli --version\n\n"
      "The Morvane statistics engine without windows: every command writes JSON to standard\n"
      "output; errors are one JSON object {\"error\": {\"title\", \"message\"}} on standard error.\n"
      "Exit status: 0 done, 1 failed, 2 the command line is wrong.\n\nCommands:\n";
  for (const auto& command : command_specs()) {
    const std::string left = command.name + ' ' + operand_list(command);
    // The column has to hold the longest command with its operands, now "render FIGURE.json OUT"
    // with 22 characters. A longer one is not cut, but pushes its summary to the right.
    text += fmt::format("  {:<24} {}\n", left, command.summary);
  }
  return text;
}

std::string version_line() { return "morvane-cli " + Config::defaults().at("VERSION"); }

}  // namespace morvane::cli
