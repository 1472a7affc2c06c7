/*
 * Turns RTF markup into plain text in a single pass from left to right. The main loop looks at one
 * byte at a time: braces push and pop a group's state, a backslash starts a control word or
 * symbol, and other bytes are copied out. The handlers share one read position and must leave it
 * just after what they consumed. Skipped groups are still parsed, so that their braces stay
 * matched, but nothing is written for them.
 */
#include "data/rtf_to_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "data/text_source.h"

namespace morvane {
namespace {

// Windows-1252 bytes 0x80-0x9F; the rest of the upper half equals Latin-1.
uint32_t cp1252(unsigned char b) {
  static constexpr std::array<uint16_t, 32> high{
      0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
  return (b >= 0x80 && b <= 0x9F) ? high[b - 0x80] : b;
}

bool is_skipped_destination(const std::string& word) {
  static const std::unordered_set<std::string> words{
      "fonttbl",   "colortbl",   "stylesheet", "info",        "pict",        "object",
      "header",    "headerl",    "headerr",    "headerf",     "footer",      "footerl",
      "footerr",   "footerf",    "listtable",  "listoverridetable", "rsidtbl", "generator",
      "xmlnstbl",  "themedata",  "colorschememapping", "latentstyles", "datastore", "filetbl",
      "revtbl",    "pgdsctbl",   "fldinst",    "bkmkstart",   "bkmkend",     "footnote",
      "comment",   "author",     "operator",   "title",       "subject",     "keywords"};
  return words.count(word) > 0;
}

// Copied from the parent at an opening brace, so nested groups inherit a skip, and dropped at the
// closing brace, which undoes the group's own changes.
struct GroupState {
  bool skip = false;
  int uc = 1;  // fallback characters after a \u escape
};

class Converter {
 public:
  explicit Converter(std::string_view in) : in_(in) {}

  std::string run() {
    stack_.push_back({});
    while (pos_ < in_.size()) {
      const char c = in_[pos_];
      if (c == '{') {
        open_group();
      } else if (c == '}') {
        close_group();
      } else if (c == '\\') {
        control();
      } else {
        // Raw line breaks only lay out the RTF source; breaks in the text come from control words.
        if (c != '\r' && c != '\n') emit_byte(static_cast<unsigned char>(c));
        ++pos_;
        group_start_ = false;
      }
    }
    return std::move(out_);
  }

 private:
  // Groups nested deeper than this share their parent's state, so hostile nesting
  // costs no memory.
  static constexpr size_t kMaxDepth = 1000;

  void open_group() {
    if (stack_.size() < kMaxDepth) stack_.push_back(stack_.back());
    else ++overflow_depth_;
    ++pos_;
    group_start_ = true;
  }

  void close_group() {
    // Groups beyond the depth limit are the innermost, so they close first. The bottom state is
    // kept even when closing braces outnumber opening ones, because state() needs an element.
    if (overflow_depth_ > 0) --overflow_depth_;
    else if (stack_.size() > 1) stack_.pop_back();
    ++pos_;
    group_start_ = false;
  }

  GroupState& state() { return stack_.back(); }

  void emit(uint32_t cp) {
    if (!state().skip) append_utf8(out_, cp);
  }
  // A literal byte; bytes above 0x7F are passed on, the document being UTF-8 already.
  void emit_byte(unsigned char b) {
    if (!state().skip) out_.push_back(static_cast<char>(b));
  }

  void control() {
    ++pos_;  // backslash
    if (pos_ >= in_.size()) return;
    const char c = in_[pos_];
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      control_symbol(c);
      return;
    }
    const size_t start = pos_;
    while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_]))) ++pos_;
    const std::string word(in_.substr(start, pos_ - start));
    bool has_param = false;
    long param = 0;
    const size_t num_start = pos_;
    if (pos_ < in_.size() && in_[pos_] == '-') ++pos_;
    while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_])) && pos_ - num_start < 10) ++pos_;
    if (pos_ > num_start && !(pos_ == num_start + 1 && in_[num_start] == '-')) {
      has_param = true;
      param = std::stol(std::string(in_.substr(num_start, pos_ - num_start)));
    } else {
      // A minus without digits is not a parameter; going back lets it be read as text.
      pos_ = num_start;
    }
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;  // the delimiting space belongs to the word
    // Saved before the flag is cleared, since only the first word of a group can name a
    // destination.
    const bool at_group_start = group_start_;
    group_start_ = false;
    word_action(word, has_param, param, at_group_start);
  }

  void control_symbol(char c) {
    group_start_ = false;
    ++pos_;
    switch (c) {
      case '\\': case '{': case '}': emit(static_cast<unsigned char>(c)); break;
      case '~': emit(0xA0); break;
      case '_': emit(0x2011); break;
      case '-': break;  // optional hyphen
      case '*': state().skip = true; break;  // an ignorable destination
      case '\'': hex_escape(); break;
      case '\n': case '\r': emit('\n'); break;  // same as \par
      case '\t': emit('\t'); break;
      default: break;
    }
  }

  void hex_escape() {
    if (pos_ + 2 > in_.size()) {
      pos_ = in_.size();
      return;
    }
    const std::string hex(in_.substr(pos_, 2));
    pos_ += 2;
    char* end = nullptr;
    const long value = std::strtol(hex.c_str(), &end, 16);
    // Both characters must be hex digits, or the escape yields nothing: \'e9 gives U+00E9, \'zz is
    // dropped.
    if (end == hex.c_str() + 2) emit(cp1252(static_cast<unsigned char>(value)));
  }

  void word_action(const std::string& word, bool has_param, long param, bool at_group_start) {
    if (at_group_start && is_skipped_destination(word)) {
      state().skip = true;
      return;
    }
    if (word == "par" || word == "line" || word == "sect" || word == "page") emit('\n');
    else if (word == "tab" || word == "cell") emit('\t');
    else if (word == "row") end_row();
    else if (word == "uc" && has_param) state().uc = static_cast<int>(param);
    else if (word == "u" && has_param) unicode(param);
    else if (word == "emdash") emit(0x2014);
    else if (word == "endash") emit(0x2013);
    else if (word == "bullet") emit(0x2022);
    else if (word == "lquote") emit(0x2018);
    else if (word == "rquote") emit(0x2019);
    else if (word == "ldblquote") emit(0x201C);
    else if (word == "rdblquote") emit(0x201D);
    else if (word == "bin" && has_param) skip_binary(param);
  }

  // A table row ends its last cell's tab; the row becomes one line.
  void end_row() {
    if (state().skip) return;
    // Only one tab goes, so an empty last cell still shows: "a\cell\cell\row" becomes a, one tab
    // and a line break.
    if (!out_.empty() && out_.back() == '\t') out_.pop_back();
    out_.push_back('\n');
  }

  void unicode(long param) {
    const uint32_t cp = static_cast<uint32_t>(param < 0 ? param + 65536 : param);
    if (cp >= 0xD800 && cp <= 0xDBFF) pending_high_ = cp;
    else if (cp >= 0xDC00 && cp <= 0xDFFF && pending_high_) {
      emit(0x10000 + ((pending_high_ - 0xD800) << 10) + (cp - 0xDC00));
      pending_high_ = 0;
    } else if (cp < 0xD800 || cp > 0xDFFF) {
      emit(cp);
    }
    skip_fallback(state().uc);
  }

  // Skips the replacement characters that follow a \u escape for readers without Unicode.
  void skip_fallback(int count) {
    for (int k = 0; k < count && pos_ < in_.size(); ++k) {
      const char c = in_[pos_];
      // A brace ends the fallback early and is left for the main loop, which keeps the group stack
      // in step.
      if (c == '{' || c == '}') return;
      if (c == '\\') {
        // A \'hh escape counts as one character. At a truncated end this can move the position
        // past the input, which the bounds tests treat as the end.
        if (pos_ + 1 < in_.size() && in_[pos_ + 1] == '\'') pos_ += 4;
        else return;
      } else {
        ++pos_;
      }
    }
  }

  void skip_binary(long count) {
    if (count < 0) return;
    // Applies in skipped groups as well, because raw picture bytes may contain braces and
    // backslashes that must not be parsed.
    pos_ = std::min(in_.size(), pos_ + static_cast<size_t>(count));
  }

  // A view, not a copy: the caller's bytes must stay alive until run() returns.
  std::string_view in_;
  size_t pos_ = 0;
  std::string out_;
  std::vector<GroupState> stack_;
  bool group_start_ = false;
  uint32_t pending_high_ = 0;
  size_t overflow_depth_ = 0;
};

}  // namespace

std::string rtf_to_text(std::string_view rtf) { return Converter(rtf).run(); }

}  // namespace morvane
