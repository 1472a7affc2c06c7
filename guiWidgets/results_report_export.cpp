#include "guiWidgets/results_report_export.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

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

// The quick results (a copy of their numbers) and the custom analyses a report shows; the
// quick analyses are built on the worker that writes it.
struct ReportResults {
  std::shared_ptr<const QuickResults> quick;
  std::vector<StatAnalysisPtr> custom;

  explicit ReportResults(const Session& session) : custom(session.cstats()) {
    if (!session.quick()) return;
    std::vector<uint32_t> every(session.quick_count());
    for (uint32_t k = 0; k < every.size(); ++k) every[k] = k;
    quick = std::make_shared<const QuickResults>(session.quick()->subset(every));
  }
  std::vector<StatAnalysisPtr> whole() const {
    std::vector<StatAnalysisPtr> all = quick ? whole_analyses(*quick) : std::vector<StatAnalysisPtr>{};
    all.insert(all.end(), custom.begin(), custom.end());
    return all;
  }
};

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
    const auto whole = results.whole();
    *status = format == ReportFormat::html ? exporter.export_statistics_to_html(whole, post, file)
                                           : exporter.export_statistics_to_pdf(whole, post, file);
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
