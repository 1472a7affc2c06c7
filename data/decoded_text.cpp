/*
 * Decides how a text's bytes are encoded and presents them as UTF-8. A byte-order mark comes
 * first, then the caller's encoding, then a guess from the bytes. A plain UTF-8 file keeps only
 * its head in memory and is read later through origin, while other input is decoded whole into
 * text_. Since only the head of such a file was examined, as_windows_1252 lets the caller start
 * again when a later byte breaks the guess.
 */
#include "data/decoded_text.h"

#include <cstring>

#include "app/log.h"
#include "data/csv_reader.h"
#include "data/gzip_text.h"
#include "data/loader_error.h"
#include "data/text_source.h"

namespace morvane {
namespace {

constexpr std::string_view kComponent = "fileloader";
constexpr size_t kHeadBytes = CsvLimits{}.max_header_bytes + (64 << 10);

// UTF-8 up to its last few bytes, where a head cut off mid-character may end.
bool is_utf8_head(std::string_view head, bool whole) {
  // A UTF-8 character has at most four bytes, so a cut can leave up to three at the end. In a head
  // of 100 bytes an error at offset 97 is excused and one at 96 is not, unless the head is the
  // whole text.
  const auto bad = find_invalid_utf8(head);
  return !bad || (!whole && *bad + 4 > head.size());
}

std::string base_name(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

DecodedText DecodedText::decoded(std::string_view bytes, TextEncoding encoding, const std::string& name,
                                 bool guessed) {
  DecodedText text;
  text.encoding_ = encoding;
  text.name_ = name;
  // A NUL byte is in no text: the bytes are no text, whatever the encoding.
  if (const void* nul = guessed ? std::memchr(bytes.data(), '\0', bytes.size()) : nullptr)
    throw ReadError(name + " is not a text file (it holds a NUL byte at offset " +
                    std::to_string(static_cast<const char*>(nul) - bytes.data()) + ").");
  try {
    text.text_ = to_utf8(bytes, encoding, name);
  } catch (const ReadError& e) {
    if (!guessed) throw;
    // Neither encoding fits: say so, rather than blame the one guessed last.
    const std::string why = e.what();
    // Drops what stands before the first ": " so that the new message does not carry two
    // introductions.
    const auto colon = why.find(": ");
    throw ReadError(name + " is neither UTF-8 nor Windows-1252 text" +
                    (colon == std::string::npos ? std::string(".") : ": " + why.substr(colon + 2)) +
                    " Save it as UTF-8 and open it again.");
  }
  return text;
}

DecodedText DecodedText::open_file(const std::string& path, std::optional<TextEncoding> encoding) {
  const std::string name = "The file " + base_name(path);
  std::string head = read_file(path, kHeadBytes);
  // The head is enough to recognise gzip, but inflating needs the whole file, so it is read again
  // without a limit.
  if (is_gzip(head)) return from_bytes(gunzip(read_file(path), name), name, encoding);
  const OpenFile file(path);
  const bool whole = head.size() >= file.size();
  const auto mark = find_byte_order_mark(head);
  const TextEncoding chosen = mark ? mark->encoding
                              : encoding ? *encoding
                              : is_utf8_head(head, whole) ? TextEncoding::Utf8
                                                          : TextEncoding::Windows1252;
  const size_t start = mark ? mark->length : 0;
  if (chosen != TextEncoding::Utf8) {
    // The file is read a second time only when the head did not already hold all of it.
    const std::string bytes = whole ? std::move(head) : read_file(path);
    return decoded(std::string_view(bytes).substr(start), chosen, name, !mark && !encoding);
  }
  DecodedText text;
  // encoding_ keeps its default of UTF-8 here. Setting path_ is what makes read_in_place true and
  // gives text_ the meaning of a head rather than the whole text.
  text.name_ = name;
  text.path_ = path;
  text.start_ = start;
  text.file_size_ = file.size();
  text.text_ = head.substr(start);
  return text;
}

DecodedText DecodedText::from_bytes(std::string bytes, const std::string& name, std::optional<TextEncoding> encoding) {
  // After open_file has inflated a file it passes the result here, so a second gzip layer is
  // removed as well.
  if (is_gzip(bytes)) bytes = gunzip(bytes, name);
  const auto mark = find_byte_order_mark(bytes);
  const std::string_view body = std::string_view(bytes).substr(mark ? mark->length : 0);
  const TextEncoding chosen = mark ? mark->encoding
                              : encoding ? *encoding
                              : is_utf8_head(body, true) ? TextEncoding::Utf8
                                                         : TextEncoding::Windows1252;
  // A UTF-8 guess is not marked as guessed, because all the bytes were checked just above.
  return decoded(body, chosen, name, !mark && !encoding && chosen == TextEncoding::Windows1252);
}

std::string_view DecodedText::head() const { return std::string_view(text_).substr(0, kHeadBytes); }

bool DecodedText::head_is_whole() const {
  // In place, the skipped mark must be counted again: a 3-byte mark and 97 bytes of text make up a
  // whole file of 100 bytes.
  return read_in_place() ? start_ + text_.size() >= file_size_ : text_.size() <= kHeadBytes;
}

// skip counts from the start of the text, so for a file the length of the mark is added to get the
// file offset.
TextOrigin DecodedText::origin(size_t skip) const {
  TextOrigin origin = read_in_place() ? TextOrigin::file(path_, start_ + skip)
                                      : TextOrigin::memory(std::string_view(text_).substr(skip));
  origin.name = name_;
  return origin;
}

DecodedText DecodedText::as_windows_1252() const {
  log::info(kComponent, "The file is not UTF-8 past its first lines; reading it as Windows-1252.");
  const std::string bytes = read_file(path_);
  // Marked as guessed, so the whole file is now searched for NUL bytes and a failure names both
  // encodings.
  return decoded(std::string_view(bytes).substr(start_), TextEncoding::Windows1252, name_, true);
}

}  // namespace morvane
