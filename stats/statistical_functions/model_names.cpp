/*
 * Converts between free-form column names and the names used for model terms. In one direction,
 * text is decoded as UTF-8 one code point at a time, characters that are not word characters
 * become underscores, and the result is tidied into a term name. In the other, underscores and
 * term notation are turned back into readable text. The functions share no state.
 */
#include "stats/statistical_functions/model_names.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace morvane {

namespace {

// The code point starting at `text[i]` and its length in bytes; nothing for invalid UTF-8.
std::optional<std::pair<char32_t, size_t>> decode_utf8(const std::string& text, size_t i) {
  // Plain char may be signed, which would make bytes from 0x80 up negative and break the
  // comparisons below.
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  size_t length = 0;
  char32_t cp = 0;
  if (lead < 0x80) return std::pair{char32_t{lead}, size_t{1}};
  // The lead byte's high bits give the length, its low bits the start of the code point. For "é"
  // (C3 A9), 0xC3 leaves 3, and (3 << 6) | 0x29 is 0xE9.
  if ((lead & 0xE0) == 0xC0) length = 2, cp = lead & 0x1F;
  else if ((lead & 0xF0) == 0xE0) length = 3, cp = lead & 0x0F;
  else if ((lead & 0xF8) == 0xF0) length = 4, cp = lead & 0x07;
  else return std::nullopt;
  // A sequence cut off by the end of the text counts as invalid, which also keeps the loop below
  // within bounds.
  if (i + length > text.size()) return std::nullopt;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  return std::pair{cp, length};
}

// Below 0xC0 only listed characters pass; from there on everything passes except the listed
// ranges, so letters of other scripts need no entry.
bool is_letter_or_digit(char32_t cp) {
  if (cp < 0x80) return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9');
  if (cp < 0xC0) {
    constexpr std::array<char32_t, 9> kept{0xAA, 0xB2, 0xB3, 0xB5, 0xB9, 0xBA, 0xBC, 0xBD, 0xBE};
    return std::find(kept.begin(), kept.end(), cp) != kept.end();
  }
  struct Range {
    char32_t first, last;
  };
  constexpr std::array<Range, 10> symbols{{{0xD7, 0xD7},
                                           {0xF7, 0xF7},
                                           {0x2000, 0x2BFF},
                                           {0x3000, 0x303F},
                                           {0xFE30, 0xFE6F},
                                           {0xFF00, 0xFF0F},
                                           {0xFF1A, 0xFF20},
                                           {0xFF3B, 0xFF40},
                                           {0xFF5B, 0xFF65},
                                           {0x1F000, 0x1FAFF}}};
  return std::none_of(symbols.begin(), symbols.end(), [&](Range r) { return cp >= r.first && cp <= r.last; });
}

}  // namespace

std::string replace_non_word_characters(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  // Each pass advances by a whole character or, on invalid input, by one byte. Thus "a×b" gives
  // "a_b" with a single underscore, while every undecodable byte gets its own.
  for (size_t i = 0; i < name.size();) {
    const auto decoded = decode_utf8(name, i);
    if (!decoded) {
      out += '_';
      ++i;
      continue;
    }
    const auto [cp, length] = *decoded;
    if (cp == '_' || is_letter_or_digit(cp)) out.append(name, i, length);
    else out += '_';
    i += length;
  }
  return out;
}

// The steps build on each other: "2nd dose (mg)" becomes "2nd_dose__mg_", then "2nd_dose_mg_" with
// runs collapsed, "var_2nd_dose_mg_" with the prefix, and "var_2nd_dose_mg" once trimmed.
std::string sanitise_model_name(const std::string& name) {
  std::string out;
  for (char c : replace_non_word_characters(name))
    if (c != '_' || out.empty() || out.back() != '_') out += c;
  if (!out.empty() && out.front() >= '0' && out.front() <= '9') out = "var_" + out;
  const size_t first = out.find_first_not_of('_');
  // A name without any word character, such as "%%", ends up empty, so callers must expect an
  // empty result.
  out = first == std::string::npos ? std::string() : out.substr(first, out.find_last_not_of('_') - first + 1);
  // Compared after trimming, so "(Intercept)" is caught too and becomes "Intercept_var". The match
  // is case-sensitive.
  if (out == "Intercept" || out == "Residual") out += "_var";
  return out;
}

// Not an inverse of sanitise_model_name: underscores that were in the original name also become
// spaces.
std::string report_name(std::string name) {
  std::replace(name.begin(), name.end(), '_', ' ');
  return name;
}

// Splits an interaction at its colons and unwraps each factor, so "C(sex):dose" reads "sex ×
// dose".
std::string effect_name(const std::string& term) {
  std::string out;
  size_t start = 0;
  while (start <= term.size()) {
    // Without a further colon, find returns npos; capping it at the size makes the last factor run
    // to the end and lets start pass the size, which ends the loop.
    const size_t colon = std::min(term.find(':', start), term.size());
    std::string factor = term.substr(start, colon - start);
    // Drops three characters, "C(" and ")". The size check leaves a bare "C()" as it is.
    if (factor.size() > 3 && factor.starts_with("C(") && factor.ends_with(")")) factor = factor.substr(2, factor.size() - 3);
    out += (out.empty() ? "" : " × ") + factor;
    start = colon + 1;
  }
  return out;
}

}  // namespace morvane
