#pragma once
#include <string>

namespace morvane {

// The directory that holds the program's resources (images, help pages, plotly.js):
// share/morvane beside the executable's folder, where both the install and the build tree put
// them, else the executable's own folder.
std::string get_app_dir();

// The user's own folder for the program's files: $XDG_DATA_HOME/morvane (else
// ~/.local/share/morvane) on Linux, ~/Library/Application Support/Morvane on macOS,
// %APPDATA%\Morvane on Windows.
std::string get_user_data_dir();

// The user's cache folder for the program's passing files (figures made for an export, the
// explore pages): $XDG_CACHE_HOME/morvane (else ~/.cache/morvane) on Linux,
// ~/Library/Caches/Morvane on macOS, %LOCALAPPDATA%\Morvane\Cache on Windows. Not created.
std::string get_user_cache_dir();

// The user's folder for the program's state (the log, the recovery file):
// $XDG_STATE_HOME/morvane (else ~/.local/state/morvane) on Linux, the data folder elsewhere.
// Not created.
std::string get_user_state_dir();

// The user's folder for the program's settings ("config.json" written by the settings window):
// $XDG_CONFIG_HOME/morvane (else ~/.config/morvane) on Linux, ~/Library/Preferences/Morvane on
// macOS, the data folder on Windows. Not created.
std::string get_user_config_dir();

// Where the program writes its log ("demo.log"): the user's state folder, created when
// missing; never beside the program or in the working directory.
std::string get_files_dir();

// Blocks of 4 MiB and more (the columns of tables from about half a million rows up) get
// memory of their own that goes back to the system when freed (glibc; elsewhere nothing).
// glibc would raise this threshold as big blocks are freed and keep later ones in per-thread
// heaps, where room freed by the loading thread is not reused by the workers: a million-row
// table grew the process by a quarter. Call first thing in main, before any thread starts.
void return_large_blocks_to_the_system();

// "windows", "linux", "macos" or "unknown".
std::string get_os_type();

}  // namespace morvane
