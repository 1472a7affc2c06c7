/*
 * Drives the main window the way a user would, with clicks, key presses, drops and command line
 * paths, and checks the state it exposes afterwards. The helpers at the top write throwaway
 * tables, build a window with its unsaved-changes question answered, and poll the Qt event loop
 * until the worker has delivered. The usual path is to load a table, let one worker read and
 * describe it, enter the quick statistics so that a second worker tests the variable pairs, and
 * compare the lists, bars and message windows. File dialogs and the clock are replaced by
 * callbacks, so no case blocks on a modal window. Settings, fonts and the clipboard are shared by
 * the whole process, so a case that changes the settings puts them back.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QUrl>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "../qt_test_app.h"
#include "guiWidgets/data_table_model.h"
#include "guiWidgets/data_view.h"
#include "guiWidgets/preparation_dialogs.h"
#include "analysis/progress.h"
#include "app/global_settings.h"
#include "app/gui_settings.h"
#include "desktop/style.h"
#include "app/user_settings.h"
#include "guiWidgets/custom_error_window.h"
#include "guiWidgets/gui.h"
#include "guiWidgets/settings_window.h"
#include "guiWidgets/welcome_screen.h"

using namespace morvane;
using morvane::testing::maybe_shoot;
using morvane::testing::qt_app;
namespace fs = std::filesystem;

namespace {

// Owns a scratch folder for one test. Declare it before the window, so that the window is
// destroyed first and its files still exist until then.
struct TempDir {
  fs::path path;
  TempDir() {
    // Process id plus object address keeps parallel test runs, and two folders alive in one
    // process, from sharing a path.
    path = fs::temp_directory_path() / ("morvane_mainwin_" + std::to_string(::getpid()) + "_" +
                                        std::to_string(reinterpret_cast<uintptr_t>(this)));
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  // Writes the file and returns its full path. The stream is a temporary, so it is flushed and
  // closed before the path is handed out.
  std::string file(const std::string& name, const std::string& content) const {
    const auto p = path / name;
    std::ofstream(p) << content;
    return p.string();
  }
};

// `columns` numeric columns of `rows` rows with many distinct values (continuous), plus
// optional extra columns written by `extra(row)`.
std::string numeric_table(int columns, int rows, const std::string& extra_header = "",
                          std::function<std::string(int)> extra = {}) {
  // The header is x0, x1 and so on. `extra_header` may name several columns, as "sex,name" does,
  // and `extra(row)` must then return as many comma-separated fields, without a leading comma.
  std::string out;
  for (int c = 0; c < columns; ++c) out += (c ? "," : "") + std::string("x") + std::to_string(c);
  if (!extra_header.empty()) out += "," + extra_header;
  out += "\n";
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      // Deterministic, so each run sees the same table. The sine gives a spread of 40 to 60 and
      // the modulo term adds 0 to 5.92. Row 0 of x0 is 50; row 1 is 50 + 6.442 + 0.37 * 3 =
      // 57.552, rounded to 57.55.
      const double v = 50 + 10 * std::sin(0.7 * r + 1.3 * c) + 0.37 * ((r * (c + 3)) % 17);
      out += (c ? "," : "") + std::to_string(std::round(v * 100) / 100);
    }
    if (extra) out += "," + extra(r);
    out += "\n";
  }
  return out;
}

// Builds the window under test. With a path it behaves as if that file had been named on the
// command line, so loading may already be running when this returns.
std::unique_ptr<VarnelGUI> window(std::optional<std::string> path = std::nullopt) {
  // The application object has to exist before the first widget is constructed.
  qt_app();
  auto w = std::make_unique<VarnelGUI>(nullptr, "1.4", std::move(path));
  // Unsaved changes are dropped without a question unless a test asks for one.
  w->set_unsaved_asker([](const QString&) { return VarnelGUI::UnsavedChoice::discard; });
  return w;
}

// Polls while running the event loop, which lets queued hand-overs reach the window. It returns
// false on a timeout, so callers wrap it in ASSERT_TRUE rather than go on with half-filled lists.
bool wait_idle(VarnelGUI& w, int ms = 60000) {
  return QTest::qWaitFor([&] { return !w.generating(); }, ms);
}

// The file is read on the worker thread; then the descriptives start.
bool wait_read(VarnelGUI& w) {
  // The second condition ends the wait when a load fails, or when the descriptives have finished
  // between two polls.
  return QTest::qWaitFor([&] { return w.loading() == NavOption::desc || !w.generating(); }, 60000);
}

// The message windows open now (they show themselves once the event loop is idle).
QList<CustomMessageWindow*> messages() {
  // Waits up to half a second for at least one window and returns an empty list after that, so a
  // test that expects no message spends the full half second here.
  QList<CustomMessageWindow*> out;
  (void)QTest::qWaitFor([&] {
    // The condition runs again at each poll, so the list is rebuilt; otherwise a window could be
    // listed twice.
    out.clear();
    for (QWidget* t : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<CustomMessageWindow*>(t); m && m->isVisible()) out << m;
    return !out.isEmpty();
  }, 500);
  return out;
}

QString message_text(CustomMessageWindow* m) { return m->text_area()->toPlainText(); }

void close_messages() {
  for (auto* m : messages()) m->close_window();
  // Carries out deletions that closing has posted, so that a closed window does not linger among
  // the top-level widgets of the next test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Unlike messages() this does not wait: a box has to be visible already when the triggering call
// returns. That works only because the box does not block its caller.
QList<QMessageBox*> boxes() {
  QList<QMessageBox*> out;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (auto* b = qobject_cast<QMessageBox*>(t); b && b->isVisible()) out << b;
  return out;
}

void close_boxes() {
  for (auto* b : boxes()) b->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Reduces variables to their names in order, so that lists holding different objects, such as
// those of a reopened project, can be compared.
std::vector<std::string> names(const std::vector<StatvarPtr>& vars) {
  std::vector<std::string> out;
  for (const auto& v : vars) out.push_back(v->name);
  return out;
}

// Gives false when the item holds something other than a variable, so the type is read only from a
// real variable.
bool item_is(const AnalysisItem& item, const std::string& type) {
  const auto* v = std::get_if<StatvarPtr>(&item);
  return v && (*v)->type == type;
}

}  // namespace

TEST(MainWindow, WelcomeScreenPlacesItsButtonsAndRedrawsOnceAfterAResizeBurst) {
  auto w = window();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Morvane Version 1.4"));
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  // The cast cuts the fraction off, so 80 percent of a 1366 pixel wide screen is 1092, not 1093.
  EXPECT_EQ(w->size(), QSize(int(screen.width() * 0.8), int(screen.height() * 0.8)));
  WelcomeScreen* welcome = w->welcome_screen();
  ASSERT_TRUE(welcome);
  EXPECT_FALSE(w->top_bar()->isVisible());
  EXPECT_FALSE(w->navigation_bar()->isVisible());

  // The counter may already be above zero from the first showing, so the test compares against
  // this value instead of a fixed number.
  const int before = welcome->redraw_count();
  for (int k = 0; k < 5; ++k) {
    w->resize(700 + 20 * k, 520 + 10 * k);
    // Without this the five resizes could merge into one event and the burst would not be tested.
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(welcome->redraw_count(), before);  // still waiting for the drag to end
  EXPECT_TRUE(QTest::qWaitFor([&] { return welcome->redraw_count() > before; }, 1000));
  // Leaves time for a second redraw to show up, which is what proves that the burst led to exactly
  // one.
  QTest::qWait(150);
  EXPECT_EQ(welcome->redraw_count(), before + 1);

  const int wd = welcome->width(), h = welcome->height();
  auto* file = welcome->open_file_button();
  auto* project = welcome->open_project_button();
  // The two buttons and the 14 pixel gap between them are centred as one block. The division is
  // done on integers in the same order as here, so an odd remainder falls below the block.
  EXPECT_EQ(file->y(), (h - (file->height() + 14 + project->height())) / 2);
  EXPECT_EQ(project->y(), file->y() + file->height() + 14);
  EXPECT_EQ(file->x(), wd / 2 - file->width() / 2);
  EXPECT_EQ(project->x(), wd / 2 - project->width() / 2);
  // QRect::right() is x + width - 1, so one is added to get the true edge, 20 pixels from the
  // border.
  EXPECT_EQ(welcome->settings_button()->geometry().right() + 1, wd - 20);
  EXPECT_EQ(welcome->settings_button()->y(), 2);
  EXPECT_EQ(welcome->help_button()->geometry().right() + 1, wd - 20 - welcome->settings_button()->width() - 10);
  EXPECT_EQ(welcome->settings_button()->accessibleName(), QStringLiteral("Settings"));
  maybe_shoot(w.get(), QStringLiteral("welcome_720x540"));
}

TEST(MainWindow, WatermarkIsTheImageAtThirtyPercentCentredOnCream) {
  QImage red(10, 10, QImage::Format_ARGB32);
  red.fill(QColor(255, 0, 0, 255));
  // Odd sizes make the centring round down: (31 - 10) / 2 = 10 and (21 - 10) / 2 = 5. The image
  // therefore covers columns 10 to 19, and columns 9 and 20 must still be background.
  const QImage out = WelcomeScreen::compose(red, 31, 21);
  const QColor cream(palette::CREAM);
  EXPECT_EQ(out.pixelColor(0, 0), cream);
  // Alpha 255 * 0.3 = 76.5, cut to 76; top-left at (10, 5).
  const double a = 76 / 255.0;
  // At this opacity, 76 / 255 or about 0.298, the red channel is 76 plus 0.702 of the cream's red.
  // The image has no green, so green is just 0.702 of the cream's. The tolerance of 1.5 absorbs
  // rounding in the painter.
  const QColor mid = out.pixelColor(10, 5);
  EXPECT_NEAR(mid.red(), 255 * a + cream.red() * (1 - a), 1.5);
  EXPECT_NEAR(mid.green(), cream.green() * (1 - a), 1.5);
  EXPECT_EQ(out.pixelColor(9, 5), cream);
  EXPECT_EQ(out.pixelColor(20, 5), cream);
}

TEST(MainWindow, OpenDialogUsesTheLoaderFiltersAndACancelKeepsTheWelcomeScreen) {
  auto w = window();
  QString title, filters;
  // The chooser replaces the file dialog. It records what the dialog would have been given and
  // returns an empty string, which stands for a cancel.
  w->set_path_chooser([&](const QString& t, const QString& f) {
    title = t;
    filters = f;
    return QString();
  });
  QTest::mouseClick(w->welcome_screen()->open_file_button(), Qt::LeftButton);
  EXPECT_EQ(title, QStringLiteral("Open a file"));
  // The first filter shows every file the loader reads.
  EXPECT_TRUE(filters.startsWith(QStringLiteral(
      "Data & Project files (*.csv *.tsv *.txt *.csv.gz *.tsv.gz *.txt.gz *.xls *.xlsx *.ods *.rtf *.sav *.zsav *.por "
      "*.dta *.sas7bdat *.xpt *.tavrel);;CSV files (*.csv)")));
  EXPECT_TRUE(filters.endsWith(QStringLiteral("Tavrel Projects (*.tavrel);;All files (*)")));
  EXPECT_TRUE(w->welcome_screen());
  QTest::mouseClick(w->welcome_screen()->open_project_button(), Qt::LeftButton);
  EXPECT_EQ(title, QStringLiteral("Open Project"));
  EXPECT_EQ(filters, QStringLiteral("Tavrel Projects (*.tavrel)"));
  EXPECT_TRUE(w->welcome_screen());
  EXPECT_FALSE(w->top_bar()->isVisible());
}

TEST(MainWindow, FiveVariablesWithOneLabelPostTenTokensAndTestSixPairs) {
  TempDir dir;
  // Three continuous columns, a two-valued column and one with a different text in each row. Rows
  // divisible by 3 get "m", which makes 14 of the 40, so both groups are well filled.
  const std::string csv = dir.file("five.csv", numeric_table(3, 40, "sex,name", [](int r) {
    return std::string(r % 3 ? "f" : "m") + ",person_" + std::to_string(r);
  }));
  auto w = window();
  QString chosen_title;
  w->set_path_chooser([&](const QString& t, const QString&) {
    chosen_title = t;
    return QString::fromStdString(csv);
  });
  std::string previewed;
  // Replaces the import preview, returning default options and noting the path it was asked about.
  w->set_load_options_chooser([&](const std::string& path) {
    previewed = path;
    return LoadOptions{};
  });
  QTest::mouseClick(w->welcome_screen()->open_file_button(), Qt::LeftButton);
  EXPECT_FALSE(w->welcome_screen());
  EXPECT_TRUE(w->top_bar()->isVisible());
  EXPECT_EQ(w->file_label()->text().toStdString(), csv);
  EXPECT_EQ(previewed, csv);  // the import preview came first
  // The click returns while the worker is still reading, so the checks up to the wait see the
  // window in its busy state.
  EXPECT_TRUE(w->generating());  // reading
  EXPECT_FALSE(w->open_button()->isEnabled());
  ASSERT_TRUE(wait_read(*w));
  // ASSERT rather than EXPECT, because variables 3 and 4 are indexed further down.
  ASSERT_EQ(w->variables().size(), 5u);
  // Generating descriptives: only Help and the settings stay usable.
  EXPECT_EQ(w->loading(), NavOption::desc);
  EXPECT_FALSE(w->open_button()->isEnabled());
  EXPECT_FALSE(w->save_button()->isEnabled());
  EXPECT_FALSE(w->nav_button(NavOption::qstat)->isEnabled());
  EXPECT_TRUE(w->help_button()->isEnabled());
  EXPECT_TRUE(w->settings_button()->isEnabled());
  EXPECT_TRUE(w->progress_bar()->isVisible());
  // One step for each variable.
  EXPECT_EQ(w->progress_bar()->maximum(), 5);
  ASSERT_TRUE(wait_idle(*w));
  EXPECT_TRUE(w->generated_descriptive());
  // The descriptions must arrive in the order of the columns, not merely be complete.
  EXPECT_EQ(names(w->desc_vars()), names(w->variables()));
  EXPECT_EQ(w->shown_desc_vars().size(), 5u);
  EXPECT_TRUE(w->nav_button(NavOption::qstat)->isEnabled());
  EXPECT_EQ(w->variables()[4]->type, kLabel);
  EXPECT_EQ(w->variables()[3]->type, kBinary);

  QTest::mouseClick(w->nav_button(NavOption::qstat), Qt::LeftButton);
  EXPECT_EQ(KelvorStyle::style_of(w->nav_button(NavOption::qstat)), QStringLiteral("nav_selected.TButton"));
  EXPECT_EQ(KelvorStyle::style_of(w->nav_button(NavOption::desc)), QStringLiteral("nav_not_selected.TButton"));
  EXPECT_EQ(w->loading(), NavOption::qstat);
  EXPECT_FALSE(w->open_button()->isEnabled());
  EXPECT_TRUE(w->nav_button(NavOption::desc)->isEnabled());  // views may be switched meanwhile
  // The maximum counts all pairs of the five variables, 5 * 4 / 2 = 10, including those with the
  // label column, which are never tested.
  EXPECT_EQ(w->progress_bar()->maximum(), 10);
  ASSERT_TRUE(wait_idle(*w));
  // Ten tokens bring the bar to its end and hide it; six pairs are tested.
  EXPECT_EQ(w->progress_bar()->value(), 10);
  EXPECT_FALSE(w->progress_bar()->isVisible());
  // Four variables remain without the label, giving 4 * 3 / 2 = 6 tests. The other four pairs
  // still post their token; if they did not, the bar would stop at 6 and stay visible.
  ASSERT_EQ(w->quick_analyses().size(), 6u);
  for (const auto& a : w->quick_analyses())
    for (const auto& item : a->statvars) EXPECT_FALSE(item_is(item, kLabel));
  EXPECT_TRUE(w->generated_qstat());
  EXPECT_TRUE(w->open_button()->isEnabled());
  // One worker reads and describes, the second does the quick statistics.
  EXPECT_EQ(w->workers_started(), 2);
  EXPECT_TRUE(messages().isEmpty());
}

TEST(MainWindow, OneVariableClosesTheQuickStatisticsBarAtOnce) {
  TempDir dir;
  const std::string csv = dir.file("one.csv", numeric_table(1, 30));
  auto w = window(csv);  // a data file on the command line opens like "Open"
  EXPECT_FALSE(w->welcome_screen());
  ASSERT_TRUE(wait_idle(*w));
  ASSERT_EQ(w->variables().size(), 1u);
  w->switch_to_qstats();
  // One variable makes no pair. A maximum of 0 puts a QProgressBar into its busy state, where no
  // value can reach the end, so the bar has to be closed without waiting for tokens.
  EXPECT_EQ(w->progress_bar()->maximum(), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w->generating() && !w->progress_bar()->isVisible(); }, 5000));
  // An empty result still counts as generated, so that visiting the view again does not start
  // another worker.
  EXPECT_TRUE(w->generated_qstat());
  EXPECT_TRUE(w->quick_analyses().empty());
  EXPECT_TRUE(w->shown_qstats().empty());
  EXPECT_TRUE(w->view(NavOption::qstat)->isVisible());
  EXPECT_FALSE(w->view(NavOption::desc)->isVisible());
}

// A table copied from a spreadsheet: tab-separated, in the copier's number convention.
TEST(MainWindow, CtrlVLoadsAPastedTable) {
  auto w = window();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));  // shortcuts reach the active window
  // The comma is the decimal sign here and the tab the separator, so the first column must be read
  // as the numbers 1.5, 2.25 and 3 and not be split at the commas.
  QGuiApplication::clipboard()->setText(QStringLiteral("Gr\u00f6\u00dfe\tGruppe\n1,5\ta\n2,25\tb\n3,0\ta\n"));
  QTest::keyClick(w.get(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_FALSE(w->welcome_screen());
  EXPECT_EQ(w->file_label()->text(), QStringLiteral("Pasted table"));
  ASSERT_TRUE(wait_idle(*w));
  ASSERT_EQ(w->variables().size(), 2u);
  // The literal is broken after \x9f because a hex escape takes in every hex digit that follows,
  // and the "e" of the name would become part of it.
  EXPECT_EQ(w->variables()[0]->name, "Gr\xc3\xb6\xc3\x9f" "e");
  EXPECT_EQ(to_text(w->variables()[0]->data.at(1)), "2.25");
  // An empty clipboard says so and keeps the table.
  QGuiApplication::clipboard()->clear();
  QTest::keyClick(w.get(), Qt::Key_V, Qt::ControlModifier);
  const auto shown = messages();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(message_text(shown.front()), QStringLiteral("The clipboard holds no table to paste."));
  EXPECT_EQ(w->variables().size(), 2u);
  close_messages();
}

TEST(MainWindow, AnAllEmptyFileSaysNoData) {
  TempDir dir;
  // The rows exist but hold nothing but empty cells, which is a different case from a file without
  // any rows.
  const std::string csv = dir.file("empty.csv", "a,b,c\n,,\n,,\n,,\n");
  auto w = window(csv);
  ASSERT_TRUE(wait_idle(*w));
  EXPECT_TRUE(w->variables().empty());
  // The bar stays on screen here, since it carries the "No data!" text.
  EXPECT_TRUE(w->progress_bar()->isVisible());
  EXPECT_EQ(KelvorStyle::progress_text(), QStringLiteral("No data!"));
  const auto shown = messages();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown.front()->windowTitle(), QStringLiteral("[ERROR] Load Data"));
  // Each column says why it became no variable.
  EXPECT_EQ(message_text(shown.front()), QStringLiteral("No data could be loaded from file!\n"
                                                        "Variable a: the column has no values and was left out.\n"
                                                        "Variable b: the column has no values and was left out.\n"
                                                        "Variable c: the column has no values and was left out.\n"));
  EXPECT_FALSE(w->navigation_is_on());
  close_messages();
}

TEST(MainWindow, AFileOfColumnNamesAloneSaysSoNamingIt) {
  TempDir dir;
  // The blank second line does not count as a row of data.
  auto w = window(dir.file("names.csv", "a,b,c\n\n"));
  ASSERT_TRUE(wait_idle(*w));
  EXPECT_TRUE(w->variables().empty());
  const auto shown = messages();
  ASSERT_EQ(shown.size(), 1);
  // The message gives the bare file name, not the path inside the scratch folder.
  EXPECT_EQ(message_text(shown.front()), QStringLiteral("A problem appeared while loading the data:\n"
                                                        "The file names.csv has column names but no rows of data."));
  close_messages();
}

TEST(MainWindow, AFileTheLoaderRefusesIsReportedWithItsTitleAndMessage) {
  TempDir dir;
  // The content is plain text; it is the extension that the loader does not take.
  const std::string bad = dir.file("notes.docx", "hello\n");
  auto w = window(bad);
  ASSERT_TRUE(wait_idle(*w));
  // After a refused load the window must be usable again, so that another file can be opened.
  EXPECT_TRUE(w->open_button()->isEnabled());
  const auto shown = messages();
  ASSERT_EQ(shown.size(), 1);
  // Only the fixed opening and the bracket after it are compared; the streamed text prints the
  // whole message if that fails.
  EXPECT_TRUE(message_text(shown.front()).startsWith(QStringLiteral("A problem appeared while loading the data:\n(")))
      << message_text(shown.front()).toStdString();
  EXPECT_TRUE(w->variables().empty());
  close_messages();
}

TEST(MainWindow, ProgressTextShowsTheRemainingTime) {
  auto w = window();
  // A hand-driven clock makes the remaining time exact. The callback captures `now` by reference,
  // so adding to it moves the window's time without any real waiting.
  auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  w->set_clock([&] { return now; });
  // The test skips loading a file, so the bars that the welcome screen keeps hidden have to be
  // shown by hand before the progress bar can be visible.
  w->top_bar()->show();
  w->navigation_bar()->show();
  w->enable_progress_bar(QStringLiteral("Generating Statistics"));
  w->set_progress_maximum(4);
  now += std::chrono::seconds(3);
  w->update_progress_bar();
  // No step is done after three seconds, so there is no rate to estimate from and the time is left
  // open.
  EXPECT_EQ(KelvorStyle::progress_text(), QStringLiteral("Generating Statistics - 0% (ETA: ...)"));
  w->pb_queue()->post();
  w->pb_queue()->post();
  now += std::chrono::seconds(72);  // 75 s for two of four steps: 75 s to go
  w->update_progress_bar();
  EXPECT_EQ(KelvorStyle::progress_text(), QStringLiteral("Generating Statistics - 50% (ETA: 01m:15s)"));
  EXPECT_EQ(w->progress_bar()->value(), 2);
  EXPECT_TRUE(w->progress_bar()->isVisible());
  // Counts as two tokens at once: 2 + 2 reaches the maximum of 4.
  w->pb_queue()->post(2);
  w->update_progress_bar();
  EXPECT_FALSE(w->progress_bar()->isVisible());  // hidden at its maximum
}

TEST(MainWindow, LeavingAndReenteringQuickStatisticsKeepsOneGeneration) {
  TempDir dir;
  // Wide and long enough that the worker is still busy while the test switches views.
  const std::string csv = dir.file("wide.csv", numeric_table(14, 120));
  auto w = window(csv);
  ASSERT_TRUE(wait_idle(*w));
  ASSERT_EQ(w->workers_started(), 1);

  // The test runs no event loop between here and the size comparison below, so the switches happen
  // while the worker is still under way.
  w->switch_to_qstats();
  ASSERT_TRUE(w->generating());
  // Away and back before the worker could hand anything over.
  w->switch_to_descriptives();
  EXPECT_FALSE(w->view(NavOption::qstat)->isVisible());
  EXPECT_TRUE(w->view(NavOption::desc)->isVisible());
  w->switch_to_qstats();
  EXPECT_EQ(w->loading(), NavOption::qstat);
  // Still two: one from the load and one from the first entry. Re-entering joins the running
  // generation instead of starting another, which would deliver pairs twice.
  EXPECT_EQ(w->workers_started(), 2);
  EXPECT_EQ(w->shown_qstats().size(), w->quick_analyses().size());

  // While it runs the view gets what has been found so far, a prefix of the final list.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w->quick_analyses().empty() || !w->generating(); }, 30000));
  w->switch_to_cstats();
  w->switch_to_qstats();
  // A copy, so that results arriving later do not change it.
  const auto partial = w->shown_qstats();
  EXPECT_EQ(partial.size(), w->quick_analyses().size());
  ASSERT_TRUE(wait_idle(*w));
  EXPECT_EQ(w->workers_started(), 2);
  // 14 * 13 / 2 = 91.
  EXPECT_EQ(w->quick_analyses().size(), 91u);  // 14 continuous variables: every pair tested once
  // Results are only appended: what stood at position k while the worker ran must still stand
  // there at the end.
  for (size_t k = 0; k < partial.size(); ++k) EXPECT_EQ(partial[k], w->quick_analyses()[k]);
  EXPECT_EQ(w->shown_qstats().size(), 91u);
  // Visiting again regenerates nothing.
  w->switch_to_descriptives();
  w->switch_to_qstats();
  EXPECT_FALSE(w->generating());
  EXPECT_EQ(w->workers_started(), 2);
}

TEST(MainWindow, ASecondLoadEmptiesTheCustomListAndTheUndoStack) {
  TempDir dir;
  const std::string a = dir.file("a.csv", numeric_table(3, 30));
  const std::string b = dir.file("b.csv", numeric_table(2, 25));
  auto w = window(a);
  ASSERT_TRUE(wait_idle(*w));
  w->switch_to_cstats();
  EXPECT_TRUE(w->generated_cstat());
  // The analysis refers to variables of the first table, which is why it may not survive a load of
  // the second. Adding it also gives the undo stack something to lose.
  w->session().add_custom_analyses(
      {std::make_shared<StatAnalysis>(std::vector<AnalysisItem>{w->variables()[0], w->variables()[1]})});
  ASSERT_EQ(w->cstats().size(), 1u);

  ASSERT_TRUE(w->open_path(b));
  // Waits only for the reading, so the checks below see that the old results are dropped as soon
  // as the new table is in, not when its descriptives are finished.
  ASSERT_TRUE(wait_read(*w));
  EXPECT_TRUE(w->cstats().empty());
  EXPECT_FALSE(w->session().undo_stack().canUndo());
  EXPECT_FALSE(w->generated_cstat());
  EXPECT_FALSE(w->generated_qstat());
  EXPECT_EQ(w->navbar(), NavOption::desc);
  ASSERT_TRUE(wait_idle(*w));
  // The first table also had an x2, so two names prove that the descriptives belong to the second.
  EXPECT_EQ(names(w->desc_vars()), (std::vector<std::string>{"x0", "x1"}));

  // Nor does a project saved now keep it.
  const std::string project = (dir.path / "after.tavrel").string();
  w->save_project(project);
  close_boxes();
  // No wait follows: a project is restored by the time the constructor returns.
  auto reopened = window(project);
  EXPECT_TRUE(reopened->cstats().empty());
  EXPECT_EQ(names(reopened->variables()), (std::vector<std::string>{"x0", "x1"}));
  close_boxes();
}

TEST(MainWindow, ASavedProjectReopensWithTheSameViewsAndNoWorker) {
  TempDir dir;
  const std::string csv = dir.file("five.csv", numeric_table(3, 40, "sex,name", [](int r) {
    return std::string(r % 3 ? "f" : "m") + ",person_" + std::to_string(r);
  }));
  auto w = window(csv);
  ASSERT_TRUE(wait_idle(*w));
  w->switch_to_qstats();
  ASSERT_TRUE(wait_idle(*w));
  ASSERT_TRUE(w->save_button()->isEnabled());

  std::string asked;
  const std::string project = (dir.path / "study.tavrel").string();
  // Title and filters are joined into one string, so a single comparison covers both.
  w->set_path_chooser([&](const QString& title, const QString& filters) {
    asked = (title + "|" + filters).toStdString();
    return QString::fromStdString(project);
  });
  QTest::mouseClick(w->save_button(), Qt::LeftButton);
  EXPECT_EQ(asked, "Save Project As|Morvane Projects (*.tavrel)");
  auto saved = boxes();
  ASSERT_EQ(saved.size(), 1);
  EXPECT_EQ(saved.front()->windowTitle(), QStringLiteral("Project Saved"));
  EXPECT_EQ(saved.front()->text().toStdString(), "Project successfully saved to:\n" + project);
  close_boxes();

  auto r = window(project);  // named on the command line
  EXPECT_EQ(r->project_path(), project);
  EXPECT_FALSE(r->welcome_screen());
  EXPECT_EQ(r->file_label()->text().toStdString(), project);
  EXPECT_TRUE(r->progress_bar()->isVisible());
  EXPECT_EQ(KelvorStyle::progress_text(), QStringLiteral("Loading Project"));
  EXPECT_EQ(r->progress_bar()->maximum(), 0);  // indeterminate
  // Read straight after construction: the results come from the project, so nobody has to wait for
  // them.
  EXPECT_TRUE(r->generated_descriptive());
  EXPECT_TRUE(r->generated_qstat());
  EXPECT_FALSE(r->generating());
  ASSERT_EQ(r->variables().size(), w->variables().size());
  for (size_t k = 0; k < w->variables().size(); ++k) {
    const auto& a = *w->variables()[k];
    const auto& b = *r->variables()[k];
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.type, b.type);
    // The serialised forms are compared, which covers all members of the descriptives at once.
    EXPECT_EQ(a.descriptives.dump(), b.descriptives.dump()) << a.name;
    // Stops the test before a missing figure would be dereferenced on the next line.
    ASSERT_TRUE(b.figure) << a.name;
    EXPECT_EQ(a.figure->dump(), b.figure->dump()) << a.name;
    EXPECT_EQ(r->desc_vars()[k], r->variables()[k]);  // the same restored objects
  }
  EXPECT_EQ(names(r->shown_desc_vars()), names(w->shown_desc_vars()));

  r->switch_to_qstats();
  EXPECT_FALSE(r->generating());
  EXPECT_EQ(r->workers_started(), 0);
  ASSERT_EQ(r->shown_qstats().size(), w->quick_analyses().size());
  for (size_t k = 0; k < w->quick_analyses().size(); ++k) {
    EXPECT_EQ(r->shown_qstats()[k]->test, w->quick_analyses()[k]->test);
    EXPECT_EQ(r->shown_qstats()[k]->result_text, w->quick_analyses()[k]->result_text);
    // Looks the variable up by pointer, not by name. A restored analysis has to share the window's
    // variable objects; with copies, a later edit or type change would not reach it.
    EXPECT_TRUE(std::find(r->variables().begin(), r->variables().end(), r->shown_qstats()[k]->v1) != r->variables().end());
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return !r->progress_bar()->isVisible(); }, 3000));

  // A file that is not a project is refused with the reader's reason; the state stays.
  const std::string fake = dir.file("fake.tavrel", "not a gzip stream");
  r->load_project(fake);
  const auto refused = boxes();
  ASSERT_EQ(refused.size(), 1);
  EXPECT_EQ(refused.front()->windowTitle(), QStringLiteral("Error Loading Project"));
  EXPECT_FALSE(refused.front()->text().isEmpty());
  // A failed load must not have emptied the table before the error was noticed.
  EXPECT_EQ(r->variables().size(), 5u);
  close_boxes();
}

TEST(MainWindow, ClosingTheWindowStopsARunningWorker) {
  TempDir dir;
  // 400 columns of 1000 rows keep the worker busy well past the moment of closing.
  const std::string csv = dir.file("slow.csv", numeric_table(400, 1000));
  auto w = window(csv);
  ASSERT_TRUE(wait_read(*w));
  ASSERT_TRUE(w->generating());
  // Has to be connected before the close, or the signal would be missed.
  QSignalSpy closed(w.get(), &VarnelGUI::closed);
  QTest::qWait(30);  // let it get going
  EXPECT_TRUE(w->close());
  EXPECT_EQ(closed.count(), 1);
  // Checked without running the event loop first: the worker has to be stopped by the time close()
  // returns.
  EXPECT_FALSE(w->generating());
  EXPECT_FALSE(w->generated_descriptive());  // nothing was handed over
  // Less than, not zero, since the only claim is that the set of descriptions is incomplete.
  EXPECT_LT(w->desc_vars().size(), w->variables().size());
  QTest::qWait(250);  // no late hand-over arrives
  EXPECT_FALSE(w->generated_descriptive());
  // Destroying the window comes before the last check, so that a message raised during teardown
  // would be caught too.
  w.reset();
  EXPECT_TRUE(messages().isEmpty());
}

TEST(MainWindow, ACommandLinePathNamingNoFileShowsTheWelcomeScreenAndSaysSo) {
  const std::string missing = "/nonexistent/folder/data.csv";
  auto w = window(missing);
  EXPECT_TRUE(w->welcome_screen());
  // A missing data file leaves no project path, whereas the missing project below keeps the path
  // it was given. Both end on the welcome screen with one message naming the file.
  EXPECT_EQ(w->project_path(), std::nullopt);
  auto shown = messages();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(message_text(shown.front()).contains(QString::fromStdString(missing)));
  close_messages();

  const std::string project = "/nonexistent/study.tavrel";
  auto p = window(project);
  EXPECT_TRUE(p->welcome_screen());
  EXPECT_EQ(p->project_path(), project);
  shown = messages();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(message_text(shown.front()).contains(QString::fromStdString(project)));
  close_messages();
}

TEST(MainWindow, DroppingADataFileOpensIt) {
  TempDir dir;
  const std::string csv = dir.file("drop.csv", numeric_table(2, 20));
  auto w = window();
  // The events hold only a pointer to this object, so it has to outlive all three of them.
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(csv))});
  // Events are sent directly to the window because a real drag would need the platform's own drag
  // loop.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w.get(), &drop);
  EXPECT_FALSE(w->welcome_screen());
  // While a worker runs, nothing more is taken.
  ASSERT_TRUE(w->generating());
  QDragEnterEvent busy(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  // Cleared by hand, so that the event can end up accepted only through the window's own answer.
  busy.setAccepted(false);
  QApplication::sendEvent(w.get(), &busy);
  EXPECT_FALSE(busy.isAccepted());
  ASSERT_TRUE(wait_idle(*w));
  EXPECT_EQ(w->variables().size(), 2u);
}

TEST(MainWindow, SettingsWindowAppliesAndKeepsLimitsFontSizesAndUpdateConsent) {
  TempDir dir;
  // The file already has a member that the settings window does not edit, to show that saving
  // merges into it rather than replacing it.
  const std::string config = dir.file("config.json", R"({"VERSION": "2.0"})");
  auto w = window();
  w->set_config_path(config);
  QTest::mouseClick(w->welcome_screen()->settings_button(), Qt::LeftButton);
  SettingsWindow* s = w->settings_window();
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->isVisible());

  // Refused: the largest limit below the smallest.
  s->min_categ_box()->setValue(9);
  s->max_categ_box()->setValue(6);
  QTest::mouseClick(s->save_button(), Qt::LeftButton);
  EXPECT_TRUE(s->problem_label()->isVisible());
  EXPECT_TRUE(s->problem_label()->text().contains(QStringLiteral("largest category limit")));
  // The refused save must have changed nothing, so the limit is still the default of 20.
  EXPECT_EQ(global_settings::get_max_nr_categ(), 20);

  // Taken before anything is applied, to restore the shared settings at the end.
  const auto before = current_user_settings();
  // Only the upper limit is corrected. The lower box still holds 9 from the refused attempt, and
  // that is the value found below.
  s->max_categ_box()->setValue(30);
  s->large_text_box()->setValue(18);
  s->small_text_box()->setValue(11);
  EXPECT_FALSE(s->update_check_box()->isChecked());  // no network use without consent
  s->update_check_box()->setChecked(true);
  EXPECT_EQ(s->paper_box()->currentText(), "After the language setting");
  s->paper_box()->setCurrentIndex(s->paper_box()->findText("A4"));
  QTest::mouseClick(s->save_button(), Qt::LeftButton);
  // The window goes away through the event loop, so its pointer `s` must not be used after this.
  EXPECT_TRUE(QTest::qWaitFor([&] { return w->settings_window() == nullptr; }, 2000));
  EXPECT_EQ(global_settings::get_min_nr_categ(), 9);
  EXPECT_EQ(global_settings::get_max_nr_categ(), 30);
  EXPECT_EQ(GUISettings::LARGE_TEXT, 18);
  EXPECT_EQ(AppSettings::setting().at("text_font").size, 11);
  EXPECT_EQ(AppSettings::setting().at("intro_font").size, 22);
  std::ifstream in(config);
  const auto saved = nlohmann::json::parse(in);
  EXPECT_EQ(saved["VERSION"], "2.0");  // other members stay
  EXPECT_EQ(saved["MIN_NR_CATEG"], 9);
  EXPECT_EQ(saved["MAX_NR_CATEG"], 30);
  EXPECT_EQ(saved["LARGE_TEXT"], 18);
  EXPECT_EQ(saved["SMALL_TEXT"], 11);
  EXPECT_EQ(saved["CHECK_FOR_UPDATES"], true);
  EXPECT_EQ(saved["REPORT_PAPER"], "A4");
  EXPECT_EQ(global_settings::get_report_paper(), global_settings::ReportPaper::A4);
  EXPECT_TRUE(current_user_settings().check_for_updates);
  // What start-up reads back from that file.
  ConfigMap map;
  // Strings are taken as they are, because dump() would wrap them in quotes. Other values become
  // their JSON text, so 9 turns into "9" and true into "true".
  for (const auto& [k, v] : saved.items()) map[k] = v.is_string() ? v.get<std::string>() : v.dump();
  const auto read = user_settings_from(map);
  EXPECT_EQ(read, current_user_settings());

  // These values belong to the process, not to the window. The font sizes have to be set before
  // recompute(), which rebuilds the font table from them.
  apply_user_settings(before);  // the other tests expect the defaults
  GUISettings::LARGE_TEXT = 16;
  GUISettings::SMALL_TEXT = 12;
  AppSettings::recompute();
}

TEST(MainWindow, TheDataViewShowsTheVariablesAndAnEditIsUndoneFromTheEditMenu) {
  TempDir dir;
  const std::string csv = dir.file("two.csv", numeric_table(2, 30));
  auto w = window(csv);
  ASSERT_TRUE(wait_idle(*w));
  w->switch_to_qstats();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w->generating(); }, 10000));
  EXPECT_TRUE(w->generated_qstat());

  QTest::mouseClick(w->nav_button(NavOption::data), Qt::LeftButton);
  EXPECT_EQ(w->navbar(), NavOption::data);
  EXPECT_EQ(KelvorStyle::style_of(w->nav_button(NavOption::data)), QStringLiteral("nav_selected.TButton"));
  auto* data = static_cast<DataView*>(w->view(NavOption::data));
  ASSERT_TRUE(data && data->isVisible());
  EXPECT_FALSE(w->view(NavOption::qstat)->isVisible());
  // Compares the variable pointers, so the model has to work on the window's own objects; an edit
  // in a copy would not reach the analyses.
  EXPECT_EQ(data->model()->variables(), w->variables());
  EXPECT_EQ(data->model()->rowCount(), 30);

  auto* model = data->model();
  // This is 50 by the formula of numeric_table.
  const double before = w->variables()[0]->data.number(0);
  ASSERT_TRUE(model->setData(model->index(0, 0), QStringLiteral("12345")));
  EXPECT_EQ(w->variables()[0]->data.number(0), 12345);
  // The model index counts from 0, the text shown to the user from 1.
  EXPECT_EQ(w->undo_action()->text(), "Undo Edit x0, row 1");
  // An edit remakes only the affected results, tracked by recomputing() and not by generating(),
  // so wait_idle would not wait for it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w->recomputing(); }, 10000));  // its quick pair is made again
  EXPECT_EQ(w->quick_analyses().size(), 1u);
  w->undo_action()->trigger();
  EXPECT_EQ(w->variables()[0]->data.number(0), before);
  EXPECT_EQ(model->data(model->index(0, 0)).toString().toDouble(), before);
  // The undo changes the data again, so the pair is made once more; waiting lets that finish
  // before the window is destroyed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w->recomputing(); }, 10000));
}

TEST(MainWindow, APreparationStepDescribesTheNewTableAndTheResultsSayTheyAreWeighted) {
  TempDir dir;
  auto w = window(std::string(MORVANE_FIXTURES) + "/prep/titanic.csv");
  ASSERT_TRUE(wait_idle(*w));
  w->switch_to_data();
  auto* data = static_cast<DataView*>(w->view(NavOption::data));
  EXPECT_TRUE(data->status_line()->text().contains("weight the cases by Freq?"));
  // The dialog is never run modally. The test fills its field and calls try_accept(), which leaves
  // the change to apply in change().
  WeightDialog weight(data, w->prepared_table());
  weight.weight()->setCurrentText("Freq");
  weight.try_accept();
  ASSERT_TRUE(weight.change());
  data->apply(*weight.change());
  EXPECT_EQ(w->navbar(), NavOption::desc);  // the weighted table is described again
  ASSERT_TRUE(wait_idle(*w));
  // The table loads with five variables; the weighting column is no longer among those to analyse.
  ASSERT_EQ(w->variables().size(), 4u);
  // N is the sum of the weights, not the number of rows in the file.
  EXPECT_EQ(w->variables()[0]->descriptives["N"], 2201);

  w->switch_to_qstats();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->generated_qstat() && !w->generating(); }, 20000));
  ASSERT_FALSE(w->quick_analyses().empty());
  for (const auto& a : w->quick_analyses()) EXPECT_TRUE(a->result_text.find("Cases weighted by Freq (2201 cases") != std::string::npos);
  // The pairs a type change makes again say so too.
  w->session().change_type(w->variables()[2], kCategorical);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w->recomputing() && w->session().stale_quick_pairs().empty(); }, 20000));
  ASSERT_FALSE(w->quick_analyses().empty());
  for (const auto& a : w->quick_analyses()) EXPECT_TRUE(a->result_text.find("Cases weighted by Freq (2201 cases") != std::string::npos);
  // A chosen test on the weighted table says so as well, once.
  auto custom = std::make_shared<StatAnalysis>(std::vector<AnalysisItem>{w->variables()[1], w->variables()[3]});
  custom->run_specifc_test(TEST_CHISQUARE, 600, 0.6);
  w->session().add_custom_analyses({custom});
  // A second call with nothing new must not add the note to the existing analysis again.
  w->session().add_custom_analyses({});
  const auto& text = custom->result_text;
  EXPECT_NE(text.find("Cases weighted by Freq (2201 cases"), std::string::npos) << text;
  // The first and the last occurrence are at the same place, so the note appears exactly once.
  EXPECT_EQ(text.find("Cases weighted by Freq"), text.rfind("Cases weighted by Freq"));

  const std::string project = (dir.path / "weighted.tavrel").string();
  w->save_project(project);
  close_boxes();
  auto reopened = window(project);
  EXPECT_EQ(reopened->prepared_table().preparation().weight, "Freq");
  EXPECT_TRUE(reopened->prepared_table().can_change());  // the project keeps the table as loaded
  reopened->switch_to_data();
  EXPECT_TRUE(static_cast<DataView*>(reopened->view(NavOption::data))->status_line()->text().contains("Cases weighted by Freq (2201 cases"));
  close_boxes();
  // The weighting lies below later steps on the stack. The loop undoes those until "Weight by
  // Freq" is on top, and the call after it undoes the weighting itself.
  auto& undo = w->session().undo_stack();
  while (undo.canUndo() && undo.undoText() != "Weight by Freq") undo.undo();  // the chosen test first
  undo.undo();
  ASSERT_TRUE(wait_idle(*w));
  // The weighting column is back as an ordinary variable.
  EXPECT_EQ(w->variables().size(), 5u);
}

TEST(MainWindow, AnSpssFileOpensWithTheCodesItDeclaresAsAnUndoableStep) {
  auto w = window(std::string(MORVANE_FIXTURES) + "/statfiles/survey.sav");
  ASSERT_TRUE(wait_idle(*w));
  const auto& codes = w->prepared_table().preparation().missing_codes;
  ASSERT_EQ(codes.size(), 2u);
  // One single code and one range, written in the form the text function gives them.
  EXPECT_EQ(prep::missing_codes_text(codes.at("score")), "-99,90..99");
  const auto score = [&] {
    for (const auto& v : w->variables())
      if (v->name == "score") return v->data.missing_count();
    // An impossible count if the variable is absent, so that neither comparison below can pass by
    // accident.
    return size_t{99};
  };
  EXPECT_EQ(score(), 3u);
  // Applying the declared codes at load is undoable, yet it does not count as an unsaved change.
  EXPECT_FALSE(w->session().modified());
  ASSERT_TRUE(w->session().undo_stack().canUndo());
  w->session().undo_stack().undo();
  ASSERT_TRUE(wait_idle(*w));
  // One value is truly empty in the file; the other two of the three were missing only because of
  // their codes.
  EXPECT_EQ(score(), 1u);
  EXPECT_TRUE(w->prepared_table().preparation().empty());
}
