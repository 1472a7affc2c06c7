/*
 * Builds the names of numbered parts and finds the next number by reading the folder's file names
 * afresh on each call.
 */
#include "export/part_numbering.h"

#include <charconv>
#include <string_view>

namespace morvane {

namespace fs = std::filesystem;

namespace {
constexpr std::string_view kPrefix = "stats_part_";
constexpr std::string_view kSuffix = ".docx";
}  // namespace

std::string part_file_name(size_t k) { return std::string(kPrefix) + std::to_string(k) + std::string(kSuffix); }

// Gaps are not filled: parts 1 and 4 give 5.
size_t next_free_part(const fs::path& folder) {
  size_t highest = 0;
  std::error_code ec;
  // A missing folder sets `ec`, so the loop body never runs and the result is 1.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The length test drops "stats_part_.docx", which has no number.
    if (name.size() <= kPrefix.size() + kSuffix.size() || !name.starts_with(kPrefix) || !name.ends_with(kSuffix))
      continue;
    const std::string_view digits(name.data() + kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    size_t k = 0;
    const auto [end_of_number, error] = std::from_chars(digits.data(), digits.data() + digits.size(), k);
    // The number must fill the whole middle: "stats_part_3b.docx" is ignored, as is one too large
    // for size_t.
    if (error == std::errc() && end_of_number == digits.data() + digits.size()) highest = std::max(highest, k);
  }
  return highest + 1;
}

}  // namespace morvane
