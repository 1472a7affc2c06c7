#include "data/text_source.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/loader_error.h"

namespace morvane {

OpenFile::OpenFile(const std::string& path) : path_(path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw ReadError("Cannot open " + path + ": " + std::strerror(errno));
  // Checking the open descriptor rather than the path ensures that the file tested is the one
  // read. The destructor doesn't run when a constructor throws, hence the explicit close.
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd_);
    throw ReadError("Cannot read " + path + ": not a regular file");
  }
  size_ = static_cast<size_t>(st.st_size);
}

OpenFile::~OpenFile() { ::close(fd_); }

size_t OpenFile::read_at(char* into, size_t count, size_t offset) const {
  size_t got = 0;
  // pread may deliver less than asked, so only a return of 0 counts as the end; a call interrupted
  // by a signal is repeated.
  while (got < count) {
    const ssize_t n = ::pread(fd_, into + got, count - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw ReadError("Cannot read " + path_ + ": " + std::strerror(errno));
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return got;
}

std::string read_file(const std::string& path, size_t limit) {
  const OpenFile file(path);
  std::string bytes(std::min(limit, file.size()), '\0');
  bytes.resize(file.read_at(bytes.data(), bytes.size(), 0));  // shorter if the file shrank meanwhile
  return bytes;
}

std::optional<size_t> find_invalid_utf8(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    // ASCII runs 32 bytes at a time; the compiler turns the four words into vector loads.
    if (i + 32 <= n) {
      uint64_t words[4];
      // memcpy because s + i may be unaligned. One byte with its high bit set sends the block to
      // the bytewise path below.
      std::memcpy(words, s + i, 32);
      if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ULL) == 0) {
        i += 32;
        continue;
      }
    }
    const unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    uint32_t cp;
    // Lead bytes 0x80 to 0xC1 and above 0xF4 are rejected here, so two-byte forms need no range
    // check later.
    if (c >= 0xC2 && c <= 0xDF) len = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) len = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) len = 4, cp = c & 0x07;
    else return i;
    if (i + len > n) return i;
    for (size_t k = 1; k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return i;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // E0 80 AF decodes to 0x2F, below 0x800 and so overlong; ED A0 80 gives the surrogate 0xD800.
    // Both report the lead byte's offset.
    if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
      return i;
    i += len;
  }
  return std::nullopt;
}

void require_text(std::string_view text, const std::string& what, size_t base) {
  if (auto bad = find_invalid_utf8(text))
    throw NotUtf8Error(what + " is not valid UTF-8 text (invalid byte at offset " +
                    std::to_string(base + *bad) + ").");
  if (const void* nul = std::memchr(text.data(), '\0', text.size()))
    throw ReadError(what + " is not a text file (it holds a NUL byte at offset " +
                    std::to_string(base + static_cast<size_t>(static_cast<const char*>(nul) - text.data())) + ").");
}

std::string_view utf8_prefix(std::string_view text, size_t count) {
  size_t i = 0;
  // For "aéb" and count 2, i stops at 3, after both bytes of é.
  for (size_t chars = 0; i < text.size() && chars < count; ++chars) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return text.substr(0, i);
}

std::string_view strip_bom(std::string_view text) {
  return text.substr(0, 3) == "\xEF\xBB\xBF" ? text.substr(3) : text;
}

// 0x20AC takes the three-byte branch and becomes E2 82 AC.
void append_utf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace morvane
