#pragma once
// The recovery file: the session as a project file in the user's state folder, written while
// the work has unsaved changes, so a crash or a killed process loses little. Writing replaces
// the file all at once (atomic_file.h): a writer killed half-way leaves the previous recovery
// file as it was. A normal close removes it; finding it at the next start means the program
// did not end normally.

#include <QDateTime>
#include <filesystem>
#include <optional>

#include "project/project_state.h"

namespace morvane {

// "recovery.tavrel" in the user's state folder (get_user_state_dir). Not created.
std::filesystem::path default_recovery_path();

// Throws ProjectError (titled "Error Saving Project") when it cannot be written.
void write_recovery(const ProjectState& state, const std::filesystem::path& path);

// The time the recovery file was last written, when there is one.
std::optional<QDateTime> recovery_written_at(const std::filesystem::path& path);

// Throws ProjectError (titled "Error Loading Project") for a damaged file.
ProjectState read_recovery(const std::filesystem::path& path);

// Nothing when there is no file.
void remove_recovery(const std::filesystem::path& path);

}  // namespace morvane
