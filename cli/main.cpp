// morvane-cli: the engine without windows, for scripts, tests and benchmarks.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/platform.h"
#include "app/startup.h"
#include "cli/command.h"
#include "cli/command_line.h"

namespace morvane::cli {

// Options end at "--"; what follows are operands.
Args::const_iterator end_of_options(const Args& args) { return std::find(args.begin(), args.end(), "--"); }

// The first occurrence before "--" wins. The name needs a word after it that also lies before
// "--"; in last place it has no value, and the fallback is returned.
std::string option(const Args& args, const std::string& name, const std::string& fallback) {
  const auto end = end_of_options(args);
  for (auto it = args.begin(); it != end && it + 1 != end; ++it)
    if (*it == name) return *(it + 1);
  return fallback;
}

// Empty pieces are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty piece.
std::vector<std::string> split_list(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
    parts.push_back(text.substr(start, comma - start));
  parts.push_back(text.substr(start));
  return parts;
}

// With a "--", the operands are exactly the words after it. Without one, a word starting with "--"
// takes the next word with it as its value, so this relies on each option having one.
std::vector<std::string> positionals(const Args& args) {
  if (const auto dashes = end_of_options(args); dashes != args.end()) return {dashes + 1, args.end()};
  std::vector<std::string> out;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i].rfind("--", 0) == 0) {
      ++i;  // skip the option's value
      continue;
    }
    out.push_back(args[i]);
  }
  return out;
}

namespace {

void print_error(const std::string& title, const std::string& message) {
  nlohmann::ordered_json j;
  j["error"]["title"] = title;
  j["error"]["message"] = message;
  // Invalid UTF-8 in a message, such as a file name in another encoding, is replaced; by default
  // dump would throw, and the error would go unreported.
  std::cerr << j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

bool asks_for_help(const Args& args) {
  for (const auto& arg : args) {
    // After "--", a word like "--help" is an operand.
    if (arg == "--") return false;
    if (arg == "--help" || arg == "-h") return true;
  }
  return false;
}

// Output that never reached its file (a full disk, a closed pipe) is a failure, not a success.
bool output_written() {
  // Buffered output can fail as late as the flush, so both the stream and stdio are flushed before
  // their state is read.
  std::cout.flush();
  return std::cout.good() && std::fflush(stdout) == 0 && !std::ferror(stdout);
}

// Help is answered before the arguments are checked and the engine is started, so it also works
// beside arguments that would be refused.
int run_command(const CommandSpec& command, const Args& raw) {
  if (asks_for_help(raw)) {
    std::cout << command_help(command);
    return 0;
  }
  const Args args = checked_arguments(command, raw);
  morvane::start_up(morvane::get_app_dir());
  return command.run(args);
}

int dispatch(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "--help" || first == "-h") {
    std::cout << program_help();
    return 0;
  }
  if (first == "--version") {
    std::cout << version_line() << '\n';
    return 0;
  }
  if (first.empty()) throw UsageError("a command is missing (see 'morvane-cli --help')");
  const CommandSpec* command = find_command(first);
  if (!command) throw UsageError("unknown command '" + first + "' (see 'morvane-cli --help')");
  // A non-empty first word means argc is at least 2, so argv + 2 is at most the end of the array.
  return run_command(*command, Args(argv + 2, argv + argc));
}

}  // namespace
}  // namespace morvane::cli

// Exit status: 2 for wrong usage, 1 for another exception or for lost output, else what the
// command returned. UsageError is caught first so that it gets its own status.
int main(int argc, char** argv) {
  using namespace morvane::cli;
  morvane::return_large_blocks_to_the_system();
  int status = 1;
  try {
    status = dispatch(argc, argv);
  } catch (const UsageError& e) {
    print_error(e.title, e.what());
    return 2;
  } catch (const CliError& e) {
    print_error(e.title, e.what());
  } catch (const std::exception& e) {
    print_error("Error", e.what());
  }
  if (!output_written()) {
    // errno can be 0 although a stream failed; EIO then stands in, so the message does not read as
    // success.
    print_error("Output", std::string("the output could not be written: ") + std::strerror(errno ? errno : EIO));
    return 1;
  }
  return status;
}
