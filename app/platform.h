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

// Lets every thread allocate from one shared heap (glibc; elsewhere nothing). Columns of a
// large table are freed by the loading thread and their room is wanted again by the workers;
// with a heap per thread that room stays with the loader and the process grows by a quarter.
// Call first thing in main, before any thread starts.
void share_one_heap_between_threads();

// "windows", "linux", "macos" or "unknown".
std::string get_os_type();

}  // namespace morvane
