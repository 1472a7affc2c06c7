#pragma once
// The desktop program's command line: an optional FILE (a data file, or a project ending in
// ".tavrel") and the options --help and --version, which answer without a display.

#include <optional>
#include <string>
#include <vector>

namespace morvane {

// When the arguments ask for --help or --version, answers on standard output (with a core
// application of its own, so no display is needed) and gives the exit status 0; otherwise
// nothing. Call before the widget application exists.
std::optional<int> answer_informational_options(int argc, char** argv);

struct DesktopArguments {
  std::vector<std::string> files;  // at most one
  std::string error;               // a usage error, reported with exit status 2
};

// The arguments left once the widget application has taken Qt's own (-platform, -style, ...).
DesktopArguments parse_desktop_arguments(const std::vector<std::string>& arguments);

}  // namespace morvane
