#pragma once
// Writing a zip archive with libzip: entries are collected in memory and the archive is
// written in one go by close(), which is where a missing folder or a full disk shows.

#include <memory>
#include <string>

struct zip;

namespace morvane::docx {

enum class Compression {
  Deflate,  // text parts
  Store,    // PNG and other data that is compressed already
};

class ZipWriter {
 public:
  // Starts a new archive at `path`, replacing any file there. Throws std::runtime_error naming
  // the path and the reason when it cannot.
  explicit ZipWriter(const std::string& path);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Adds an entry; the archive keeps its own copy of `data`.
  void add(const std::string& name, std::string data, Compression compression = Compression::Deflate);

  // Writes the archive. Throws std::runtime_error naming the path and the reason.
  void close();

 private:
  std::string path_;
  zip* archive_ = nullptr;
  struct Buffers;
  std::unique_ptr<Buffers> buffers_;  // entry data must live until the archive is written
};

}  // namespace morvane::docx
