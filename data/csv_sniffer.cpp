/*
 * Guesses the separator of a text sample by counting, line by line, how often each possible
 * character occurs outside double quotes. The sample is split into non-blank lines, each line
 * becomes a table of counts, and each candidate is judged by its most common non-zero count and
 * the share of lines that have it. Among those that pass, splitting the first line weighs more
 * than the usual order of delimiters.
 */
#include "data/csv_sniffer.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

namespace morvane {
namespace {

bool is_candidate(unsigned char c) {
  if (c == '\t' || c == ' ') return true;
  if (c < 0x21 || c > 0x7E) return false;
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return false;
  return c != '"' && c != '\'' && c != '.' && c != '-' && c != '+' && c != '_';
}

// Complete, non-blank lines of the sample; a last line cut off by the sample's end is
// dropped unless it is the only one.
std::vector<std::string_view> sample_lines(std::string_view sample, bool cut) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < sample.size()) {
    size_t end = sample.find_first_of("\r\n", start);
    const bool last = end == std::string_view::npos;
    if (last) end = sample.size();
    std::string_view line = sample.substr(start, end - start);
    if (!(last && cut && !lines.empty()) &&
        line.find_first_not_of(" \t") != std::string_view::npos)
      lines.push_back(line);
    // In a CRLF pair the next line starts at the LF and comes out empty, so the blank check above
    // drops it.
    start = end + 1;
  }
  return lines;
}

using Counts = std::array<int, 128>;

Counts count_outside_quotes(std::string_view line) {
  Counts counts{};
  bool quoted = false;
  for (unsigned char c : line) {
    // A doubled quote flips the state twice and so leaves it unchanged.
    if (c == '"') quoted = !quoted;
    else if (!quoted && c < 128 && is_candidate(c)) ++counts[c];
  }
  return counts;
}

struct Consistency {
  int mode = 0;         // the most common non-zero count per line
  double share = 0.0;   // share of lines holding exactly `mode`
};

Consistency consistency(const std::vector<Counts>& per_line, unsigned char c) {
  std::map<int, int> frequency;
  for (const auto& counts : per_line) ++frequency[counts[c]];
  Consistency best;
  int best_lines = 0;
  for (auto [count, lines] : frequency) {
    // The map runs in ascending order of count, so on a tie the smaller count stays: lines with 2,
    // 2, 3 and 3 give mode 2 and share 0.5.
    if (count > 0 && lines > best_lines) {
      best = {count, 0.0};
      best_lines = lines;
    }
  }
  if (best.mode > 0) best.share = static_cast<double>(best_lines) / static_cast<double>(per_line.size());
  return best;
}

}  // namespace

std::optional<char> sniff_delimiter(std::string_view sample) {
  const bool cut = !sample.empty() && sample.back() != '\n' && sample.back() != '\r';
  const auto lines = sample_lines(sample, cut);
  if (lines.empty()) return std::nullopt;

  std::vector<Counts> per_line;
  per_line.reserve(lines.size());
  for (auto line : lines) per_line.push_back(count_outside_quotes(line));

  static const std::string preferred = ",\t;|: ";
  // From ten lines on, one odd line in ten passes (9 of 10 is 0.9); with fewer, all must agree.
  const double required = lines.size() >= 10 ? 0.9 : 1.0;
  std::optional<char> best;
  // A candidate that splits the header like the rows beats one the header lacks: in
  // "a;b\n1,5;2,5" the commas are decimal marks, not fields.
  bool best_splits_header = false;
  int best_rank = 1 << 20, best_mode = 0;
  for (int c = 0; c < 128; ++c) {
    if (!is_candidate(static_cast<unsigned char>(c))) continue;
    const auto [mode, share] = consistency(per_line, static_cast<unsigned char>(c));
    if (mode == 0 || share < required) continue;
    const bool splits_header = per_line.front()[c] == mode;
    const auto pos = preferred.find(static_cast<char>(c));
    const int rank = pos == std::string::npos ? static_cast<int>(preferred.size()) : static_cast<int>(pos);
    if (best_splits_header && !splits_header) continue;
    // With no comma in the header and two in each of nine rows, the comma passes at 0.9 and is met
    // first, yet a semicolon found once on all ten lines replaces it. Equal ranks occur only among
    // characters outside `preferred`, which share rank 6.
    if ((splits_header && !best_splits_header) || rank < best_rank || (rank == best_rank && mode > best_mode)) {
      best = static_cast<char>(c);
      best_splits_header = splits_header;
      best_rank = rank;
      best_mode = mode;
    }
  }
  return best;
}

}  // namespace morvane
