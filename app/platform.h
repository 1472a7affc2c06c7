#pragma once
#include <string>

namespace morvane {

// The directory that holds the program's resources and its writable start-up files:
// the directory of the running executable.
std::string get_app_dir();

// "windows", "linux", "macos" or "unknown".
std::string get_os_type();

}  // namespace morvane
