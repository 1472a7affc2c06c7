#include "export/image_folder.h"

#include <fmt/format.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>

#include "app/log.h"

namespace morvane {

namespace fs = std::filesystem;

ImageFolder::ImageFolder(const fs::path& temp_dir) {
  std::error_code error;
  fs::create_directories(temp_dir, error);
  if (error)
    throw std::runtime_error(
        fmt::format("cannot create the image folder '{}': {}", temp_dir.string(), error.message()));
  // The process id keeps processes apart, the counter the exports of this process; a folder
  // left by a process that died with the same id is stepped over.
  static std::atomic<unsigned long> counter{0};
  for (int attempt = 0; attempt < 1000; ++attempt) {
    fs::path candidate = temp_dir / fmt::format("export_{}_{}", static_cast<long>(::getpid()), counter++);
    if (fs::create_directory(candidate, error)) {
      path_ = std::move(candidate);
      return;
    }
    if (error) break;
  }
  throw std::runtime_error(fmt::format("cannot create a folder for images in '{}'{}", temp_dir.string(),
                                       error ? ": " + error.message() : std::string()));
}

ImageFolder::~ImageFolder() {
  std::error_code error;
  fs::remove_all(path_, error);
  if (error)
    log::error("exporter", fmt::format("cannot remove the image folder '{}': {}", path_.string(), error.message()));
}

}  // namespace morvane
