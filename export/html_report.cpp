/*
 * Renders the outline of each analysis as HTML and prints such a page to PDF through Qt. The page
 * comes in three pieces, start, one per analysis, and end, which a caller may write out one by one
 * in that order or have joined by results_html_page. Figures are passed as a source string plus
 * pixel size, so the same markup serves embedded data URLs and names that are looked up among the
 * resources given to the printer.
 */
#include "export/html_report.h"

#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>
#include <fmt/format.h>

#include <cmath>
#include <stdexcept>

#include "export/html_blocks.h"
#include "export/print_figure.h"

namespace morvane {

namespace {

constexpr std::string_view kStyle =
    "body{font-family:'Liberation Sans',Arial,sans-serif;font-size:11pt;max-width:46em;margin:2em auto;"
    "line-height:1.35}h1{font-size:16pt;color:#2F5496;margin-top:1.6em}h2{font-size:13pt;color:#2F5496}"
    "h3{font-size:12pt;color:#1F3763}";

// Visitor over the outline's block types: std::visit picks the overload and each appends to `out`,
// so blocks appear in outline order. It keeps a reference to the optional figure, which must
// outlive the writer.
class HtmlWriter {
 public:
  explicit HtmlWriter(const std::optional<ReportFigure>& figure) : figure_(figure) {}

  void operator()(const OutlineHeading& h) { out += html::heading(h.text, h.level); }
  void operator()(const OutlineParagraph& p) { out += html::paragraph(p.text); }
  void operator()(const OutlineTable& t) { out += html::table(t.table); }
  void operator()(const OutlineFigure&) {
    // A width of zero or less would spoil the division below, so such a figure is left out.
    if (!figure_ || figure_->pixels.width <= 0) return;
    const int width = report_figure_width_px();
    // Keeps the image's proportions at the fixed display width: shown 600 wide, an image of 1200
    // by 900 pixels gets height 600 * 900 / 1200 = 450. The conversion to double avoids integer
    // division.
    const int height = static_cast<int>(std::lround(double(width) * figure_->pixels.height / figure_->pixels.width));
    out += html::image(figure_->source, width, height, "Figure");
  }

  std::string out;

 private:
  const std::optional<ReportFigure>& figure_;
};

QPageSize page_size(Paper paper) { return QPageSize(paper == Paper::A4 ? QPageSize::A4 : QPageSize::Letter); }

}  // namespace

// CSS counts 96 pixels to the inch, whatever resolution the image itself has.
int report_figure_width_px() { return static_cast<int>(std::lround(kResultsFigureInches * 96)); }

std::string outline_html(const std::vector<OutlineBlock>& outline, const std::optional<ReportFigure>& figure) {
  HtmlWriter writer(figure);
  for (const OutlineBlock& block : outline) std::visit(writer, block);
  // `out` is a member, which a return statement would copy without the move.
  return std::move(writer.out);
}

std::string results_html_start(const std::optional<std::string>& preface, const std::string& language) {
  // The style sheet is passed as an argument and not written into the format string, where its
  // braces would be read as placeholders.
  std::string start = fmt::format(
      "<!DOCTYPE html>\n<html lang=\"{}\"><head><meta charset=\"utf-8\"><title>Results</title><style>{}</style>"
      "</head><body>\n",
      html::escaped(language), kStyle);
  if (preface) start += html::paragraph(*preface);
  return start;
}

std::string results_html_analysis(const StatAnalysis& analysis, const std::optional<ReportFigure>& figure) {
  // The outline is told whether a figure exists, so its blocks agree with what the writer can
  // place.
  return outline_html(result_outline(analysis, figure.has_value()), figure);
}

std::string results_html_end() { return "</body></html>\n"; }

std::string results_html_page(const std::vector<StatAnalysisPtr>& analyses, const std::optional<std::string>& preface,
                              const FigureSource& figure_source, const std::string& language) {
  std::string page = results_html_start(preface, language);
  for (size_t i = 0; i < analyses.size(); ++i) page += results_html_analysis(*analyses[i], figure_source(i));
  return page + results_html_end();
}

void print_html_to_pdf(const std::string& html, const std::vector<std::pair<std::string, std::string>>& resources,
                       const PageSetup& setup, const std::string& path) {
  // QPdfWriter opens its file only when painting starts; a folder that is not there would
  // leave the print silently empty.
  if (!QFileInfo(QFileInfo(QString::fromStdString(path)).absolutePath()).isDir())
    throw std::runtime_error("cannot write '" + path + "': its folder does not exist");
  QTextDocument document;
  // Registered before setHtml so that the images are at hand when the page is read; each name must
  // equal the src used in the page.
  for (const auto& [name, png] : resources)
    document.addResource(QTextDocument::ImageResource, QUrl(QString::fromStdString(name)),
                         QImage::fromData(QByteArray(png.data(), static_cast<qsizetype>(png.size())), "PNG"));
  document.setHtml(QString::fromStdString(html));
  QPdfWriter writer(QString::fromStdString(path));
  writer.setCreator(QStringLiteral("Morvane"));
  writer.setPageLayout(QPageLayout(page_size(setup.paper), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                   QPageLayout::Millimeter));
  // Sets the device units per inch, 300 as for the figures in print.
  writer.setResolution(300);
  document.print(&writer);
  // print() returns nothing, so a file that is absent afterwards is what reveals the failure.
  if (!QFileInfo::exists(QString::fromStdString(path))) throw std::runtime_error("cannot write '" + path + "'");
}

}  // namespace morvane
