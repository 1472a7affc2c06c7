// morvane-cli: the engine without windows, for scripts, tests and benchmarks.

#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>

#include "app/platform.h"
#include "app/startup.h"
#include "cli/command.h"
#include "cli/commands.h"

namespace morvane::cli {

std::string option(const Args& args, const std::string& name, const std::string& fallback) {
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == name) return args[i + 1];
  return fallback;
}

std::vector<std::string> split_list(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
    parts.push_back(text.substr(start, comma - start));
  parts.push_back(text.substr(start));
  return parts;
}

std::vector<std::string> positionals(const Args& args) {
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
  std::cerr << j.dump() << '\n';
}

int usage() {
  std::cerr << "usage: morvane-cli COMMAND ...\ncommands:";
  for (const auto& [name, _] : command_table()) std::cerr << ' ' << name;
  std::cerr << '\n';
  return 2;
}

}  // namespace
}  // namespace morvane::cli

int main(int argc, char** argv) {
  using namespace morvane::cli;
  morvane::return_large_blocks_to_the_system();
  if (argc < 2) return usage();
  const auto& table = command_table();
  auto it = table.find(argv[1]);
  if (it == table.end()) return usage();
  Args args(argv + 2, argv + argc);
  try {
    morvane::start_up(morvane::get_app_dir());
    return it->second(args);
  } catch (const CliError& e) {
    print_error(e.title, e.what());
  } catch (const std::exception& e) {
    print_error("Error", e.what());
  }
  return 1;
}
