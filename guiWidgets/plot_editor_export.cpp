/*
 * Turns one button press into a picture file: a path is asked for, the figure is fetched and
 * rendered to it, and a message window tells how it went. export_figure drives the sequence and
 * reaches the dialog through a replaceable asker, so the steps around it stay the same whoever
 * answers. Folder and filter live in file-level variables, shared by all sections of the process
 * rather than held by one widget.
 */
#include "guiWidgets/plot_editor_export.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/log.h"
#include "desktop/style.h"
#include "guiWidgets/custom_error_window.h"
#include "plots/render/render.h"

namespace morvane {

namespace {
QString remembered_folder;
QString remembered_filter;
}  // namespace

const QStringList& ExportSection::filters() {
  static const QStringList list = {QStringLiteral("PDF (*.pdf)"),   QStringLiteral("SVG (*.svg)"),
                                   QStringLiteral("PNG (*.png)"),   QStringLiteral("JPEG (*.jpeg)"),
                                   QStringLiteral("WEBP (*.webp)"), QStringLiteral("All files (*)")};
  return list;
}

QString ExportSection::last_folder() { return remembered_folder; }
// Until a dialog has been accepted there is no remembered filter, and the first entry, PDF, stands
// in.
QString ExportSection::last_filter() { return remembered_filter.isEmpty() ? filters().front() : remembered_filter; }

ExportSection::ExportSection(QWidget* parent, std::function<const Figure&()> figure)
    : QWidget(parent), figure_(std::move(figure)), ask_(&ExportSection::ask_path) {
  KelvorStyle::set_style(this, QStringLiteral("content_frame.TFrame"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  button_ = new QPushButton(QStringLiteral("Export"), this);
  button_->setAccessibleName(QStringLiteral("Export"));
  KelvorStyle::set_style(button_, QStringLiteral("nav_not_selected.TButton"));
  layout->addWidget(button_);
  connect(button_, &QPushButton::clicked, this, &ExportSection::export_figure);
}

void ExportSection::set_dialog_hooks(std::function<void()> before, std::function<void()> after) {
  before_ = std::move(before);
  after_ = std::move(after);
}

QString ExportSection::ask_path(QWidget* parent, const QString& folder, const QString& filter) {
  QFileDialog dialog(parent, QStringLiteral("Export Plot"), folder, filters().join(QStringLiteral(";;")));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("pdf"));
  dialog.selectNameFilter(filter);
  // The chosen type's extension replaces the default one.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& chosen) {
    // For "PNG (*.png)" open is 5 and close is 10, so mid(7, 3) gives png. "All files (*)" has no
    // "*.", which clears the suffix and leaves a typed name as it is.
    const auto open = chosen.indexOf(QStringLiteral("*.")), close = chosen.indexOf(QLatin1Char(')'));
    dialog.setDefaultSuffix(open >= 0 && close > open ? chosen.mid(open + 2, close - open - 2) : QString());
  });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  // Reached on acceptance, so a cancelled dialog leaves the remembered filter alone.
  remembered_filter = dialog.selectedNameFilter();
  return dialog.selectedFiles().front();
}

void ExportSection::export_figure() {
  if (before_) before_();
  const QString path = ask_(window(), remembered_folder, last_filter());
  // Runs before the test for an empty path, so the editor also gets its place back after a cancel.
  if (after_) after_();
  if (path.isEmpty()) return;
  // Stored before rendering: after a failed export the dialog still opens in this folder.
  remembered_folder = QFileInfo(path).absolutePath();
  if (before_) before_();  // the message window comes to the front; the editor stays behind it
  try {
    // Fetched inside the try, so a failure while getting the figure is reported like a rendering
    // failure.
    const Figure figure = figure_();
    render::render_to_file(figure, path.toStdString(), 1.0);
    new CustomMessageWindow(window(), QStringLiteral("Export Plot"), QStringLiteral("Export Success!"),
                            QStringLiteral("INFO"));
  } catch (const std::exception& error) {
    log::error("plot_editor", "Exporting to " + path.toStdString() + ": " + error.what());
    new CustomMessageWindow(window(), QStringLiteral("Export Plot"),
                            QStringLiteral("Export Error: %1").arg(QString::fromUtf8(error.what())));
  }
}

}  // namespace morvane
