#pragma once
// The numbered results documents "stats_part_{k}.docx" of a folder. A later export into the
// same folder goes on after the highest number there, so it never overwrites an earlier one.

#include <filesystem>
#include <string>

namespace morvane {

std::string part_file_name(size_t k);

// 1 + the highest k of a "stats_part_{k}.docx" in the folder; 1 when there is none or the
// folder does not exist yet.
size_t next_free_part(const std::filesystem::path& folder);

}  // namespace morvane
