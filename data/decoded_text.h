#pragma once
// A delimited text's bytes as UTF-8: a UTF-8 file is read in place, window by window; text in
// another encoding, gzip-compressed text and bytes already read (standard input, the
// clipboard) are decoded into memory.

#include <optional>
#include <string>
#include <string_view>

#include "data/text_encoding.h"
#include "data/text_window.h"

namespace morvane {

class DecodedText {
 public:
  // The file's bytes: gzip is inflated, a byte-order mark decides the encoding, and without
  // one the bytes are UTF-8 when the file's head is, Windows-1252 otherwise; `encoding`,
  // when given, replaces that guess (a byte-order mark still wins). Throws ReadError.
  static DecodedText open_file(const std::string& path, std::optional<TextEncoding> encoding);
  // Bytes already read; `name` names them in errors ("standard input").
  static DecodedText from_bytes(std::string bytes, const std::string& name, std::optional<TextEncoding> encoding);

  TextEncoding encoding() const { return encoding_; }
  // What errors call the text: "The file data.csv", or the name given to from_bytes.
  const std::string& name() const { return name_; }
  // Read in place from a UTF-8 file: its bytes are checked only as they are read.
  bool read_in_place() const { return !path_.empty(); }
  // The text's first bytes, enough for the sniffers and the header line.
  std::string_view head() const;
  // True when head() is the whole text.
  bool head_is_whole() const;
  // Where the reader finds the text from byte `skip` of head() on; valid while this object
  // lives.
  TextOrigin origin(size_t skip = 0) const;

  // The same file read as Windows-1252, for a UTF-8 guess that breaks past the head.
  DecodedText as_windows_1252() const;

 private:
  DecodedText() = default;
  // `guessed`: Windows-1252 was chosen because the bytes are not UTF-8.
  static DecodedText decoded(std::string_view bytes, TextEncoding encoding, const std::string& name, bool guessed);

  std::string name_;
  std::string path_;  // a UTF-8 file read in place; empty when text_ holds the text
  size_t start_ = 0;  // the file's first byte after a byte-order mark
  size_t file_size_ = 0;
  std::string text_;  // the file's head, or the whole decoded text
  TextEncoding encoding_ = TextEncoding::Utf8;
};

}  // namespace morvane
