/*
 * Builds a modal form from the current user settings and turns its fields back into a settings
 * record when "Save" is clicked. The constructor fills the fields; `save()` reads them, has the
 * record checked, writes it to the given path, and then puts it into effect and restyles the
 * application. A refusal or a write error leaves the running settings as they were and puts the
 * reason in a red line above the buttons.
 */
#include "guiWidgets/settings_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/gui_settings.h"
#include "desktop/style.h"
#include "app/user_settings.h"

namespace morvane {

SettingsWindow::SettingsWindow(QWidget* parent, std::string config_path)
    : QDialog(parent), config_path_(std::move(config_path)) {
  setWindowTitle(QStringLiteral("Settings"));
  setWindowModality(Qt::ApplicationModal);
  // Closing deletes the dialog, so it must be created with `new`, and pointers from its accessors
  // are invalid afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  const UserSettings now = current_user_settings();

  auto* layout = new QVBoxLayout(this);
  auto* hint = new QLabel(QStringLiteral(
      "A number column with fewer different values than its category limit is treated as groups.\n"
      "The limit is 5 % of the rows, kept between the smallest and the largest limit below.\n"
      "Changes apply to files opened afterwards."), this);
  KelvorStyle::set_style(hint, QStringLiteral("simple.TLabel"));
  layout->addWidget(hint);

  auto* form = new QFormLayout;
  // The range goes in before the value: a new spin box accepts 0 to 99, so a larger value set
  // first would be cut to 99. A value outside low..high is moved to the nearer bound.
  auto spin = [&](const QString& label, int low, int high, int value) {
    auto* box = new QSpinBox(this);
    box->setRange(low, high);
    box->setValue(value);
    box->setAccessibleName(label);
    auto* text = new QLabel(label, this);
    text->setBuddy(box);
    form->addRow(text, box);
    return box;
  };
  // Both limits share one range, so the boxes alone let the smallest exceed the largest; `save()`
  // passes the pair to `settings_problem` before storing anything.
  min_categ_ = spin(QStringLiteral("Smallest category limit"), MIN_CATEG_LIMIT, MAX_CATEG_LIMIT, now.min_nr_categ);
  max_categ_ = spin(QStringLiteral("Largest category limit"), MIN_CATEG_LIMIT, MAX_CATEG_LIMIT, now.max_nr_categ);
  // The font sizes start from those in use in `GUISettings`, not from `now`.
  large_text_ = spin(QStringLiteral("Title font size"), MIN_FONT_SIZE, MAX_FONT_SIZE, GUISettings::LARGE_TEXT);
  small_text_ = spin(QStringLiteral("Text font size"), MIN_FONT_SIZE, MAX_FONT_SIZE, GUISettings::SMALL_TEXT);
  paper_ = new QComboBox(this);
  // The enum value travels as item data, so texts and order can change without affecting what
  // `save()` reads back.
  paper_->addItem(QStringLiteral("After the language setting"), static_cast<int>(global_settings::ReportPaper::Automatic));
  paper_->addItem(QStringLiteral("A4"), static_cast<int>(global_settings::ReportPaper::A4));
  paper_->addItem(QStringLiteral("US Letter"), static_cast<int>(global_settings::ReportPaper::Letter));
  paper_->setCurrentIndex(paper_->findData(static_cast<int>(now.report_paper)));
  paper_->setAccessibleName(QStringLiteral("Report paper"));
  auto* paper_label = new QLabel(QStringLiteral("Report paper"), this);
  paper_label->setBuddy(paper_);
  form->addRow(paper_label, paper_);
  layout->addLayout(form);

  update_check_ = new QCheckBox(QStringLiteral("Check for a new version when the program starts"), this);
  update_check_->setAccessibleName(update_check_->text());
  update_check_->setAccessibleDescription(QStringLiteral("Asks the Morvane update server; off unless you turn it on"));
  update_check_->setChecked(now.check_for_updates);
  layout->addWidget(update_check_);

  problem_ = new QLabel(this);
  problem_->setStyleSheet(QStringLiteral("color: #b00020;"));
  problem_->setWordWrap(true);
  problem_->hide();
  layout->addWidget(problem_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  save_ = new QPushButton(QStringLiteral("Save"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  for (auto* b : {save_, cancel}) {
    KelvorStyle::set_style(b, QStringLiteral("nav_not_selected.TButton"));
    b->setAccessibleName(b->text());
    buttons->addWidget(b);
  }
  save_->setDefault(true);
  layout->addLayout(buttons);
  // The signal goes out only after a successful save; this handler does not close the window
  // itself.
  connect(save_, &QPushButton::clicked, this, [this] {
    if (save()) emit saveAndClose();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::close);
  adjustSize();
}

// The order is check, write, apply: settings that could not be written do not take effect in the
// running program.
bool SettingsWindow::save() {
  UserSettings s;
  s.min_nr_categ = min_categ_->value();
  s.max_nr_categ = max_categ_->value();
  s.large_text = large_text_->value();
  s.small_text = small_text_->value();
  s.check_for_updates = update_check_->isChecked();
  s.report_paper = static_cast<global_settings::ReportPaper>(paper_->currentData().toInt());
  // Returns false so that a failing step can show its reason and leave `save()` in one statement.
  auto refuse = [this](const std::string& why) {
    problem_->setText(QString::fromStdString(why));
    problem_->setAccessibleName(problem_->text());
    problem_->show();
    return false;
  };
  if (auto problem = settings_problem(s)) return refuse(*problem);
  try {
    store_user_settings(config_path_, s);
  } catch (const std::exception& e) {
    return refuse(e.what());
  }
  // Must come before the style is built, which takes its sizes from the settings applied here.
  apply_user_settings(s);
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
    KelvorStyle style(AppSettings::setting(), app);  // the sheet with the new sizes
  return true;
}

}  // namespace morvane
