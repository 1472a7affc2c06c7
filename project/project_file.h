#pragma once
// Project files (".tavrel"): the state record, encoded as CBOR, in a gzip stream.
//
// Saving never destroys the previous project: the file is written beside the target and
// renamed over it only once complete. Opening checks sizes and structure before it builds
// anything, so a damaged or hostile file is refused with a text that says what is wrong;
// opening creates variables, analyses, tables and figures and runs nothing from the file.

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "project/bounded_cbor.h"
#include "project/project_state.h"

namespace morvane {

inline const std::string kErrorSavingProject = "Error Saving Project";
inline const std::string kErrorLoadingProject = "Error Loading Project";

// A failure to save or open, with the title of the message box that reports it.
struct ProjectError : std::runtime_error {
  ProjectError(std::string title, const std::string& message) : std::runtime_error(message), title(std::move(title)) {}
  std::string title;
};

struct ProjectLimits {
  size_t max_content_bytes = size_t{1} << 30;  // the inflated state record
  CborLimits cbor;
};

// zlib's fastest level: the figures in a project are JSON and compress well at any level.
inline constexpr int kProjectGzipLevel = 1;

// Throws ProjectError titled kErrorSavingProject.
void save_project_file(const ProjectState& state, const std::filesystem::path& path);
// Throws ProjectError titled kErrorLoadingProject.
ProjectState load_project_file(const std::filesystem::path& path, const ProjectLimits& limits = {});

// The file's bytes, and the state they hold, without touching the disk.
std::vector<uint8_t> project_bytes(const ProjectState& state);
ProjectState project_from_bytes(std::span<const uint8_t> bytes, const ProjectLimits& limits = {});

}  // namespace morvane
