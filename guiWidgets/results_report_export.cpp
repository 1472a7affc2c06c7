#include "guiWidgets/results_report_export.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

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

std::vector<StatAnalysisPtr> results_of(const Session& session) {
  std::vector<StatAnalysisPtr> results = session.quick_analyses();
  results.insert(results.end(), session.cstats().begin(), session.cstats().end());
  return results;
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
  job.work = [status, format, results = results_of(window_.session()), file = path.toStdString()](
                 const WorkerControl& control) {
    const FileExporter exporter;
    const auto post = [&control](int token) { control.post(token); };
    *status = format == ReportFormat::html ? exporter.export_statistics_to_html(results, post, file)
                                           : exporter.export_statistics_to_pdf(results, post, file);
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
  const bool can = !writing() && !results_of(window_.session()).empty();
  html_->setEnabled(can);
  pdf_->setEnabled(can);
}

}  // namespace morvane
