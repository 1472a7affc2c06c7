/*
 * Ties the sub-command names typed by the user to the functions that run them, through one lookup
 * table.
 */
#pragma once
#include <functional>
#include <map>
#include <string>

#include "cli/command.h"

namespace morvane::cli {

using Command = std::function<int(const Args&)>;

int run_load(const Args& args);
int run_describe(const Args& args);
int run_quick(const Args& args);
int run_render(const Args& args);
int run_gallery(const Args& args);
int run_project(const Args& args);
int run_run(const Args& args);

// Sub-command name to its function.
inline const std::map<std::string, Command>& command_table() {
  // Built on the first call and shared by later ones; the map keeps the names in alphabetical
  // order.
  static const std::map<std::string, Command> table{
      {"load", run_load},
      {"describe", run_describe},
      {"quick", run_quick},
      {"render", run_render},
      {"gallery", run_gallery},
      {"project", run_project},
      {"run", run_run},
  };
  return table;
}

}  // namespace morvane::cli
