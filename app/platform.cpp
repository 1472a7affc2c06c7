#include "app/platform.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace morvane {

namespace fs = std::filesystem;

namespace {

std::string environment(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Whether a file can be created in `dir`: tried, since permission bits do not tell (a
// read-only mount, or a user with rights beyond the bits).
bool can_write_in(const std::filesystem::path& dir) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return false;
  const auto probe = dir / ".morvane-write-probe";
  bool ok = false;
  {
    std::ofstream out(probe, std::ios::app);
    ok = static_cast<bool>(out);
  }
  std::filesystem::remove(probe, ec);
  return ok;
}

}  // namespace

std::string get_user_data_dir() {
#if defined(_WIN32)
  const std::string base = environment("APPDATA");
  return (fs::path(base.empty() ? environment("USERPROFILE") : base) / "Morvane").string();
#elif defined(__APPLE__)
  return (fs::path(environment("HOME")) / "Library" / "Application Support" / "Morvane").string();
#else
  const std::string xdg = environment("XDG_DATA_HOME");
  if (!xdg.empty() && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "morvane").string();
  return (fs::path(environment("HOME")) / ".local" / "share" / "morvane").string();
#endif
}

std::string get_user_cache_dir() {
#if defined(_WIN32)
  const std::string base = environment("LOCALAPPDATA");
  return (fs::path(base.empty() ? environment("USERPROFILE") : base) / "Morvane" / "Cache").string();
#elif defined(__APPLE__)
  return (fs::path(environment("HOME")) / "Library" / "Caches" / "Morvane").string();
#else
  const std::string xdg = environment("XDG_CACHE_HOME");
  if (!xdg.empty() && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "morvane").string();
  return (fs::path(environment("HOME")) / ".cache" / "morvane").string();
#endif
}

std::string get_files_dir(const std::string& app_dir) {
  if (can_write_in(app_dir)) return app_dir;
  const std::string dir = get_user_data_dir();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

std::string get_app_dir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path().string();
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
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
#endif
}

}  // namespace morvane
