#pragma once
// The settings window behind "⚙️": the category limits of the classifier, the base font sizes
// and the update check. "Save" applies them at once and keeps them in "config.json".

#include <QDialog>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace morvane {

class SettingsWindow : public QDialog {
  Q_OBJECT

 public:
  SettingsWindow(QWidget* parent, std::string config_path);

  QSpinBox* min_categ_box() const { return min_categ_; }
  QSpinBox* max_categ_box() const { return max_categ_; }
  QSpinBox* large_text_box() const { return large_text_; }
  QSpinBox* small_text_box() const { return small_text_; }
  QCheckBox* update_check_box() const { return update_check_; }
  QComboBox* paper_box() const { return paper_; }
  QPushButton* save_button() const { return save_; }
  QLabel* problem_label() const { return problem_; }

  // Applies and stores the values; false (with the reason shown) when they are refused or
  // cannot be written.
  bool save();

 signals:
  void saveAndClose();

 private:
  std::string config_path_;
  QSpinBox* min_categ_ = nullptr;
  QSpinBox* max_categ_ = nullptr;
  QSpinBox* large_text_ = nullptr;
  QSpinBox* small_text_ = nullptr;
  QCheckBox* update_check_ = nullptr;
  QComboBox* paper_ = nullptr;
  QLabel* problem_ = nullptr;
  QPushButton* save_ = nullptr;
};

}  // namespace morvane
