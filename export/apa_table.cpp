/*
 * Adds a table to a document with horizontal rules in place of a full grid, centred text and
 * columns sized to their content. add_apa_table creates the cells, gets the widths from
 * fitted_column_widths and fills each cell through set_text. Widths are estimated from character
 * counts, not measured, and are in twips, twentieths of a point.
 */
#include "export/apa_table.h"

#include <algorithm>
#include <numeric>

namespace morvane {

namespace {

const docx::Border kRule{"single", 8, 0, "000000"};  // 1 point
const docx::Border kNoLine{"nil", 0, 0, "auto"};

constexpr double kCellFontPt = 10;
// An average character of a proportional font is about half its size wide; capitals and the
// wide fonts that stand in for a missing Calibri (DejaVu Sans) run wider, so the estimate errs
// on the wide side.
constexpr double kCharacterEms = 0.75;
constexpr int kCellPadding = 2 * 108;  // the table style's left and right cell margins

size_t characters(std::string_view text) {
  // Counts UTF-8 characters by skipping continuation bytes, which have the form 10xxxxxx; "é"
  // takes two bytes and counts once.
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

size_t longest_word(std::string_view text) {
  size_t longest = 0;
  for (size_t start = 0; start <= text.size();) {
    // Without a further space, find gives npos and min turns it into the text's end, so the last
    // word counts and the loop stops. Empty text gives 0.
    const size_t end = std::min(text.find(' ', start), text.size());
    longest = std::max(longest, characters(text.substr(start, end - start)));
    start = end + 1;
  }
  return longest;
}

int twips_for(size_t chars, double font_pt) {
  // Ten characters at 10 points give 10 * 0.75 * 10 * 20 = 1500 twips, plus 216 for the margins:
  // 1716.
  return static_cast<int>(chars * kCharacterEms * font_pt * 20) + kCellPadding;
}

void set_text(docx::Cell& cell, const std::string& text, bool header) {
  docx::Paragraph& paragraph = cell.paragraph();
  paragraph.alignment = docx::Alignment::Center;
  const size_t symbol = header ? symbol_length(text) : 0;
  if (symbol > 0) {
    paragraph.add_run(text.substr(0, symbol)).italic = true;
    if (symbol < text.size()) paragraph.add_run(text.substr(symbol));
  } else {
    paragraph.add_run(text);
  }
  for (docx::Run& run : paragraph.runs) run.size_pt = kCellFontPt;
}

}  // namespace

std::vector<int> fitted_column_widths(const ShownTable& table, int available, double font_pt) {
  const size_t columns = table.headers.size();
  std::vector<int> least(columns), wanted(columns);
  for (size_t c = 0; c < columns; ++c) {
    size_t word = longest_word(table.headers[c]), line = characters(table.headers[c]);
    for (const auto& row : table.rows) {
      if (c >= row.size()) continue;
      word = std::max(word, longest_word(row[c]));
      line = std::max(line, characters(row[c]));
    }
    least[c] = twips_for(word, font_pt);
    wanted[c] = twips_for(line, font_pt);
  }
  const int least_sum = std::accumulate(least.begin(), least.end(), 0);
  const int wanted_sum = std::accumulate(wanted.begin(), wanted.end(), 0);
  if (wanted_sum <= available) return wanted;
  // When even the longest words don't fit, the least widths are kept and the table becomes wider
  // than available.
  if (least_sum >= available) return least;
  std::vector<int> widths(columns);
  // Both early returns make the divisor positive. With 9000 available, 6000 least and 12000
  // wanted, share is 0.5, and a column between 1000 and 3000 gets 2000. Rounding down keeps the
  // sum within the available width.
  const double share = static_cast<double>(available - least_sum) / (wanted_sum - least_sum);
  for (size_t c = 0; c < columns; ++c) widths[c] = least[c] + static_cast<int>((wanted[c] - least[c]) * share);
  return widths;
}

void add_apa_table(docx::Document& document, const ShownTable& shown) {
  if (shown.headers.empty()) return;
  docx::Table& table = document.add_table(shown.rows.size() + 1, shown.headers.size());
  table.style = "Table Grid";  // for its compact cell paragraphs; its grid lines give way to the rules
  table.borders = {kRule, kNoLine, kRule, kNoLine, kNoLine, kNoLine};
  table.column_widths = fitted_column_widths(shown, document.section().content_width_twips(), kCellFontPt);
  for (size_t r = 0; r < table.rows.size(); ++r)
    for (size_t c = 0; c < table.rows[r].size(); ++c) {
      docx::Cell& cell = table.cell(r, c);
      cell.width_twips = table.column_widths[c];
      if (r == 0) {
        set_text(cell, shown.headers[c], true);
        cell.borders.bottom = kRule;
        cell.no_wrap = true;
      } else {
        // Table row r shows data row r - 1, as the headers take row 0. A short data row leaves
        // blank cells, and values beyond the last header are dropped.
        set_text(cell, c < shown.rows[r - 1].size() ? shown.rows[r - 1][c] : "", false);
      }
    }
}

}  // namespace morvane
