#pragma once
// Whole data files as bytes, and the UTF-8 checks every text reader makes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// A read-only view of a whole file, memory-mapped so large files cost no copy.
class MappedFile {
 public:
  explicit MappedFile(const std::string& path);  // throws ReadError
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  std::string_view bytes() const { return {data_, size_}; }

  // Lets the system drop the pages of [begin, end) from memory: a reader calls it for text
  // it has passed. The pages stay readable and are read from the file again if touched.
  void release(const char* begin, const char* end) const;

 private:
  const char* data_ = nullptr;
  size_t size_ = 0;
};

// Offset of the first byte that breaks UTF-8 (overlong forms, surrogates and code points
// above U+10FFFF included), or nothing when the text is valid.
std::optional<size_t> find_invalid_utf8(std::string_view text);

// Throws ReadError naming the offset when `text` is not valid UTF-8 or holds a NUL byte.
void require_text(std::string_view text, const std::string& what);

// The first `count` characters (code points) of valid UTF-8 text.
std::string_view utf8_prefix(std::string_view text, size_t count);

// Text without a leading byte-order mark.
std::string_view strip_bom(std::string_view text);

}  // namespace morvane
