/*
 * Answers the questions that depend on the operating system: the user's folders, the resource
 * folder, the system's name and one allocator setting. The folder functions choose their branch at
 * compile time and read the environment at every call, so nothing is cached. Among them
 * get_files_dir alone creates its folder.
 */
#include "app/platform.h"

#include <cstdlib>
#include <filesystem>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace morvane {

namespace fs = std::filesystem;

namespace {

// Building a std::string from a null pointer is undefined, so an unset variable becomes empty text
// and callers treat unset and empty alike.
std::string environment(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// $VARIABLE/morvane when it names an absolute folder, else ~/FALLBACK/morvane.
std::string xdg_folder(const char* variable, const fs::path& fallback) {
  const std::string xdg = environment(variable);
  // With XDG_DATA_HOME set to /srv/data the result is /srv/data/morvane; a relative value such as
  // "data" is ignored and the folder under HOME is used.
  if (!xdg.empty() && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "morvane").string();
  return (fs::path(environment("HOME")) / fallback / "morvane").string();
}

}  // namespace

std::string get_user_data_dir() {
#if defined(_WIN32)
  const std::string base = environment("APPDATA");
  return (fs::path(base.empty() ? environment("USERPROFILE") : base) / "Morvane").string();
#elif defined(__APPLE__)
  return (fs::path(environment("HOME")) / "Library" / "Application Support" / "Morvane").string();
#else
  return xdg_folder("XDG_DATA_HOME", fs::path(".local") / "share");
#endif
}

std::string get_user_cache_dir() {
#if defined(_WIN32)
  const std::string base = environment("LOCALAPPDATA");
  return (fs::path(base.empty() ? environment("USERPROFILE") : base) / "Morvane" / "Cache").string();
#elif defined(__APPLE__)
  return (fs::path(environment("HOME")) / "Library" / "Caches" / "Morvane").string();
#else
  return xdg_folder("XDG_CACHE_HOME", ".cache");
#endif
}

std::string get_user_state_dir() {
#if defined(_WIN32) || defined(__APPLE__)
  return get_user_data_dir();
#else
  return xdg_folder("XDG_STATE_HOME", fs::path(".local") / "state");
#endif
}

std::string get_user_config_dir() {
#if defined(_WIN32)
  return get_user_data_dir();
#elif defined(__APPLE__)
  return (fs::path(environment("HOME")) / "Library" / "Preferences" / "Morvane").string();
#else
  return xdg_folder("XDG_CONFIG_HOME", ".config");
#endif
}

std::string get_files_dir() {
  const std::string dir = get_user_state_dir();
  std::error_code ec;
  // A failure is not reported here: the path is returned regardless, and if the log file cannot be
  // opened there, log::write skips it.
  std::filesystem::create_directories(dir, ec);
  return dir;
}

std::string get_app_dir() {
  std::error_code ec;
  // This link exists on Linux; where it cannot be read, the working directory is returned instead.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path().string();
  // For /opt/m/bin/app this gives /opt/m/share/morvane. The ".." is removed by text alone, without
  // following links on disk.
  const fs::path shared = (exe.parent_path() / ".." / "share" / "morvane").lexically_normal();
  return fs::is_directory(shared, ec) ? shared.string() : exe.parent_path().string();
}

std::string get_os_type() {
#if defined(_WIN32)
  return "windows";
#elif defined(__APPLE__)
  return "macos";
#elif defined(__linux__)
  return "linux";
#else
  return "unknown";
#endif
}

void return_large_blocks_to_the_system() {
#if defined(__GLIBC__)
  // The value is 4 * 1048576 = 4194304 bytes. Setting it explicitly also turns off glibc's own
  // adjustment of the threshold.
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
#endif
}

}  // namespace morvane
