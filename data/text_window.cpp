#include "data/text_window.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/loader_error.h"
#include "data/text_source.h"

namespace morvane {
namespace {

[[noreturn]] void cannot_read(const std::string& path) {
  throw ReadError("Cannot read " + path + ": " + std::strerror(errno));
}

// Reads up to `size` bytes at `offset`; fewer only at the end of the file.
size_t read_at(int fd, char* into, size_t size, size_t offset, const std::string& path) {
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::pread(fd, into + got, size - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) cannot_read(path);
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return got;
}

}  // namespace

TextWindow::TextWindow(const TextOrigin& origin) : path_(origin.path), start_(origin.start) {
  if (origin.path.empty()) {
    from_memory_ = true;
    origin_text_ = origin.text;
    text_end_ = filled_ = total_size_ = origin.text.size();
    at_end_ = true;
    return;
  }
  fd_ = ::open(origin.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw ReadError("Cannot open " + origin.path + ": " + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd_);
    throw ReadError("Cannot read " + origin.path + ": not a regular file");
  }
  const size_t size = static_cast<size_t>(st.st_size);
  total_size_ = size > start_ ? size - start_ : 0;
  buffer_.resize(std::max<size_t>(origin.window_bytes, 64));
  try {
    fill();
  } catch (...) {
    ::close(fd_);
    throw;
  }
}

TextWindow::~TextWindow() {
  if (fd_ >= 0) ::close(fd_);
}

void TextWindow::advance(size_t consumed) {
  if (from_memory_ || at_end_) return;
  if (consumed == 0) {
    buffer_.resize(buffer_.size() * 2);
  } else {
    std::memmove(buffer_.data(), buffer_.data() + consumed, filled_ - consumed);
    filled_ -= consumed;
    checked_ -= consumed;
    passed_ += consumed;
  }
  fill();
}

void TextWindow::fill() {
  if (!file_done_ && filled_ < buffer_.size()) {
    const size_t want = buffer_.size() - filled_;
    const size_t got = read_at(fd_, buffer_.data() + filled_, want, start_ + passed_ + filled_, path_);
    filled_ += got;
    file_done_ = got < want;
  }
  at_end_ = file_done_;
  if (at_end_) {
    text_end_ = filled_;
  } else {
    const void* last_break = ::memrchr(buffer_.data(), '\n', filled_);
    text_end_ = last_break ? static_cast<size_t>(static_cast<const char*>(last_break) - buffer_.data()) + 1 : 0;
  }
  // Line ends are ASCII, so whole lines never split a multi-byte character.
  if (text_end_ > checked_) {
    require_text({buffer_.data() + checked_, text_end_ - checked_}, "The file", start_ + passed_ + checked_);
    checked_ = text_end_;
  }
}

size_t TextWindow::line_breaks_before(size_t pos) const {
  if (from_memory_) return static_cast<size_t>(std::count(origin_text_.begin(), origin_text_.begin() + static_cast<std::ptrdiff_t>(pos), '\n'));
  size_t breaks = 0;
  std::vector<char> piece(64 << 10);
  for (size_t at = 0, end = passed_ + pos; at < end;) {
    const size_t got = read_at(fd_, piece.data(), std::min(piece.size(), end - at), start_ + at, path_);
    if (got == 0) break;
    breaks += static_cast<size_t>(std::count(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(got), '\n'));
    at += got;
  }
  return breaks;
}

}  // namespace morvane
