// File > Export Results as HTML… / PDF…: greyed without results, written by a job, never over a
// file without asking, and told in a message naming the file.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "../qt_test_app.h"
#include "export/exporter.h"
#include "guiWidgets/desktop_habits.h"
#include "guiWidgets/gui.h"
#include "qstats_test_data.h"

using namespace morvane;
namespace fs = std::filesystem;

namespace {

// Gives each test a directory of its own: the process id keeps parallel runs apart and the test's
// name keeps tests within one process apart. The destructor removes it with everything the test
// wrote.
struct Folder {
  // current_test_info() is null outside a running test, so a Folder has to be created inside a
  // test body, not as a global.
  fs::path path = fs::temp_directory_path() / ("morvane_report_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  Folder() { fs::create_directories(path); }
  ~Folder() {
    // With an error_code, remove_all reports a failed removal instead of throwing out of the
    // destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string file(const std::string& name) const { return (path / name).string(); }
};

// Binary mode keeps the bytes as written. A file that cannot be opened yields an empty string, so
// a missing report fails the checks on its contents rather than crashing them.
std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// The main window on a table of two measures and a group, with its desktop habits and a path
// chooser that answers `chosen`.
struct Window {
  // Declared first because the settings' path is built from it. Members are destroyed in reverse
  // order, so the directory goes last, after the window and the settings.
  Folder folder;
  QSettings settings{QString::fromStdString(folder.file("desktop.ini")), QSettings::IniFormat};
  std::unique_ptr<VarnelGUI> window;
  // Read by the chooser at each call, so a test sets it just before triggering an export. Empty
  // stands for a cancelled dialog.
  QString chosen;

  Window() {
    morvane::testing::qt_app();
    std::ofstream table(folder.file("trial.csv"));
    table << "dose,weight,group\n";
    // The values are fixed by r alone, so every run sees the same table: row 0 is 10,60,a, row 1
    // is 17.25,65,b and row 2 is 11.5,70,c.
    for (int r = 0; r < 30; ++r) table << 10 + (r * 7) % 13 + 0.25 * r << ',' << 60 + (r * 5) % 11 << ',' << "abc"[r % 3] << '\n';
    // Flushes the rows to disk before the window is given the path.
    table.close();
    window = std::make_unique<VarnelGUI>(nullptr, "1.4", folder.file("trial.csv"));
    adopt_desktop_habits(*window, settings);
    window->set_path_chooser([this](const QString&, const QString&) { return chosen; });
    EXPECT_TRUE(idle());
  }
  // Waiting this way keeps the event loop running, which results queued to this thread need.
  // Returns false if the window is still generating after a minute.
  bool idle() { return QTest::qWaitFor([&] { return !window->generating(); }, 60000); }

  // Matches the full text, including the & and the ellipsis character, so a renamed item gives
  // nullptr.
  QAction* item(const QString& text) const {
    for (QAction* menu : window->menuBar()->actions())
      if (menu->text() == QStringLiteral("&File"))
        for (QAction* a : menu->menu()->actions())
          if (a->text() == text) return a;
    return nullptr;
  }
  QAction* html() const { return item(QStringLiteral("Export Results as &HTML…")); }
  QAction* pdf() const { return item(QStringLiteral("Export Results as &PDF…")); }

  // The open message box titled `title` (waiting for it), or nullptr.
  QMessageBox* box(const QString& title) {
    QMessageBox* found = nullptr;
    QTest::qWaitFor(
        [&] {
          // Hidden boxes are skipped, so one that was dismissed but is still a child of the window
          // is not taken for a new one.
          for (QMessageBox* b : window->findChildren<QMessageBox*>())
            if (b->isVisible() && b->windowTitle() == title) found = b;
          return found != nullptr;
        },
        60000);
    return found;
  }
  // The text of the message titled `title`, which it closes.
  QString message(const QString& title) {
    QMessageBox* b = box(title);
    // Returned as text so that the failing comparison shows which title never appeared.
    if (!b) return QStringLiteral("(no message titled %1)").arg(title);
    // Copied before accept(), since the box need not outlive its closing.
    const QString text = b->text();
    b->accept();
    return text;
  }
};

}  // namespace

TEST(ResultsReportExport, ItemsAreGreyedUntilThereAreResultsAndWhileAReportIsWritten) {
  Window w;
  ASSERT_TRUE(w.html() && w.pdf());
  EXPECT_FALSE(w.html()->isEnabled());
  EXPECT_FALSE(w.pdf()->isEnabled());
  w.window->switch_to_qstats();
  ASSERT_TRUE(w.idle());
  ASSERT_FALSE(w.window->quick_analyses().empty());
  EXPECT_TRUE(w.html()->isEnabled());
  EXPECT_TRUE(w.pdf()->isEnabled());

  w.chosen = QString::fromStdString(w.folder.file("results"));  // no suffix: the format's is added
  w.html()->trigger();
  EXPECT_FALSE(w.html()->isEnabled());  // the job's end is queued on this thread: it is still writing
  EXPECT_FALSE(w.pdf()->isEnabled());
  EXPECT_EQ(w.message(QStringLiteral("Report Saved")),
            QStringLiteral("Document saved as %1.html").arg(w.chosen));
  // Nothing is waited for here: the items have to be enabled again by the time the message is up.
  EXPECT_TRUE(w.html()->isEnabled());
  const std::string page = contents(w.folder.file("results.html"));
  EXPECT_NE(page.find("<html"), std::string::npos);
  EXPECT_NE(page.find("weight"), std::string::npos);  // the results' variables are in it
  EXPECT_NE(page.find("data:image/png;base64,"), std::string::npos);  // and their figures, inline

  // A path that already has the suffix is kept as it is, so the message names it unchanged.
  w.chosen = QString::fromStdString(w.folder.file("results.pdf"));
  w.pdf()->trigger();
  EXPECT_EQ(w.message(QStringLiteral("Report Saved")), QStringLiteral("Document saved as %1").arg(w.chosen));
  EXPECT_EQ(contents(w.folder.file("results.pdf")).substr(0, 5), "%PDF-");
}

TEST(ResultsReportExport, AFileThatIsThereIsReplacedOnlyWhenTheUserAgrees) {
  Window w;
  w.window->switch_to_qstats();
  ASSERT_TRUE(w.idle());
  const std::string path = w.folder.file("kept.html");
  // The temporary stream closes at the end of this statement, so the notes are on disk before the
  // export looks for the file.
  std::ofstream(path) << "my notes";
  w.chosen = QString::fromStdString(path);

  w.html()->trigger();
  QMessageBox* question = w.box(QStringLiteral("Replace File"));
  ASSERT_TRUE(question);
  EXPECT_EQ(question->text(), QStringLiteral("\"kept.html\" already exists. Replace it?"));
  EXPECT_EQ(question->defaultButton(), question->button(QMessageBox::Cancel));
  QTest::keyClick(question, Qt::Key_Escape);
  // Leaves time for a wrongly started job to overwrite the file before its contents are checked.
  QTest::qWait(50);
  EXPECT_EQ(contents(path), "my notes");
  EXPECT_TRUE(w.html()->isEnabled());  // nothing was started

  w.html()->trigger();
  question = w.box(QStringLiteral("Replace File"));
  ASSERT_TRUE(question);
  QTest::mouseClick(question->button(QMessageBox::Yes), Qt::LeftButton);
  EXPECT_EQ(w.message(QStringLiteral("Report Saved")), QStringLiteral("Document saved as %1").arg(w.chosen));
  EXPECT_NE(contents(path).find("<html"), std::string::npos);

  w.chosen.clear();  // a cancelled dialog starts nothing
  w.html()->trigger();
  // A started job disables the item within trigger(), as the first test shows, so an enabled item
  // here means none was started.
  EXPECT_TRUE(w.html()->isEnabled());
}

TEST(ResultsReportExport, AFolderThatIsNotThereIsNamedInAnErrorMessage) {
  Window w;
  w.window->switch_to_qstats();
  ASSERT_TRUE(w.idle());
  w.chosen = QString::fromStdString(w.folder.file("missing/report.pdf"));
  w.pdf()->trigger();
  const QString text = w.message(QStringLiteral("Error Saving Report"));
  EXPECT_TRUE(text.startsWith(QStringLiteral("Error Saving file: "))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("missing"))) << text.toStdString();
  // The export must not create the missing parent folder itself.
  EXPECT_FALSE(fs::exists(w.folder.file("missing")));
  EXPECT_TRUE(w.pdf()->isEnabled());
}

TEST(ResultsReportExport, MoreResultsThanAPageHoldsAreRefusedBeforeTheFileIsChosen) {
  Window w;
  std::vector<StatAnalysisPtr> many;
  // The <= makes one result more than the limit: k runs from 0 to 250, giving 251.
  for (uint64_t k = 0; k <= kMaxPdfPageResults; ++k)
    many.push_back(morvane::testing::record(TEST_TTEST, "score", "continuous", "group", "binary", k % 2));
  w.window->session().set_qstats(many, true);
  ASSERT_TRUE(w.pdf()->isEnabled());
  bool asked = false;
  w.window->set_path_chooser([&](const QString&, const QString&) {
    asked = true;
    // A usable path, so that an export which did get this far could write the file and be caught
    // by the check below.
    return QString::fromStdString(w.folder.file("many.pdf"));
  });
  w.pdf()->trigger();
  // The counts are spelled out, so changing kMaxPdfPageResults means changing this text too.
  EXPECT_EQ(w.message(QStringLiteral("Error Saving Report")),
            QStringLiteral("The report would hold 251 results, and a PDF holds at most 250. Export the quick "
                           "statistics to Word documents instead (Export all Qstats, 100 results to a document), or "
                           "run the quick statistics on fewer variables."));
  EXPECT_FALSE(asked);
  EXPECT_FALSE(fs::exists(w.folder.file("many.pdf")));
  EXPECT_TRUE(w.pdf()->isEnabled());
}
