#pragma once
// Replacing a file all at once: the bytes go to a new file in the same folder, reach the disk
// and only then take the target's name, so a failed write leaves the previous file intact.
//
// The new file has no name while it is written (Linux O_TMPFILE) and is named just before it
// takes the target's place, so a process killed while saving leaves nothing behind. Where the
// folder's file system cannot make unnamed files, it is written under a hidden name beside the
// target; such names left by a killed process are removed on the next save or open in that
// folder. A target that is a symbolic link stays one: the file it leads to is replaced.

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

// Removes the hidden temporary files that saving in `folder` left when its process was killed
// (those of processes that still run are kept). Failures are ignored: it only tidies.
void remove_stale_temporaries(const std::filesystem::path& folder);

// Where saving to `target` writes: the file its chain of symbolic links leads to (at most 40
// links), or `target` itself.
std::filesystem::path link_destination(const std::filesystem::path& target);

}  // namespace morvane
