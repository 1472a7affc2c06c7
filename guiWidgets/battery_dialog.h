#pragma once
// QuickBatteryDialog: asked before quick statistics of more than 100,000 pairs start. It says
// how many tests will run and about how long they take, and offers to choose the variables
// first: a checklist of the usable variables with a search field and a type filter, and the
// number of pairs (and their time) following each tick. Accepted, it names the variables
// to pair; rejected, nothing runs.

#include <QDialog>
#include <cstdint>
#include <vector>

#include "analysis/statvar.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QWidget;

namespace morvane {

class QuickBatteryDialog : public QDialog {
  Q_OBJECT

 public:
  // `seconds_per_pair` is what one thread takes per pair, run on `threads` threads.
  QuickBatteryDialog(QWidget* parent, const std::vector<StatvarPtr>& variables, double seconds_per_pair,
                     unsigned threads);

  // The variables to pair, in list order: every usable one after "Run All Tests", the ticked
  // ones after "Run on Chosen Variables".
  std::vector<StatvarPtr> chosen() const;

  uint64_t chosen_pairs() const;
  QLabel* summary() const { return summary_; }
  QLabel* count_label() const { return count_; }
  QLineEdit* search_field() const { return search_; }
  QComboBox* type_filter() const { return type_; }
  QListWidget* checklist() const { return list_; }
  QWidget* chooser() const { return chooser_; }
  QPushButton* choose_button() const { return choose_; }
  QPushButton* run_all_button() const { return run_all_; }
  QPushButton* run_chosen_button() const { return run_chosen_; }

 private:
  QWidget* build_chooser();
  void show_chooser();
  void filter_list();
  void tick_shown(bool ticked);
  void count_changed(QListWidgetItem* item);
  void update_count();

  std::vector<StatvarPtr> usable_;
  double seconds_per_pair_;
  unsigned threads_;
  bool all_ = true;
  uint64_t ticked_ = 0;

  QLabel* summary_ = nullptr;
  QWidget* chooser_ = nullptr;
  QLineEdit* search_ = nullptr;
  QComboBox* type_ = nullptr;
  QListWidget* list_ = nullptr;
  QLabel* count_ = nullptr;
  QPushButton* choose_ = nullptr;
  QPushButton* run_all_ = nullptr;
  QPushButton* run_chosen_ = nullptr;
};

}  // namespace morvane
