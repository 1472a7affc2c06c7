#include "guiWidgets/results_report_export.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "analysis/false_discovery.h"
#include "analysis/quick_battery.h"
#include "export/exporter.h"
#include "guiWidgets/gui.h"
#include "session/session.h"

namespace morvane {
namespace {

struct FormatTexts {
  QString item, title, filter, suffix;
};

FormatTexts texts_of(ReportFormat format) {
  if (format == ReportFormat::html)
    return {QStringLiteral("Export Results as &HTML…"), QStringLiteral("Export Results as HTML"),
            QStringLiteral("HTML page (*.html *.htm)"), QStringLiteral("html")};
  return {QStringLiteral("Export Results as &PDF…"), QStringLiteral("Export Results as PDF"),
          QStringLiteral("PDF document (*.pdf)"), QStringLiteral("pdf")};
}

// The quick results (a copy of their numbers) and the custom analyses a report shows, in
// that order; the quick analyses are built on the worker that writes it, a part at a time.
struct ReportResults {
  std::shared_ptr<const QuickResults> quick;
  std::vector<StatAnalysisPtr> custom;

  explicit ReportResults(const Session& session) : custom(session.cstats()) {
    if (!session.quick()) return;
    quick = std::make_shared<const QuickResults>(session.quick()->copy());
  }
  size_t quick_count() const { return quick ? quick->size() : 0; }
  size_t count() const { return quick_count() + custom.size(); }
  std::vector<StatAnalysisPtr> part(size_t start, size_t end) const {
    const size_t split = std::clamp(quick_count(), start, end);
    std::vector<StatAnalysisPtr> out = start < split ? whole_analyses(*quick, start, split) : std::vector<StatAnalysisPtr>{};
    for (size_t k = split; k < end; ++k) out.push_back(custom[k - quick_count()]);
    return out;
  }
  // Custom analyses have no q-values: the paragraph counts the quick results.
  std::optional<std::string> preface() const {
    return quick ? false_discovery_summary(false_discovery_counts(*quick)) : std::nullopt;
  }
};

// Why the work has too many results for one page, or nothing when they fit.
std::optional<QString> too_many_for_a_page(size_t count, ReportFormat format) {
  const bool pdf = format == ReportFormat::pdf;
  const uint64_t most = pdf ? kMaxPdfPageResults : kMaxHtmlPageResults;
  if (count <= most) return std::nullopt;
  return QStringLiteral("The report would hold %1 results, and %2 holds at most %3. Export the quick statistics "
                        "to Word documents instead (Export all Qstats, 100 results to a document), or run the quick "
                        "statistics on fewer variables.")
      .arg(count)
      .arg(pdf ? QStringLiteral("a PDF") : QStringLiteral("an HTML page"))
      .arg(most);
}

// The exporter's status texts: "Document saved as {path}" or "Error Saving file: {failure}".
bool is_failure(const QString& status) { return status.startsWith(QStringLiteral("Error")); }

}  // namespace

ResultsReportExport::ResultsReportExport(VarnelGUI& window, QMenu& menu) : QObject(&window), window_(window) {
  for (const ReportFormat format : {ReportFormat::html, ReportFormat::pdf}) {
    QAction* item = menu.addAction(texts_of(format).item, this, [this, format] { export_report(format); });
    (format == ReportFormat::html ? html_ : pdf_) = item;
  }
  Session& session = window.session();
  for (auto changed : {&Session::qstatsChanged, &Session::cstatsChanged, &Session::workReplaced})
    connect(&session, changed, this, &ResultsReportExport::update_enabled);
  update_enabled();
}

void ResultsReportExport::export_report(ReportFormat format) {
  if (writing()) return;
  const FormatTexts texts = texts_of(format);
  const size_t count = window_.session().quick_count() + window_.session().cstats().size();
  if (const auto refusal = too_many_for_a_page(count, format)) {
    window_.message_box(true, QStringLiteral("Error Saving Report"), *refusal);
    return;
  }
  const QString path = window_.choose_save_path(texts.title, texts.filter, texts.suffix);
  if (path.isEmpty()) return;
  if (QFileInfo::exists(path))
    ask_to_replace(path, format);
  else
    write(path, format);
}

void ResultsReportExport::ask_to_replace(const QString& path, ReportFormat format) {
  auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("Replace File"),
                              QStringLiteral("\"%1\" already exists. Replace it?").arg(QFileInfo(path).fileName()),
                              QMessageBox::Yes | QMessageBox::Cancel, &window_);
  box->button(QMessageBox::Yes)->setText(QStringLiteral("Replace"));
  box->setDefaultButton(QMessageBox::Cancel);  // Enter keeps the file
  box->setAttribute(Qt::WA_DeleteOnClose);
  connect(box, &QMessageBox::finished, this, [this, path, format](int answer) {
    if (answer == QMessageBox::Yes) write(path, format);
  });
  box->open();
}

void ResultsReportExport::write(const QString& path, ReportFormat format) {
  // Stays so only if the exporter could not even say what failed.
  auto status = std::make_shared<std::string>("Error Saving file: the report could not be written");
  Job job;
  // The quick analyses are built from the session's variables: they stay as they are meanwhile.
  auto hold = std::make_shared<ReadingHold>(&window_.session());
  job.work = [status, format, hold, results = ReportResults(window_.session()), file = path.toStdString()](
                 const WorkerControl& control) {
    const FileExporter exporter;
    const auto post = [&control](int token) { control.post(token); };
    // Qt prints the PDF from the whole page, so it takes every analysis at once.
    const AnalysisPart part = [&results](size_t start, size_t end) { return results.part(start, end); };
    *status = format == ReportFormat::html
                  ? exporter.export_statistics_to_html(results.count(), part, results.preface(), post, file)
                  : exporter.export_statistics_to_pdf(part(0, results.count()), post, file);
  };
  job.done = [this, status] { finish(QString::fromStdString(*status)); };
  job_ = window_.session().jobs().start(std::move(job));
  update_enabled();
}

void ResultsReportExport::finish(const QString& status) {
  job_ = 0;
  update_enabled();
  const bool failed = is_failure(status);
  window_.message_box(failed, failed ? QStringLiteral("Error Saving Report") : QStringLiteral("Report Saved"), status);
}

void ResultsReportExport::update_enabled() {
  const Session& session = window_.session();
  const bool can = !writing() && (session.quick_count() > 0 || !session.cstats().empty());
  html_->setEnabled(can);
  pdf_->setEnabled(can);
}

}  // namespace morvane
