// The main window and the work it holds: the Edit menu, the title's modified mark, the
// unsaved-changes question, recovery after a crash, and quick pairs that follow the data.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "../qt_test_app.h"
#include "analysis/workers.h"
#include "data/classify.h"
#include "guiWidgets/gui.h"
#include "guiWidgets/qstats_view.h"
#include "guiWidgets/result_card.h"
#include "session/recovery.h"
#include "session/state_copy.h"

using namespace morvane;
namespace fs = std::filesystem;
using Choice = VarnelGUI::UnsavedChoice;

namespace {

// Drives a real main window on a small table in a temporary folder and checks how edits made in
// its session reach the undo actions, the modified mark, the save question, the recovery file and
// the quick pairs. A test makes a Folder first and then an Opened on a file in it, so the window
// is destroyed before its files. Opened waits for the first computation; after a later change that
// starts background work, the test calls idle() again before it reads results. The window's
// question goes through a callback that notes the text and returns `answer`, so `answer` has to be
// set before the action that asks.
struct Folder {
  // The process id separates test processes running at the same time, the test name the tests
  // within one process. current_test_info() is null outside a running test, so a Folder can only
  // be made inside one.
  fs::path path = fs::temp_directory_path() / ("morvane_unsaved_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  Folder() { fs::create_directories(path); }
  ~Folder() {
    // With an error code remove_all reports failure without throwing; an exception leaving the
    // destructor would end the whole test program.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  // Three continuous columns and a grouping column of 30 rows.
  std::string table(const std::string& name) const {
    std::ofstream out(path / name);
    out << "dose,weight,height,group\n";
    // The values depend on r alone, so each run sees the same table. Row r = 2 is 11.5,71,156.2,c:
    // dose is 10 + 14 % 13 + 0.5. The groups a, b and c get ten rows each.
    for (int r = 0; r < 30; ++r)
      out << 10 + (r * 7) % 13 + 0.25 * r << ',' << 60 + (r * 5) % 11 + 0.5 * r << ',' << 150 + (r * 3) % 17 + 0.1 * r
          << ',' << "abc"[r % 3] << '\n';
    // The stream's destructor closes the file on return, so the rows are written out before the
    // caller opens the path.
    return (path / name).string();
  }
};

// A window on the table with its descriptives done; questions answered by `answer`.
struct Opened {
  std::unique_ptr<VarnelGUI> window;
  QStringList questions;
  // Cancel is the default, so a question the test did not prepare for leaves the work in place.
  Choice answer = Choice::cancel;

  // The application object has to exist before the first widget is constructed, hence qt_app() at
  // the start.
  explicit Opened(const std::string& file) {
    morvane::testing::qt_app();
    window = std::make_unique<VarnelGUI>(nullptr, "1.4", file);
    // The callback holds `this`, so an Opened must stay at its address while its window lives.
    window->set_unsaved_asker([this](const QString& question) {
      questions << question;
      return answer;
    });
    // EXPECT and not ASSERT: a fatal assertion returns from its function with a value expression,
    // which a constructor does not allow.
    EXPECT_TRUE(idle());
  }
  bool idle() {
    // qWaitFor runs the event loop while it polls, so results that workers post to this thread can
    // arrive. After 60 seconds it gives up and returns false, which is why callers check the
    // result.
    return QTest::qWaitFor([&] { return !window->generating() && !window->recomputing(); }, 60000);
  }
  StatvarPtr variable(const std::string& name) const {
    for (const auto& v : window->variables())
      if (v->name == name) return v;
    return nullptr;
  }
  size_t quick_pairs_of(const StatvarPtr& v) const {
    size_t n = 0;
    for (const auto& a : window->quick_analyses()) {
      const auto vars = analysis_variables(*a);
      // The comparison adds 0 or 1, so an analysis counts once wherever the variable stands in it.
      n += std::find(vars.begin(), vars.end(), v) != vars.end();
    }
    return n;
  }
};

}  // namespace

TEST(UnsavedWork, EditMenuNamesTheCommandAndTheKeysUndoAndRedoIt) {
  Folder folder;
  Opened o(folder.table("trial.csv"));
  VarnelGUI& w = *o.window;
  // windowTitle() returns the raw text with its [*] placeholder; Qt draws an asterisk there only
  // while the window is marked modified.
  EXPECT_EQ(w.windowTitle(), QStringLiteral("trial.csv[*] - Morvane Version 1.4"));
  EXPECT_FALSE(w.isWindowModified());
  EXPECT_FALSE(w.undo_action()->isEnabled());
  // Undo and Redo, then a separator and Paste Table.
  ASSERT_EQ(w.edit_menu()->actions().size(), 4);
  EXPECT_EQ(w.edit_menu()->actions()[0], w.undo_action());
  EXPECT_EQ(w.edit_menu()->actions()[3]->text(), QStringLiteral("Paste Table"));
  // A key listed twice would make the shortcut ambiguous: it would do nothing.
  const auto redo_keys = w.redo_action()->shortcuts();
  EXPECT_EQ(QSet<QKeySequence>(redo_keys.begin(), redo_keys.end()).size(), redo_keys.size());
  EXPECT_TRUE(redo_keys.contains(QKeySequence(QStringLiteral("Ctrl+Shift+Z"))));

  const StatvarPtr dose = o.variable("dose");
  ASSERT_EQ(dose->type, kContinuous);
  w.session().change_type(dose, kLabel);
  EXPECT_EQ(w.undo_action()->text(), QStringLiteral("Undo Change to Label (dose)"));
  EXPECT_TRUE(w.isWindowModified());

  // Qt delivers a window's shortcuts only while that window is active.
  w.activateWindow();
  QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(dose->type, kContinuous);
  EXPECT_FALSE(w.isWindowModified());
  EXPECT_EQ(w.redo_action()->text(), QStringLiteral("Redo Change to Label (dose)"));
  QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(dose->type, kLabel);
  EXPECT_TRUE(w.isWindowModified());
}

TEST(UnsavedWork, ClosingOrOpeningAsksAndCancelKeepsTheWork) {
  Folder folder;
  const std::string other = folder.table("other.csv");
  Opened o(folder.table("trial.csv"));
  VarnelGUI& w = *o.window;
  // close() returns whether the window accepted the close. The window object is still owned by
  // `o`, so show() can bring it back for the rest of the test.
  EXPECT_TRUE(w.close());  // nothing changed: no question
  EXPECT_TRUE(o.questions.isEmpty());
  w.show();

  w.session().change_type(o.variable("dose"), kLabel);
  o.answer = Choice::cancel;
  EXPECT_FALSE(w.close());
  EXPECT_EQ(o.questions.back(), QStringLiteral("Save the changes to trial.csv before closing?"));
  // open_path() returns true even though the question was cancelled, so the path and the type
  // below are what show that nothing was opened.
  ASSERT_TRUE(w.open_path(other));
  EXPECT_EQ(o.questions.back(), QStringLiteral("Save the changes to trial.csv before opening another file?"));
  EXPECT_EQ(w.file_path(), (folder.path / "trial.csv").string());
  EXPECT_EQ(o.variable("dose")->type, kLabel);
  EXPECT_TRUE(w.session().undo_stack().canUndo());

  // Save: asks where, saves, then opens the other file.
  const fs::path project = folder.path / "trial.tavrel";
  // The chooser supplies the target path in code, so saving does not wait for a file dialog.
  w.set_path_chooser([&](const QString&, const QString&) { return QString::fromStdString(project.string()); });
  o.answer = Choice::save;
  ASSERT_TRUE(w.open_path(other));
  ASSERT_TRUE(o.idle());
  EXPECT_TRUE(fs::exists(project));
  EXPECT_EQ(w.file_path(), other);
  EXPECT_FALSE(w.isWindowModified());
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t->inherits("QMessageBox")) t->close();

  // Discard: closes without saving.
  w.session().change_type(o.variable("weight"), kLabel);
  o.answer = Choice::discard;
  EXPECT_TRUE(w.close());
}

TEST(UnsavedWork, RecoveryOffersTheWorkOfACrashAsUnsaved) {
  Folder folder;
  Opened crashed(folder.table("trial.csv"));
  crashed.window->session().change_type(crashed.variable("dose"), kLabel);
  // The path has to be read before reset(), which destroys the window that knows it.
  const fs::path file = crashed.window->autosave().file();
  write_recovery(detached_copy(crashed.window->session().state()), file);
  crashed.window.reset();  // as a killed process: no normal close

  morvane::testing::qt_app();
  VarnelGUI declined(nullptr, "1.4");
  QStringList asked;
  // The comma operator notes the question and then yields false, the answer that declines.
  declined.set_recovery_asker([&](const QString& q) { return asked << q, false; });
  ASSERT_TRUE(fs::exists(file));
  {
    VarnelGUI w(nullptr, "1.4");
    w.set_unsaved_asker([](const QString&) { return Choice::discard; });
    w.set_recovery_asker([&](const QString& q) { return asked << q, true; });
    ASSERT_TRUE(w.offer_recovery());
    EXPECT_TRUE(asked.back().startsWith(QStringLiteral("Recover the work from ")));
    EXPECT_TRUE(asked.back().endsWith('?'));
    ASSERT_EQ(w.variables().size(), 4u);
    EXPECT_EQ(w.variables()[0]->type, kLabel);
    EXPECT_TRUE(w.isWindowModified());
    EXPECT_TRUE(w.close());  // a normal close removes the recovery file
  }
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(declined.offer_recovery());  // nothing left to offer
}

TEST(UnsavedWork, ATypeChangeRecomputesOnlyItsQuickPairsAndUndoBringsThemBack) {
  Folder folder;
  Opened o(folder.table("trial.csv"));
  VarnelGUI& w = *o.window;
  w.switch_to_qstats();
  // A fast machine may have finished the generation already, so the refusal is checked only if it
  // is still running.
  if (w.generating()) {  // the generation reads the variables: no change meanwhile
    EXPECT_TRUE(w.session().reading());
    EXPECT_THROW(w.session().change_type(o.variable("dose"), kLabel), std::runtime_error);
  }
  ASSERT_TRUE(o.idle());
  EXPECT_FALSE(w.session().reading());
  const auto before = w.quick_analyses();
  const StatvarPtr dose = o.variable("dose"), weight = o.variable("weight");
  ASSERT_EQ(o.quick_pairs_of(dose), 3u);

  w.session().change_type(dose, kCategorical);
  ASSERT_TRUE(o.idle());
  // Computed again for the categorical dose: what a whole new run gives for its pairs.
  const auto fresh = quick_statistics(detached_copy(w.session().state()).variables, 600).analyses;
  std::vector<std::string> expected, got;
  for (const auto& a : fresh)
    if (analysis_variables(*a)[0]->name == "dose") expected.push_back(a->result_text);
  for (const auto& a : w.quick_analyses())
    if (analysis_variables(*a)[0] == dose) got.push_back(a->result_text);
  // Two empty lists would compare equal and prove nothing.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(got, expected);
  for (const auto& a : w.quick_analyses()) {
    const auto vars = analysis_variables(*a);
    const bool has_dose = std::find(vars.begin(), vars.end(), dose) != vars.end();
    // The other pairs are the same objects as before.
    if (!has_dose) EXPECT_NE(std::find(before.begin(), before.end(), a), before.end());
    else EXPECT_EQ(std::find(before.begin(), before.end(), a), before.end());
  }
  EXPECT_EQ(w.shown_qstats(), w.quick_analyses());

  w.session().change_type(weight, kLabel);  // a label takes part in no pair
  ASSERT_TRUE(o.idle());
  EXPECT_EQ(o.quick_pairs_of(weight), 0u);

  // The undos run backwards: weight leaves label first, then dose leaves categorical. The
  // comparison with `before` is by pointer, so the earlier analyses themselves must return, in
  // their old order.
  w.session().undo_stack().undo();
  w.session().undo_stack().undo();
  ASSERT_TRUE(o.idle());
  EXPECT_EQ(w.quick_analyses(), before);
  EXPECT_EQ(w.shown_qstats(), before);
}

TEST(UnsavedWork, RemoveStatisticInQuickStatisticsIsUndoneInPlace) {
  Folder folder;
  Opened o(folder.table("trial.csv"));
  VarnelGUI& w = *o.window;
  w.switch_to_qstats();
  ASSERT_TRUE(o.idle());
  const auto before = w.quick_analyses();
  ASSERT_GE(before.size(), 2u);
  auto* view = qobject_cast<QstatsContentFrameWidget*>(w.view(NavOption::qstat));
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->card()->stat());
  // The pointer is kept before the click, since the card may show another analysis afterwards.
  const StatAnalysisPtr shown = view->card()->stat();
  view->card()->remove_button()->click();
  EXPECT_EQ(w.quick_analyses().size(), before.size() - 1);
  {
    const auto all = w.quick_analyses();
    EXPECT_EQ(std::find(all.begin(), all.end(), shown), all.end());
  }
  EXPECT_TRUE(w.isWindowModified());
  EXPECT_TRUE(w.undo_action()->text().startsWith(QStringLiteral("Undo Remove Statistic")));

  w.undo_action()->trigger();
  EXPECT_EQ(w.quick_analyses(), before);
  EXPECT_EQ(w.shown_qstats(), before);
  EXPECT_EQ(view->results()->size(), before.size());
  EXPECT_FALSE(w.isWindowModified());
}
