#pragma once
// Delimited text read through a window that slides forward over a file: a large file is never
// held in memory whole, and the same few pages serve for all of it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

class OpenFile;

// Where text comes from: a file from a byte offset on, or text already in memory.
struct TextOrigin {
  std::string path;            // empty for text in memory
  size_t start = 0;            // the file's first byte to read
  std::string_view text;       // the text, when `path` is empty
  static constexpr size_t kWindowBytes = 256 << 10;
  size_t window_bytes = kWindowBytes;
  // What the text is called in errors ("The file data.csv", "Standard input"); empty for text
  // whose caller names it itself.
  std::string name;

  static TextOrigin file(std::string path, size_t start) { return {std::move(path), start, {}, kWindowBytes, {}}; }
  static TextOrigin memory(std::string_view text) { return {{}, 0, text, kWindowBytes, {}}; }
};

class TextWindow {
 public:
  // Throws ReadError when the file cannot be read, or holds invalid UTF-8 or a NUL byte
  // (checked as the window reaches it). Text in memory is taken as it is.
  explicit TextWindow(const TextOrigin& origin);
  ~TextWindow();
  TextWindow(const TextWindow&) = delete;
  TextWindow& operator=(const TextWindow&) = delete;

  // The bytes in the window: whole lines, unless the window reaches the end of the text.
  std::string_view text() const { return {data(), text_end_}; }
  bool at_end() const { return at_end_; }
  // Every byte in the window: text() and the start of the line after it, for estimates.
  std::string_view bytes() const { return {data(), filled_}; }
  // Bytes from the origin's start to the end of the text, for estimates.
  size_t total_size() const { return total_size_; }
  // Bytes moved past, from the origin's start to text()[0].
  size_t passed() const { return passed_; }

  // Moves past the first `consumed` bytes of text() and reads on. When nothing is consumed,
  // the window grows instead: a line longer than the window needs a larger one.
  void advance(size_t consumed);

  // Line breaks before position `pos` of text(), counted from the origin's start.
  size_t line_breaks_before(size_t pos) const;

 private:
  const char* data() const { return file_ ? buffer_.data() : origin_text_.data(); }
  // Reads on and finds the whole lines; bytes of buffer_ before `checked` are known text.
  void fill(size_t checked);

  std::string_view origin_text_;  // text in memory
  std::unique_ptr<OpenFile> file_;
  std::string name_;  // for errors
  size_t start_ = 0;
  std::vector<char> buffer_;
  size_t passed_ = 0;    // bytes moved past, from the origin's start
  size_t filled_ = 0;    // bytes read into buffer_
  size_t text_end_ = 0;  // end of the whole lines in buffer_
  size_t total_size_ = 0;
  bool at_end_ = false;
  bool file_done_ = false;
};

}  // namespace morvane
