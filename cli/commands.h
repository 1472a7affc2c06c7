#pragma once
// The commands of morvane-cli; cli/command_line.cpp declares what each takes.

#include <string>

#include "cli/command.h"

namespace morvane::cli {

int run_load(const Args& args);
int run_describe(const Args& args);
int run_quick(const Args& args);
int run_render(const Args& args);
int run_gallery(const Args& args);
int run_project(const Args& args);
int run_run(const Args& args);
// What "run --help" says after the options: the Kaplan-Meier and paired-data options, the tests.
std::string run_details();

}  // namespace morvane::cli
