#pragma once
// A folder of one export's figure files inside the temporary image directory. Each export (and
// each chunk of a results export) gets a folder no other export uses, in this process or in
// another one working in the same directory, and the folder goes with everything in it when
// the export ends, however it ends.

#include <filesystem>
#include <string_view>

namespace morvane {

class ImageFolder {
 public:
  // Creates the temporary image directory when missing and a new folder inside it. Throws
  // std::runtime_error naming the directory when neither can be created.
  explicit ImageFolder(const std::filesystem::path& temp_dir);
  ~ImageFolder();

  ImageFolder(const ImageFolder&) = delete;
  ImageFolder& operator=(const ImageFolder&) = delete;

  std::filesystem::path file(std::string_view name) const { return path_ / name; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace morvane
