#include "data/name_cleaner.h"

#include <QChar>

#include <string_view>
#include <utility>

namespace morvane {

NameCleaner& NameCleaner::instance() {
  static NameCleaner cleaner;
  return cleaner;
}

namespace {

// The code point starting at text[i] and its length in bytes; the text is valid UTF-8.
std::pair<char32_t, size_t> code_point_at(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[i + k]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (i + length > text.size()) return {0xFFFD, text.size() - i};
  char32_t cp = lead & (0x3F >> (length - 1));
  for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (byte(k) & 0x3F);
  return {cp, length};
}

// Letters and digits of any script stand in a name, with the accents that combine with them;
// an underscore is one of the characters replaced, so that runs of them collapse.
bool keeps(char32_t cp, bool after_kept) {
  if (cp < 0x80) return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9');
  if (QChar::isLetterOrNumber(cp)) return true;
  return after_kept && QChar::isMark(cp);
}

std::string trim_white(const std::string& s) {
  const char* ws = " \t\n\r\f\v";
  const auto b = s.find_first_not_of(ws);
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// The text of a header cell; a number is written as its shortest text (2021, 2.5).
std::string header_text(const Value& name) {
  if (const auto* d = std::get_if<double>(&name)) {
    std::string s = to_text(*d);
    // 2021.0 becomes 2021; otherwise the point would turn into an underscore and give var_2021_0.
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s;
  }
  return to_text(name);
}

}  // namespace

std::string clean_name_text(const std::string& name) {
  const std::string text = trim_white(name);
  std::string out;
  bool after_kept = false;
  for (size_t i = 0; i < text.size();) {
    const auto [cp, length] = code_point_at(text, i);
    const bool kept = keeps(cp, after_kept);
    if (kept) out.append(text, i, length);
    else if (out.empty() || out.back() != '_') out.push_back('_');  // a run of others is one underscore
    after_kept = kept;
    i += length;
  }
  if (!out.empty() && QChar::isDigit(code_point_at(out, 0).first)) out = "var_" + out;
  return out;
}

std::string NameCleaner::clean(const Value& name) {
  const std::string given = header_text(name);
  std::string cleaned = clean_name_text(given);
  // Held from the lookup to the insertion, so two threads cannot receive the same name.
  std::lock_guard lock(mutex_);
  if (used_.count(cleaned)) {
    // With age and age_2 taken, the next age becomes age_3.
    for (int k = 2;; ++k) {
      const std::string candidate = cleaned + "_" + std::to_string(k);
      if (!used_.count(candidate)) {
        cleaned = candidate;
        break;
      }
    }
  }
  used_[cleaned] = given;
  return cleaned;
}

void NameCleaner::clear_used() {
  std::lock_guard lock(mutex_);
  used_.clear();
}

std::map<std::string, std::string> NameCleaner::used() const {
  std::lock_guard lock(mutex_);
  return used_;
}

}  // namespace morvane
