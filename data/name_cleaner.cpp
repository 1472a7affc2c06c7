/*
 * Makes variable names from column headers and remembers those given out. A header is turned into
 * text, reduced to word characters, then numbered if the result is already in the map that callers
 * of the single instance share. Names from one table therefore affect the next unless clear_used()
 * is called in between.
 */
#include "data/name_cleaner.h"

namespace morvane {

NameCleaner& NameCleaner::instance() {
  static NameCleaner cleaner;
  return cleaner;
}

namespace {

bool is_word_char(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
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
  std::string out;
  for (unsigned char c : trim_white(name)) {
    const char keep = is_word_char(c) ? static_cast<char>(c) : '_';
    // Runs collapse, the name's own underscores included: "a - b" and "a__b" both give a_b.
    if (keep == '_' && !out.empty() && out.back() == '_') continue;
    // A multi-byte character is one run of non-word bytes, so it becomes one underscore.
    out.push_back(keep);
  }
  if (!out.empty() && out[0] >= '0' && out[0] <= '9') out = "var_" + out;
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
