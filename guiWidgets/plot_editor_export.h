#pragma once
// The "Export Plot" section of the plot editor: one "Export" button that asks for a file and
// writes the edited figure there in the format its extension names. The folder and the file
// type last chosen are offered again for the rest of the program's run.

#include <QString>
#include <QWidget>
#include <functional>

#include "plots/figure.h"

class QPushButton;

namespace morvane {

class ExportSection : public QWidget {
  Q_OBJECT

 public:
  // The figure to export is read when the button is pressed.
  ExportSection(QWidget* parent, std::function<const Figure&()> figure);

  // Asks for the target path (empty when cancelled); the save dialog by default. Tests
  // answer it themselves.
  using PathAsker = std::function<QString(QWidget* parent, const QString& folder, const QString& filter)>;
  void set_path_asker(PathAsker asker) { ask_ = std::move(asker); }
  // Runs before and after the dialog (the editor leaves and retakes its place on top), and
  // `before` again ahead of the message that reports the export.
  void set_dialog_hooks(std::function<void()> before, std::function<void()> after);

  QPushButton* button() const { return button_; }
  void export_figure();

  static QString last_folder();
  static QString last_filter();
  static const QStringList& filters();

 private:
  static QString ask_path(QWidget* parent, const QString& folder, const QString& filter);

  std::function<const Figure&()> figure_;
  PathAsker ask_;
  std::function<void()> before_, after_;
  QPushButton* button_ = nullptr;
};

}  // namespace morvane
