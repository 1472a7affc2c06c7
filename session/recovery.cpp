/*
 * Keeps the recovery copy as an ordinary project file: a failure to make its folder is thrown,
 * while errors in asking for its time or removing it are swallowed.
 */
#include "session/recovery.h"

#include <system_error>

#include "app/platform.h"
#include "project/project_file.h"

namespace morvane {

namespace fs = std::filesystem;

fs::path default_recovery_path() { return fs::path(get_user_state_dir()) / "recovery.tavrel"; }

void write_recovery(const ProjectState& state, const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (ec) throw ProjectError(kErrorSavingProject, "Cannot create " + path.parent_path().string() + ": " + ec.message());
  save_project_file(state, path);
}

std::optional<QDateTime> recovery_written_at(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  const auto written = fs::last_write_time(path, ec);
  // The file may have gone since the check above.
  if (ec) return std::nullopt;
  // The epoch of file_clock is up to the implementation; to_sys moves the time to the Unix epoch
  // that QDateTime counts from.
  const auto since_epoch = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::file_clock::to_sys(written).time_since_epoch());
  return QDateTime::fromMSecsSinceEpoch(since_epoch.count());
}

ProjectState read_recovery(const fs::path& path) { return load_project_file(path); }

void remove_recovery(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

}  // namespace morvane
