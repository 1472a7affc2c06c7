// The question asked before a very large quick statistics battery: its count and time, the
// checklist's search, type filter and live pair count, and what each answer runs.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "../qt_test_app.h"
#include "guiWidgets/battery_dialog.h"

using namespace morvane;
using morvane::testing::qt_app;

namespace {

// 600 usable variables (200 of each type) and one label: 179,700 pairs.
std::vector<StatvarPtr> wide_variables() {
  std::vector<StatvarPtr> out;
  const std::string types[] = {kContinuous, kCategorical, kBinary};
  for (int i = 0; i < 600; ++i) {
    out.push_back(std::make_shared<Statvar>(Value("item_" + std::to_string(i)), Column::from_doubles({1, 2})));
    out.back()->type = types[i % 3];
  }
  out.push_back(std::make_shared<Statvar>(Value(std::string("respondent")), Column::from_doubles({1, 2})));
  out.back()->type = kLabel;
  return out;
}

void tick(QListWidget* list, int row) { list->item(row)->setCheckState(Qt::Checked); }

}  // namespace

TEST(QuickBatteryDialog, SaysHowManyTestsAndHowLongAndRunsAllOnRequest) {
  qt_app();
  const auto variables = wide_variables();
  // 179,700 pairs at 5 ms on 4 threads: 224.6 s.
  QuickBatteryDialog dialog(nullptr, variables, 0.005, 4);
  EXPECT_EQ(dialog.summary()->text(),
            "Quick Statistics will run 179,700 tests, one for every pair of the 600 usable variables. This takes "
            "about 4 minutes.\nYou can choose the variables to pair first.");
  EXPECT_FALSE(dialog.chooser()->isVisibleTo(&dialog));
  dialog.run_all_button()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  const auto chosen = dialog.chosen();
  ASSERT_EQ(chosen.size(), 600u);  // the label is never paired
  EXPECT_EQ(chosen.front(), variables.front());
}

TEST(QuickBatteryDialog, TheChecklistSearchesFiltersByTypeAndCountsThePairsAsTheyAreTicked) {
  qt_app();
  const auto variables = wide_variables();
  QuickBatteryDialog dialog(nullptr, variables, 0.005, 4);
  dialog.show();
  QTest::mouseClick(dialog.choose_button(), Qt::LeftButton);
  ASSERT_TRUE(dialog.chooser()->isVisible());
  QListWidget* list = dialog.checklist();
  ASSERT_EQ(list->count(), 600);
  EXPECT_FALSE(dialog.run_chosen_button()->isEnabled()) << "nothing ticked, nothing to run";

  tick(list, 0);
  EXPECT_EQ(dialog.chosen_pairs(), 0u);
  tick(list, 5);
  tick(list, 9);
  EXPECT_EQ(dialog.count_label()->text(), "3 of 600 variables ticked: 3 tests, less than a minute.");
  EXPECT_TRUE(dialog.run_chosen_button()->isEnabled());
  list->item(5)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(dialog.chosen_pairs(), 1u);

  // "item_1" matches item_1, item_10..19 and item_100..199; 36 of them are binary.
  QTest::keyClicks(dialog.search_field(), "ITEM_1");
  dialog.type_filter()->setCurrentIndex(3);
  int shown = 0;
  for (int row = 0; row < list->count(); ++row) shown += !list->item(row)->isHidden();
  EXPECT_EQ(shown, 36);
  QPushButton* tick_shown = nullptr;
  for (auto* button : dialog.findChildren<QPushButton*>())
    if (button->accessibleName() == "Tick Shown") tick_shown = button;
  ASSERT_TRUE(tick_shown);
  QTest::mouseClick(tick_shown, Qt::LeftButton);
  // The two ticked before stay ticked though hidden: 38 variables, 703 pairs at 5 ms on 4 threads.
  EXPECT_EQ(dialog.count_label()->text(), "38 of 600 variables ticked: 703 tests, less than a minute.");

  QTest::mouseClick(dialog.run_chosen_button(), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  const auto chosen = dialog.chosen();
  ASSERT_EQ(chosen.size(), 38u);
  EXPECT_EQ(chosen[0], variables[0]);
  EXPECT_EQ(chosen[1], variables[9]);
  EXPECT_EQ(chosen[2], variables[11]);
  for (size_t k = 2; k < chosen.size(); ++k) EXPECT_EQ(chosen[k]->type, kBinary);
}

TEST(QuickBatteryDialog, CancelRunsNothing) {
  qt_app();
  QuickBatteryDialog dialog(nullptr, wide_variables(), 0.005, 4);
  dialog.show();
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}
