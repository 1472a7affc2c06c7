/*
 * Builds small HTML fragments as strings, each complete in itself so that callers can simply
 * append them. Text and attribute values pass through escaped() on their way in, while the tags
 * are added around the result, so callers hand over plain text and must not escape it beforehand.
 */
#include "export/html_blocks.h"

#include <QByteArray>
#include <fmt/format.h>

namespace morvane::html {

namespace {

constexpr std::string_view kRule = "1px solid #000";

std::string header_cell(const std::string& text) {
  // A length of zero means no symbol and plain text. The two pieces are escaped separately, as
  // escaping the joined string would turn the <i> tags into visible text.
  const size_t symbol = symbol_length(text);
  const std::string content =
      symbol ? "<i>" + escaped(text.substr(0, symbol)) + "</i>" + escaped(text.substr(symbol)) : escaped(text);
  return fmt::format(R"(<th style="border-top:{0};border-bottom:{0};padding:2px 8px;font-weight:normal;)"
                     R"(white-space:nowrap;text-align:center">{1}</th>)",
                     kRule, content);
}

std::string value_cell(const std::string& text, bool last_row) {
  return fmt::format(R"(<td style="padding:2px 8px;text-align:center{}">{}</td>)",
                     last_row ? fmt::format(";border-bottom:{}", kRule) : "", escaped(text));
}

}  // namespace

std::string escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      // Other bytes pass unchanged, which keeps multi-byte UTF-8 characters whole. The single
      // quote is among them, so attributes holding escaped text must use double quotes.
      default: out += c;
    }
  }
  return out;
}

// Trailing line ends are dropped first so that they leave no empty lines: "a\nb\n" becomes
// <p>a<br>b</p>. Empty text gives an empty paragraph.
std::string paragraph(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  std::string out = "<p>";
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1)
    out += escaped(text.substr(start, end - start)) + "<br>";
  return out + escaped(text.substr(start)) + "</p>\n";
}

std::string heading(std::string_view text, int level) { return fmt::format("<h{0}>{1}</h{0}>\n", level, escaped(text)); }

std::string table(const ShownTable& shown) {
  std::string out = R"(<table style="border-collapse:collapse;margin:6px 0"><thead><tr>)";
  for (const auto& header : shown.headers) out += header_cell(header);
  out += "</tr></thead><tbody>";
  for (size_t r = 0; r < shown.rows.size(); ++r) {
    out += "<tr>";
    // r + 1 avoids computing size() - 1. A table without rows has only the header's rules.
    for (const auto& cell : shown.rows[r]) out += value_cell(cell, r + 1 == shown.rows.size());
    out += "</tr>";
  }
  return out + "</tbody></table>\n";
}

std::string image(std::string_view source, int width_px, int height_px, std::string_view description) {
  return fmt::format(R"(<p style="line-height:100%"><img src="{}" width="{}" height="{}" alt="{}"></p>)"
                     "\n",
                     escaped(source), width_px, height_px, escaped(description));
}

std::string png_data_url(std::string_view png) {
  // The length is passed explicitly because PNG bytes include zeros, at which a C string would
  // end.
  const QByteArray base64 = QByteArray(png.data(), static_cast<qsizetype>(png.size())).toBase64();
  return "data:image/png;base64," + base64.toStdString();
}

}  // namespace morvane::html
