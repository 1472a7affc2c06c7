#pragma once
// ImportPreviewDialog: before a delimited text is loaded, its first rows as they will load,
// with the delimiter, decimal mark, thousands separator, encoding, date order and header row
// the loader found, each changeable; the rows follow every change at once. "Load" loads with the choices.

#include <QDialog>
#include <optional>
#include <string>

#include "data/load_options.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace morvane {

struct TextPreview;

class ImportPreviewDialog : public QDialog {
  Q_OBJECT

 public:
  ImportPreviewDialog(const std::string& path, QWidget* parent = nullptr);

  // The choices as shown, each fixed (nothing left for the loader to find).
  LoadOptions options() const;

  QComboBox* delimiter_box() const { return delimiter_; }
  QComboBox* decimal_box() const { return decimal_; }
  QComboBox* thousands_box() const { return thousands_; }
  QComboBox* encoding_box() const { return encoding_; }
  QComboBox* date_order_box() const { return date_order_; }
  QSpinBox* header_row_box() const { return header_row_; }
  QTableWidget* rows() const { return rows_; }
  QLabel* problem_label() const { return problem_; }
  QPushButton* load_button() const { return load_; }

 private:
  QComboBox* add_choice(const QString& label, QFormLayout* form);
  void show_found(const TextPreview& preview);
  void show_rows(const TextPreview& preview);
  // Reads the rows again with the choices shown.
  void refresh();

  std::string path_;
  QComboBox* delimiter_;
  QComboBox* decimal_;
  QComboBox* thousands_;
  QComboBox* encoding_;
  QComboBox* date_order_;
  QSpinBox* header_row_;
  QTableWidget* rows_;
  QLabel* problem_;
  QPushButton* load_;
  bool showing_ = false;  // while the boxes are set from what was found, their changes do nothing
};

// What the user chooses before `path` loads: the preview of a delimited text, the sheet of a
// workbook that has several, nothing for other files. Nothing when the user cancels.
std::optional<LoadOptions> ask_load_options(QWidget* parent, const std::string& path);

}  // namespace morvane
