#pragma once
#include <string>

namespace morvane {

// The directory that holds the program's resources and its writable start-up files:
// the directory of the running executable.
std::string get_app_dir();

// The user's own folder for the program's files: $XDG_DATA_HOME/morvane (else
// ~/.local/share/morvane) on Linux, ~/Library/Application Support/Morvane on macOS,
// %APPDATA%\Morvane on Windows.
std::string get_user_data_dir();

// Where the program writes its own files ("demo.log", "display_fig"): the application
// directory when the program may write there, otherwise the user's data folder, created when
// missing. An installed program in a system folder thus still logs.
std::string get_files_dir(const std::string& app_dir);

// "windows", "linux", "macos" or "unknown".
std::string get_os_type();

}  // namespace morvane
