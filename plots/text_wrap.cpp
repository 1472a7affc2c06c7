/*
 * Wraps text greedily, counting code points instead of bytes. wrap_text decodes the UTF-8, has
 * split_chunks cut it into blank runs and word pieces, and keeps these in a reversed list so that
 * the next chunk is taken cheaply from the back. Each line takes chunks while they fit; a piece
 * wider than a whole line goes to split_long_word, which leaves the remainder in the list for the
 * next line. Lines are encoded back to UTF-8 as they are finished.
 */
#include "plots/text_wrap.h"

#include <algorithm>
#include <stdexcept>

namespace morvane {

namespace {

constexpr std::string_view LINE_BREAK = "<br>";

// The lead byte tells how many continuation bytes follow, and the shifted mask strips its length
// bits. For 0xC3 0xA9, extra is 1, 0xC3 & 0x1F gives 3, and (3 << 6) | 0x29 gives 0xE9. A sequence
// cut off by the end of the text stops there, since i advances only by the bytes read.
std::u32string decode_utf8(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    size_t j = 1;
    for (; j <= static_cast<size_t>(extra) && i + j < s.size(); ++j)
      c = (c << 6) | (static_cast<unsigned char>(s[i + j]) & 0x3F);
    out.push_back(c);
    i += j;
  }
  return out;
}

std::string encode_utf8(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

bool is_blank(char32_t c) { return c == U' ' || (c >= U'\t' && c <= U'\r'); }

// Letters for hyphenation: word characters other than digits.
bool is_letter(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c == U'_' || c >= 0x80;
}

// A word may break after a hyphen that follows two letters (or letter, hyphen, letter) and
// precedes a letter, optionally a hyphen, and a letter: "long-winded" breaks, "x-1" does not.
bool breaks_after(const std::u32string& w, size_t i) {
  auto letter_at = [&](size_t k) { return k < w.size() && is_letter(w[k]); };
  if (w[i] != U'-') return false;
  // The index tests come first because i - 1 and its like would wrap around near the start of the
  // word. In "a-b-cd" the hyphen at 1 fails them, while the one at 3 passes through the second
  // form and gives "a-b-" and "cd".
  const bool before = (i >= 2 && letter_at(i - 1) && letter_at(i - 2)) ||
                      (i >= 3 && letter_at(i - 1) && w[i - 2] == U'-' && letter_at(i - 3));
  const bool after = letter_at(i + 1) &&
                     (letter_at(i + 2) || (i + 2 < w.size() && w[i + 2] == U'-' && letter_at(i + 3)));
  return before && after;
}

// Runs of blanks, and words cut after their breaking hyphens.
std::vector<std::u32string> split_chunks(const std::u32string& text) {
  std::vector<std::u32string> chunks;
  for (size_t i = 0; i < text.size();) {
    size_t j = i;
    if (is_blank(text[i])) {
      while (j < text.size() && is_blank(text[j])) ++j;
      // Tabs and newlines become spaces here, one for one, so a newline in the text does not force
      // a new line.
      chunks.emplace_back(j - i, U' ');
      i = j;
      continue;
    }
    while (j < text.size() && !is_blank(text[j])) ++j;
    const std::u32string word = text.substr(i, j - i);
    size_t start = 0;
    // Stopping before the last character means a final hyphen never cuts, so the piece pushed
    // after the loop is never empty.
    for (size_t k = 0; k + 1 < word.size(); ++k)
      if (breaks_after(word, k)) {
        chunks.push_back(word.substr(start, k + 1 - start));
        start = k + 1;
      }
    chunks.push_back(word.substr(start));
    i = j;
  }
  return chunks;
}

bool all_blank(const std::u32string& s) { return std::all_of(s.begin(), s.end(), is_blank); }

// Fills the rest of a line with the head of a word too long for any line, preferring to cut
// after a hyphen.
void split_long_word(std::vector<std::u32string>& pending, std::u32string& line, size_t width) {
  std::u32string& word = pending.back();
  // Cannot wrap below zero, because wrap_text adds only chunks that fit. With no room left,
  // nothing is moved and the word waits for the next line.
  const size_t room = width - line.size();
  size_t end = room;
  if (room > 0 && word.size() > room) {
    // Looks for the last hyphen within the room and accepts it only if something other than
    // hyphens stands before it. With "1234-567890" and room for 6, the hyphen at 4 gives end 5, so
    // "1234-" is taken and "567890" remains; without a hyphen the cut falls exactly at the room.
    const size_t hyphen = word.rfind(U'-', room - 1);
    if (hyphen != std::u32string::npos && hyphen > 0 &&
        word.find_first_not_of(U'-') < hyphen)
      end = hyphen + 1;
  }
  line += word.substr(0, end);
  word.erase(0, end);
}

}  // namespace

std::vector<std::string> wrap_text(std::string_view text, size_t width) {
  // A zero width would leave no room for even one character, and the loop below would never use up
  // its chunks.
  if (width == 0) throw std::invalid_argument("lines must be at least one character wide");
  std::vector<std::u32string> pending = split_chunks(decode_utf8(text));
  std::reverse(pending.begin(), pending.end());  // the next chunk is at the back
  std::vector<std::string> lines;
  while (!pending.empty()) {
    // Blanks at a break are dropped, but those at the very start of the text are kept as
    // indentation.
    if (!lines.empty() && all_blank(pending.back())) pending.pop_back();
    std::u32string line;
    std::vector<size_t> chunk_ends;
    // At width 8, "the long-winded text" becomes "the", "long-", "winded" and "text": "the " and
    // "long-" would need 9 characters together.
    while (!pending.empty() && line.size() + pending.back().size() <= width) {
      line += pending.back();
      chunk_ends.push_back(line.size());
      pending.pop_back();
    }
    if (!pending.empty() && pending.back().size() > width) {
      split_long_word(pending, line, width);
      chunk_ends.push_back(line.size());
      if (pending.back().empty()) pending.pop_back();
    }
    // Drop a trailing run of blanks.
    if (!chunk_ends.empty()) {
      // The second-to-last end is where the last chunk starts; with a single chunk that is the
      // start of the line. A text of blanks alone is thus erased and yields no lines.
      const size_t begin = chunk_ends.size() >= 2 ? chunk_ends[chunk_ends.size() - 2] : 0;
      if (all_blank(line.substr(begin))) line.erase(begin);
    }
    if (!line.empty()) lines.push_back(encode_utf8(line));
  }
  return lines;
}

// An empty name wraps to no lines, so the title then ends with its line break.
std::string categories_legend_title(std::string_view name) {
  std::string title = "Categories of ";
  title += LINE_BREAK;
  const auto lines = wrap_text(name, 25);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) title += LINE_BREAK;
    title += lines[i];
  }
  return title;
}

}  // namespace morvane
