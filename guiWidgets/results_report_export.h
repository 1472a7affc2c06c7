#pragma once
// File > "Export Results as HTML…" and "Export Results as PDF…": the work's quick and custom
// results, in that order, written as one report file with the figures inline. The file is
// chosen in a save dialog; one that is there already is replaced only when the user agrees.
// The report is written by a job of the session, so the window stays responsive, and a message
// names the written file or says what went wrong. Both items are greyed while there are no
// results and while a report is being written.

#include <QObject>
#include <QString>

#include "session/job_runner.h"

class QAction;
class QMenu;

namespace morvane {

class VarnelGUI;

enum class ReportFormat { html, pdf };

class ResultsReportExport : public QObject {
  Q_OBJECT

 public:
  // Adds the two items to `menu`; lives as long as the window.
  ResultsReportExport(VarnelGUI& window, QMenu& menu);

  QAction* action(ReportFormat format) const { return format == ReportFormat::html ? html_ : pdf_; }
  bool writing() const { return job_ != 0; }

  // Asks for a file and writes the report to it (what the menu items do).
  void export_report(ReportFormat format);

 private:
  void ask_to_replace(const QString& path, ReportFormat format);
  void write(const QString& path, ReportFormat format);
  void finish(const QString& status);
  void update_enabled();

  VarnelGUI& window_;
  QAction* html_ = nullptr;
  QAction* pdf_ = nullptr;
  JobRunner::Id job_ = 0;
};

}  // namespace morvane
