#pragma once
// Data files as bytes, and the UTF-8 checks every text reader makes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// A regular file open for reading, closed when it goes. Failures throw ReadError naming
// the path.
class OpenFile {
 public:
  explicit OpenFile(const std::string& path);
  ~OpenFile();
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  size_t size() const { return size_; }  // when it was opened
  // Reads up to `count` bytes at `offset`; fewer only at the end of the file.
  size_t read_at(char* into, size_t count, size_t offset) const;

 private:
  std::string path_;
  int fd_ = -1;
  size_t size_ = 0;
};

// The file's first `limit` bytes, or all of it when shorter. Throws ReadError.
std::string read_file(const std::string& path, size_t limit = SIZE_MAX);

// Offset of the first byte that breaks UTF-8 (overlong forms, surrogates and code points
// above U+10FFFF included), or nothing when the text is valid.
std::optional<size_t> find_invalid_utf8(std::string_view text);

// Throws ReadError naming the offset when `text` is not valid UTF-8 or holds a NUL byte;
// `base` is the offset of text[0] within what is named.
void require_text(std::string_view text, const std::string& what, size_t base = 0);

// Appends the UTF-8 encoding of a code point (at most 0x10FFFF).
void append_utf8(std::string& out, uint32_t cp);

// The first `count` characters (code points) of valid UTF-8 text.
std::string_view utf8_prefix(std::string_view text, size_t count);

// Text without a leading byte-order mark.
std::string_view strip_bom(std::string_view text);

}  // namespace morvane
