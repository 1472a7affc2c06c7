#include "project/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>

namespace morvane {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxLinks = 40;  // as the kernel allows when it resolves a path itself

[[noreturn]] void fail(const fs::path& path, int error) {
  throw FileWriteError("Cannot write " + path.string() + ": " + std::strerror(error));
}

fs::path folder_of(const fs::path& target) { return target.has_parent_path() ? target.parent_path() : fs::path("."); }

// ".{name}.{pid}-{n}.tmp": the process id tells a stale temporary from one being written.
fs::path temporary_name(const fs::path& target) {
  static std::atomic<unsigned> counter{0};
  return folder_of(target) / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "-" +
                              std::to_string(counter++) + ".tmp");
}

// The process id in a name of that form, or 0.
pid_t temporary_owner(const std::string& name) {
  if (name.size() < 6 || name.front() != '.' || !name.ends_with(".tmp")) return 0;
  const std::string_view stem(name.data(), name.size() - 4);
  const size_t dash = stem.rfind('-');
  const size_t dot = stem.rfind('.', dash);
  if (dash == std::string_view::npos || dot == std::string_view::npos || dot == 0) return 0;
  unsigned counter = 0;
  pid_t pid = 0;
  const auto [counter_end, counter_error] = std::from_chars(stem.data() + dash + 1, stem.data() + stem.size(), counter);
  const auto [pid_end, pid_error] = std::from_chars(stem.data() + dot + 1, stem.data() + dash, pid);
  if (counter_error != std::errc() || counter_end != stem.data() + stem.size()) return 0;
  if (pid_error != std::errc() || pid_end != stem.data() + dash || pid <= 0) return 0;
  return pid;
}

bool process_runs(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// The new file beside the target: unnamed while it is written where the file system allows,
// otherwise under a temporary name that is removed again unless it took the target's place.
class NewFile {
 public:
  explicit NewFile(const fs::path& target) : target_(target) {
    fd_ = ::open(folder_of(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ >= 0) return;
    for (;;) {
      path_ = temporary_name(target);
      fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ >= 0) return;
      if (errno != EEXIST) fail(target, errno);
    }
  }
  ~NewFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  int fd() const { return fd_; }

  // Names the written file and renames it over the target. An unnamed file is linked in
  // through its /proc entry, which needs no privilege.
  void take_place() {
    if (path_.empty()) {
      const std::string proc = "/proc/self/fd/" + std::to_string(fd_);
      for (;;) {
        const fs::path name = temporary_name(target_);
        if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
          path_ = name;
          break;
        }
        if (errno != EEXIST) fail(target_, errno);
      }
    }
    if (::close(fd_) != 0) fail(target_, errno);  // a failure of the last write-back
    fd_ = -1;
    if (::rename(path_.c_str(), target_.c_str()) != 0) fail(target_, errno);
    path_.clear();
  }

 private:
  fs::path target_;
  fs::path path_;  // empty while the file has no name
  int fd_ = -1;
};

void write_all(int fd, std::span<const uint8_t> bytes, const fs::path& target) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(target, errno);
    }
    bytes = bytes.subspan(static_cast<size_t>(n));
  }
}

void keep_permissions(int fd, const fs::path& target) {
  struct stat previous {};
  if (::stat(target.c_str(), &previous) == 0 && S_ISREG(previous.st_mode))
    ::fchmod(fd, previous.st_mode & 07777);
}

}  // namespace

fs::path link_destination(const fs::path& target) {
  fs::path at = target;
  std::error_code ec;
  for (int hops = 0; fs::is_symlink(at, ec); ++hops) {
    if (hops == kMaxLinks) fail(target, ELOOP);
    const fs::path next = fs::read_symlink(at, ec);
    if (ec) fail(target, ec.value());
    at = next.is_absolute() ? next : folder_of(at) / next;
  }
  return at;
}

void remove_stale_temporaries(const fs::path& folder) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder.empty() ? fs::path(".") : folder, ec)) {
    const pid_t owner = temporary_owner(entry.path().filename().string());
    if (owner != 0 && !process_runs(owner) && entry.is_regular_file(ec)) fs::remove(entry.path(), ec);
  }
}

void replace_file(const fs::path& target, std::span<const uint8_t> bytes) {
  const fs::path destination = link_destination(target);
  remove_stale_temporaries(folder_of(destination));
  NewFile file(destination);
  keep_permissions(file.fd(), destination);
  write_all(file.fd(), bytes, destination);
  if (::fsync(file.fd()) != 0) fail(destination, errno);
  file.take_place();
}

}  // namespace morvane
