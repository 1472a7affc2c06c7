/*
 * Replaces a file's content in one step: the bytes go to a temporary file in the same folder,
 * which is then renamed over the target. Until the rename the old file stays untouched, and on
 * failure SiblingFile removes the temporary one.
 */
#include "project/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

namespace morvane {
namespace {

[[noreturn]] void fail(const std::filesystem::path& path, int error) {
  throw FileWriteError("Cannot write " + path.string() + ": " + std::strerror(error));
}

// A new file beside the target, removed again unless it was renamed over the target.
class SiblingFile {
 public:
  explicit SiblingFile(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    // rename works only within one file system, so the temporary file shares the target's folder.
    const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    for (;;) {
      path_ = folder / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "-" +
                        std::to_string(counter++) + ".tmp");
      // O_EXCL refuses a name already in use, and the loop then tries the next counter value.
      fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ >= 0) return;
      if (errno != EEXIST) fail(target, errno);
    }
  }
  ~SiblingFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  SiblingFile(const SiblingFile&) = delete;
  SiblingFile& operator=(const SiblingFile&) = delete;

  int fd() const { return fd_; }
  const std::filesystem::path& path() const { return path_; }

  // Closes the file, reporting a failure of the last write-back.
  int close() {
    const int rc = ::close(fd_);
    // Cleared even if closing failed, so the destructor does not close the descriptor again.
    fd_ = -1;
    return rc;
  }
  void release() { path_.clear(); }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

void write_all(int fd, std::span<const uint8_t> bytes, const std::filesystem::path& target) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(target, errno);
    }
    // write may accept fewer bytes than asked; if it takes 4096 of 10000, the loop goes on with
    // the other 5904.
    bytes = bytes.subspan(static_cast<size_t>(n));
  }
}

// Only an existing regular file passes on its mode. A new target keeps 0666 less the umask.
void keep_permissions(int fd, const std::filesystem::path& target) {
  struct stat previous {};
  if (::stat(target.c_str(), &previous) == 0 && S_ISREG(previous.st_mode))
    ::fchmod(fd, previous.st_mode & 07777);
}

}  // namespace

void replace_file(const std::filesystem::path& target, std::span<const uint8_t> bytes) {
  SiblingFile temp(target);
  keep_permissions(temp.fd(), target);
  write_all(temp.fd(), bytes, target);
  // Flushing before the rename keeps a crash from leaving the target's name on unwritten data.
  if (::fsync(temp.fd()) != 0) fail(target, errno);
  if (temp.close() != 0) fail(target, errno);
  if (::rename(temp.path().c_str(), target.c_str()) != 0) fail(target, errno);
  // The temporary name is gone after the rename, so the destructor must not unlink it.
  temp.release();
}

}  // namespace morvane
