#pragma once
// Replacing a file all at once: the bytes go to a new file in the same folder, reach the disk
// and only then take the target's name, so a failed write leaves the previous file intact.

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>

namespace morvane {

struct FileWriteError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The target holds afterwards either its previous content or all of `bytes`. An existing
// target keeps its permissions. Throws FileWriteError naming the path and the cause.
void replace_file(const std::filesystem::path& target, std::span<const uint8_t> bytes);

}  // namespace morvane
