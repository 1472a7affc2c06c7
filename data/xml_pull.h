#pragma once
// A small pull parser for the XML parts of a workbook, fed in chunks so that a part is never
// held whole: elements and text arrive one at a time and only the current one is kept.
// Namespace prefixes are dropped from names; DTDs are refused (no entity expansion).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

class XmlPull {
 public:
  // `read` fills the buffer with up to `size` bytes and returns how many (0 at the end).
  using Source = std::function<size_t(char* into, size_t size)>;
  enum class Event { Start, End, Text, Done };

  XmlPull(Source read, std::string part);

  // The next event; a self-closing element gives Start and then End. Throws ReadError for
  // XML that is not well-formed enough to read, or a tag or text run past the limit.
  Event next();

  std::string_view name() const { return name_; }  // local name of Start and End
  // The attribute with this local name on the current Start element, or nullptr.
  const std::string* attribute(std::string_view local) const;
  const std::string& text() const { return text_; }  // of a Text event, entities decoded

 private:
  bool fill();
  [[noreturn]] void fail(const std::string& why) const;
  void parse_tag(std::string_view tag);
  void decode(std::string_view raw, std::string& out) const;

  Source read_;
  std::string part_;
  std::string buffer_;
  size_t pos_ = 0;
  bool eof_ = false;
  bool pending_end_ = false;
  std::string name_;
  std::string text_;
  std::vector<std::pair<std::string, std::string>> attributes_;
};

}  // namespace morvane
