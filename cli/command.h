#pragma once
// morvane-cli sub-commands: each writes JSON to standard output and returns the exit status.
// Failures throw CliError, which main prints as {"error": {"title", "message"}} with status 1
// (2 for a UsageError).

#include <stdexcept>
#include <string>
#include <vector>

namespace morvane::cli {

struct CliError : std::runtime_error {
  CliError(std::string title, std::string message)
      : std::runtime_error(message), title(std::move(title)) {}
  std::string title;
};

// A command line the program cannot act on: main prints it as one line and exits with 2.
struct UsageError : CliError {
  explicit UsageError(std::string message) : CliError("Usage", std::move(message)) {}
  UsageError(std::string title, std::string message) : CliError(std::move(title), std::move(message)) {}
};

using Args = std::vector<std::string>;

// Value of "--name VALUE" in args, or `fallback`.
std::string option(const Args& args, const std::string& name, const std::string& fallback = "");
// "A,B,C" split at its commas: {"A", "B", "C"}.
std::vector<std::string> split_list(const std::string& text);
// Positional arguments: those after "--", else those not starting with "--" and not an
// option's value.
std::vector<std::string> positionals(const Args& args);

}  // namespace morvane::cli
