/*
 * Drives the main window around one Session, the work that four lazily made views show under a
 * navigation bar. Opening a file or pasting a table starts a Generation, a job that works off the
 * window's thread; the poll timer calls update_progress_bar(), which moves finished results into
 * the session and the views on the window's own thread. A finished load switches to the
 * descriptives, which starts the next Generation, and the quick statistics start when their view
 * is first chosen. job_ is the single slot for such a worker, and loading_ with the session's gen
 * flags decides whether a view still has to be generated. Anything that replaces the work first
 * checks busy() and settles unsaved changes.
 */
#include "guiWidgets/gui.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <thread>

#include "analysis/progress.h"
#include "analysis/battery_estimate.h"
#include "analysis/false_discovery.h"
#include "analysis/quick_battery.h"
#include "analysis/workers.h"
#include "app/global_settings.h"
#include "app/gui_settings.h"
#include "app/log.h"
#include "app/platform.h"
#include "app/startup.h"
#include "desktop/style.h"
#include "app/user_settings.h"
#include "data/fileloader.h"
#include "guiWidgets/preparation_dialogs.h"
#include "guiWidgets/browser_opener.h"
#include "guiWidgets/battery_dialog.h"
#include "guiWidgets/cstats_view.h"
#include "guiWidgets/custom_error_window.h"
#include "guiWidgets/data_table_model.h"
#include "guiWidgets/data_view.h"
#include "guiWidgets/import_preview.h"
#include "guiWidgets/qstats_view.h"
#include "guiWidgets/settings_window.h"
#include "guiWidgets/welcome_screen.h"
#include "guiWidgets/widget_kit.h"
#include "project/project_file.h"
#include "session/quick_recompute.h"
#include "session/recovery.h"

namespace morvane {

namespace fs = std::filesystem;

namespace {

constexpr char COMPONENT[] = "gui";
constexpr char PROJECT_EXT[] = ".tavrel";

// The size test comes first because the subtraction is unsigned and would wrap for a text shorter
// than the tail. For "a.tavrel" (8 characters) and ".tavrel" (7) the comparison starts at position
// 1. Case counts, so "a.TAVREL" does not match.
bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// An empty path, which is what a cancelled chooser returns, is no file. The overloads taking an
// error code give false instead of throwing when the path cannot be examined.
bool names_a_file(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::exists(path, ec) && !fs::is_directory(path, ec);
}

// The text doubles as the accessible name, so a button showing a symbol needs its name set again
// afterwards, as build_top_bar() does for the settings.
QPushButton* bar_button(const QString& text, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  KelvorStyle::set_style(b, QStringLiteral("nav_not_selected.TButton"));
  b->setAccessibleName(text);
  b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);  // fills the bar's height
  return b;
}

}  // namespace

// The running worker: its job, queue and stop request, and what it finished so far.
struct VarnelGUI::Generation {
  // Nothing runs until start(), so the creator can still set kind, reading and queue; start()
  // reads `reading`, and the worker uses the queue.
  explicit Generation(Session& session) : session(session), runner(session.jobs()) {}

  // Keeps its default while a file is being read, so `reading` has to be tested before this says
  // anything about the job.
  NavOption kind = NavOption::desc;
  bool reading = false;  // reading the data file, before any view's generation
  // The reading worker writes this, declared_codes and read_failure without the mutex. That holds
  // because the window looks at them only after `finished` is true, and that atomic store makes
  // the earlier writes visible.
  std::optional<ParsedVariables> parsed;
  std::map<std::string, prep::MissingCodes> declared_codes;  // the file's own, by variable
  std::optional<std::string> read_failure;
  // Shared with the window, which takes the steps while the worker posts them. It stays null for a
  // reading generation, which has no steps to count.
  std::shared_ptr<ProgressQueue> queue;
  StopRequest stop;
  std::mutex mutex;  // guards the lists below while the worker appends
  std::vector<StatvarPtr> vars;
  // The quick results the battery delivered since the last poll, and its whole analyses.
  std::vector<QuickResult> quick;
  // Runs parallel to `quick`: each delivery appends one entry to both under one lock. An entry can
  // be null, so whoever walks the list has to check.
  std::vector<StatAnalysisPtr> quick_wholes;
  // Stays empty if the battery threw, and the session's quick results are then not marked as
  // finished.
  std::optional<QuickRun> run;  // the battery's own store, once it has ended
  std::vector<std::string> failed;
  // Set as the last statement of the work, on failure too. A poll that reads true therefore finds
  // every result already in the lists.
  std::atomic<bool> finished{false};
  Session& session;
  JobRunner& runner;
  JobRunner::Id job = 0;
  // Remembers that begin_reading() was called, so the destructor calls end_reading() exactly when
  // there is something to balance.
  bool reads_session = false;

  // Runs `work` as a job of the session; the poll takes what it finished. A generation
  // computes on the session's own variables, which no change may touch meanwhile.
  void start(std::function<void()> work) {
    // `reading` must be set before this point. A file being read goes into a table of its own and
    // leaves the session's variables alone, so undo need not wait for it; the other generations
    // announce themselves before their job can start.
    reads_session = !reading;
    if (reads_session) session.begin_reading();
    job = runner.start({[work = std::move(work)](const WorkerControl&) { work(); }, {}});
  }
  // Joins the job: at once when its work has returned, else after the stop it was asked for.
  ~Generation() {
    // The order matters. Without the stop request the join would wait for the whole remaining
    // work, and end_reading() before the join would allow changes to variables still being read.
    // The members outlive this body, so the worker's pointers to the lists, mutex and queue stay
    // valid until it has returned.
    stop.request();
    runner.stop(job);
    if (reads_session) session.end_reading();
  }
};

QString VarnelGUI::title_for(const std::string& version) {
  return QStringLiteral("Morvane Version %1").arg(q(version));
}

// Builds bars and content hidden, shows the window, and only then opens something. A load_path
// ending in the project extension is kept in project_path_ and loaded as a project, any other goes
// to open_path(). Without a path the welcome screen comes up, and a path that names no file gives
// the welcome screen with a message.
VarnelGUI::VarnelGUI(QWidget* root, const std::string& version, std::optional<std::string> load_path)
    : QMainWindow(root), version_(version), config_path_(user_config_path()),
      clock_([] { return std::chrono::steady_clock::now(); }) {
  if (load_path && ends_with(*load_path, PROJECT_EXT)) project_path_ = load_path;
  setWindowFlag(Qt::Window, true);
  autosave_ = std::make_unique<Autosaver>(session_, session_.jobs(), default_recovery_path());
  connect_session();
  update_title();
  const std::string icon = get_os_type() == "windows" ? global_settings::get_icon_path()
                                                      : global_settings::get_icon_png_path();
  setWindowIcon(QIcon(q(icon)));
  setAcceptDrops(true);

  // Smaller screens get smaller figure fonts; sizes the user chose in the settings win.
  QRect screen_area(0, 0, 1600, 1000);
  // Without a primary screen the default area stays, which makes the window 1280 by 800 further
  // down.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) screen_area = screen->geometry();
  GUISettings::apply_screen_width(screen_area.width());
  // Has to follow apply_screen_width(): it puts the user's sizes over those just derived from the
  // screen.
  reapply_user_font_sizes();

  auto* central = new QWidget(this);
  KelvorStyle::set_style(central, QStringLiteral("content_frame.TFrame"));
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  setCentralWidget(central);
  // Both bars are created as children of centralWidget(), so the central widget must be set before
  // they are built.
  build_top_bar();
  build_navigation_bar();
  column->addWidget(top_bar_);
  column->addWidget(nav_bar_);
  content_ = new QWidget(central);
  auto* views = new QVBoxLayout(content_);
  views->setContentsMargins(0, 0, 0, 0);
  views->setSpacing(0);
  column->addWidget(content_, 1);
  build_edit_menu();
  top_bar_->hide();
  nav_bar_->hide();
  content_->hide();

  pb_queue_ = std::make_shared<ProgressQueue>();
  // Each tick decides whether another follows by starting the timer again, so polling ends simply
  // by not doing so, and ticks do not pile up behind a slow one.
  poll_timer_.setSingleShot(true);
  // The keyboard reaches "Open" and "Save Project" also while the welcome screen shows.
  auto* open_key = new QShortcut(QKeySequence::Open, this);
  // A shortcut does not know the state of the button it mirrors, so the test is repeated here:
  // "Open" is disabled while a worker runs, and the welcome screen offers opening by itself.
  connect(open_key, &QShortcut::activated, this, [this] {
    if (welcome_ || open_->isEnabled()) select_file();
  });
  auto* save_key = new QShortcut(QKeySequence::Save, this);
  // Before the bars are shown there is no work to save, and during a generation the disabled
  // button blocks the key as well.
  connect(save_key, &QShortcut::activated, this, [this] {
    if (!welcome_ && top_bar_->isVisible() && save_->isEnabled()) save_project();
  });
  connect(&poll_timer_, &QTimer::timeout, this, &VarnelGUI::update_progress_bar);

  resize(static_cast<int>(screen_area.width() * 0.8), static_cast<int>(screen_area.height() * 0.8));
  move(screen_area.topLeft());
  // The window is shown before anything is opened because start_descriptives() derives the figure
  // height from the real heights of the window and the top bar.
  if (get_os_type() == "windows") showMaximized();
  else show();

  if (!load_path) {
    build_welcome_screen();
  } else if (project_path_) {
    if (names_a_file(*project_path_)) load_project(*project_path_);
    else {
      build_welcome_screen();
      message(QStringLiteral("Open Project"), QStringLiteral("No project file was found at:\n%1").arg(q(*load_path)));
    }
  } else if (!open_path(*load_path)) {
    build_welcome_screen();
    message(QStringLiteral("Open File"), QStringLiteral("No file was found at:\n%1").arg(q(*load_path)));
  }
}

VarnelGUI::~VarnelGUI() {
  // The worker is joined first, while everything it uses still exists. The autosaver works through
  // the session's job runner and goes next; stop_all() then ends what is left, such as a
  // recomputation whose completion refers to this window.
  stop_generation();
  autosave_.reset();
  session_.jobs().stop_all();
}

// --- the session ---------------------------------------------------------------------------

void VarnelGUI::build_edit_menu() {
  edit_menu_ = menuBar()->addMenu(QStringLiteral("&Edit"));
  edit_menu_->setAccessibleName(QStringLiteral("Edit"));
  // The items name the command: "Undo Remove Outliers (Ozone)".
  undo_action_ = new QAction(QStringLiteral("Undo"), this);
  undo_action_->setShortcut(QKeySequence::Undo);
  redo_action_ = new QAction(QStringLiteral("Redo"), this);
  // Ctrl+Shift+Z everywhere, and the platform's own redo keys; a key listed twice would make
  // the shortcut ambiguous and do nothing.
  QList<QKeySequence> redo_keys{QKeySequence(QStringLiteral("Ctrl+Shift+Z"))};
  for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Redo))
    if (!redo_keys.contains(key)) redo_keys << key;
  redo_action_->setShortcuts(redo_keys);
  edit_menu_->addAction(undo_action_);
  edit_menu_->addAction(redo_action_);
  QUndoStack& stack = session_.undo_stack();
  // The actions act on the stack alone. The views follow through the session's signals wired in
  // connect_session(), so an undo needs no refresh code here.
  connect(undo_action_, &QAction::triggered, &stack, &QUndoStack::undo);
  connect(redo_action_, &QAction::triggered, &stack, &QUndoStack::redo);
  connect(&stack, &QUndoStack::indexChanged, this, &VarnelGUI::update_edit_actions);
  connect(&stack, &QUndoStack::cleanChanged, this, &VarnelGUI::update_edit_actions);
  // The stack sends nothing when a worker begins or ends its reading, so without this connection
  // the two items would keep an outdated enabled state.
  connect(&session_, &Session::readingChanged, this, &VarnelGUI::update_edit_actions);
  // A table copied from a spreadsheet: on the welcome screen or over a loaded table.
  edit_menu_->addSeparator();
  QAction* paste = edit_menu_->addAction(QStringLiteral("Paste Table"));
  paste->setShortcut(QKeySequence::Paste);
  // Pasting replaces the work just as opening does, hence the same condition as for the "Open"
  // shortcut.
  connect(paste, &QAction::triggered, this, [this] {
    if (welcome_ || open_->isEnabled()) paste_table();
  });
  // Sets the first state by hand, since no signal arrives before something changes.
  update_edit_actions();
}

// Undo and redo wait while a worker reads the variables they would change.
void VarnelGUI::update_edit_actions() {
  const QUndoStack& stack = session_.undo_stack();
  const bool free = !session_.reading();
  undo_action_->setEnabled(free && stack.canUndo());
  redo_action_->setEnabled(free && stack.canRedo());
  // The text follows the stack even while the item is disabled, so the user can see which command
  // is waiting.
  undo_action_->setText(stack.canUndo() ? QStringLiteral("Undo %1").arg(stack.undoText()) : QStringLiteral("Undo"));
  redo_action_->setText(stack.canRedo() ? QStringLiteral("Redo %1").arg(stack.redoText()) : QStringLiteral("Redo"));
}

// The bare program name stands only while there are neither variables nor a source path; a file
// that gave no variables still shows its name.
void VarnelGUI::update_title() {
  const QString program = title_for(version_);
  if (session_.empty() && session_.source_path().empty()) setWindowTitle(program);
  else setWindowTitle(QStringLiteral("%1[*] - %2").arg(q(session_.display_name()), program));
  // Qt replaces the [*] in the title with a star while this flag is set and with nothing
  // otherwise, so the title text itself need not change on saving.
  setWindowModified(session_.modified());
}

// Connects the session's signals to the window before any widget exists, and the views are made
// later still, on first use. Slots that touch a view therefore have to check, directly or in the
// function they call, that its widget is there.
void VarnelGUI::connect_session() {
  connect(&session_, &Session::modifiedChanged, this, &VarnelGUI::update_title);
  connect(&session_, &Session::workReplaced, this, &VarnelGUI::update_title);
  connect(&session_, &Session::workReplaced, this, [this] {
    // Results that arrive with the new work count as seen at once, so mark_new_custom_results()
    // adds no preparation lines to them.
    custom_results_seen_.clear();
    for (const auto& a : session_.cstats()) custom_results_seen_.insert(a);
    // The quick view lets go of the old work's results (and through them its variables) at
    // once, not when it is shown next.
    give_qstats(true);
  });
  // Comes for every change of the list, removals included; the set of seen results sorts out which
  // entries are new.
  connect(&session_, &Session::cstatsChanged, this, &VarnelGUI::mark_new_custom_results);
  // A change or its undo: the quick statistics view shows the list as it is now (during a
  // generation the poll hands the growing list over instead).
  connect(&session_, &Session::qstatsChanged, this, [this] {
    // Passing false lets give_qstats() refresh the view in place, unless the session has meanwhile
    // got another store.
    if (!job_ || job_->kind != NavOption::qstat) give_qstats(false);
  });
  connect(&session_, &Session::quickPairsStale, this, &VarnelGUI::recompute_stale_pairs);
  // A variable joined or left the work (a command of data preparation): the views follow.
  connect(&session_, &Session::variablesChanged, this, [this] {
    if (job_) return;  // a generation hands its lists over itself
    give_desc_vars();
    if (cstat_view_.widget) cstat_view_.update_variables(session_.variables());
  });
  // A saved plot edit or its undo: the quick analysis shown draws again.
  connect(&session_, &Session::analysisChanged, this, [this](const StatAnalysisPtr& changed) {
    // Custom analyses are left out here; is_quick() picks the ones this view can be showing.
    if (qstat_view_.widget && session_.is_quick(*changed)) qstat_view_.draw_content();
  });
}

// Only the pairs a change dropped, on copies of their variables; the session keeps what is
// still current when they arrive. Pairs of a quick statistics run not yet made are its own.
void VarnelGUI::recompute_stale_pairs() {
  if (!session_.gen_qstat() || session_.stale_quick_pairs().empty()) return;
  // One recomputation at a time. Changes that arrive meanwhile just set the flag, so five of them
  // lead to a single further run, which then takes all pairs still stale.
  if (recomputing()) {
    recompute_again_ = true;
    return;
  }
  // Work and completion are separate closures that both need the results, so these are held by
  // shared pointers. The copies of the variables are made here, before the job starts, so later
  // edits cannot reach them.
  auto pairs = std::make_shared<std::vector<DetachedPair>>(detach_pairs(session_.stale_quick_pairs()));
  auto results = std::make_shared<std::vector<RecomputedPair>>();
  const double width = quick_figure_width();
  Job job;
  job.work = [pairs, results, width](const WorkerControl& control) {
    *results = recompute_quick_pairs(*pairs, width, control);
  };
  job.done = [this, results] {
    // An entry may carry no analysis. The lines go on before the session receives the results, so
    // the views never see a recomputed analysis without them.
    for (const auto& r : *results)
      if (r.analysis) add_preparation_lines(*r.analysis, prepared_table_.prepared().lines);
    session_.add_recomputed_qstats(std::move(*results));
    // The flag is cleared before the call because the call itself may set it again.
    if (std::exchange(recompute_again_, false)) recompute_stale_pairs();
  };
  recompute_job_ = session_.jobs().start(std::move(job));
}

// Saves to the project's own file, or asks for one where the work has none.
bool VarnelGUI::save_for_prompt() {
  // Success is read from the session and not from the call: a cancelled chooser or a failed write
  // returns normally but leaves the work modified. The answer is then false, and the closing or
  // opening that asked does not go on.
  save_project(session_.project_path());
  return !session_.modified();
}

// True means the caller may replace or drop the present work. `before` completes the question, so
// "closing" asks to save the changes "before closing". Callers ask before they alter any state, so
// that a cancel leaves everything as it was.
bool VarnelGUI::settle_unsaved_changes(const QString& before) {
  if (!session_.modified()) return true;
  const QString question =
      QStringLiteral("Save the changes to %1 before %2?").arg(q(session_.display_name()), before);
  // Starts as cancel, the answer that loses nothing.
  UnsavedChoice choice = UnsavedChoice::cancel;
  // A function set here answers in place of the dialog; path_chooser_, recovery_asker_ and
  // load_options_chooser_ do the same for their dialogs.
  if (unsaved_asker_) {
    choice = unsaved_asker_(question);
  } else {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Unsaved Changes"), question,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::Save);
    // exec() runs its own event loop until it is answered, so timers go on firing in the meantime.
    // Escape counts as the Cancel button.
    const int answer = box.exec();
    choice = answer == QMessageBox::Save      ? UnsavedChoice::save
             : answer == QMessageBox::Discard ? UnsavedChoice::discard
                                              : UnsavedChoice::cancel;
  }
  switch (choice) {
    case UnsavedChoice::save: return save_for_prompt();
    case UnsavedChoice::discard: return true;
    case UnsavedChoice::cancel: return false;
  }
  return false;
}

// Returns true only when recovered work is in the session and on the screen. False covers no
// recovery file, a refusal and a file that could not be restored, so the caller cannot tell these
// apart.
bool VarnelGUI::offer_recovery() {
  const fs::path file = autosave_->file();
  const auto written = recovery_written_at(file);
  if (!written) return false;
  const QString question =
      QStringLiteral("Recover the work from %1?").arg(written->toString(QStringLiteral("HH:mm")));
  bool recover = false;
  if (recovery_asker_) {
    recover = recovery_asker_(question);
  } else {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Recover Work"), question, QMessageBox::NoButton, this);
    QPushButton* yes = box.addButton(QStringLiteral("Recover"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Discard"), QMessageBox::DestructiveRole);
    box.setDefaultButton(yes);
    box.exec();
    // Buttons added with a text have no standard code for exec() to return, so the clicked button
    // itself is compared.
    recover = box.clickedButton() == yes;
  }
  if (!recover) {
    // A refusal removes the file, otherwise the same question would come back at the next start.
    // After a failed restore it is not removed here.
    remove_recovery(file);
    return false;
  }
  // Restoring replaces the variables a worker may be reading, so the worker has to be joined
  // first.
  if (busy()) stop_generation();
  try {
    session_.restore(read_recovery(file), {}, true);
  } catch (const std::exception& e) {
    message_box(true, QStringLiteral("Error Loading Project"), q(e.what()));
    return false;
  }
  // Comes after the restore, so that a failed one does not take the welcome screen away.
  show_bars();
  file_label_->setText(q(session_.display_name()));
  file_label_->setAccessibleDescription(file_label_->text());
  show_restored_work();
  return true;
}

// The views show restored work (an opened project, a recovered session) without generating
// anything the work already holds.
void VarnelGUI::show_restored_work() {
  // Goes first because data_lines() below reads the preparation from this table.
  prepared_table_.restore(session_.variables(), session_.state().preparation, session_.state().unprepared);
  if (data_view_) data_view_->set_variables(session_.variables(), data_lines());
  // A value left from earlier work would make update_content_frame() believe the view is already
  // being generated, and descriptives missing from the restored work would never start.
  loading_.reset();
  if (!navigation_is_on_) enable_navigation();
  switch_to_descriptives();
  if (session_.gen_cstat() && cstat_view_.widget) {
    cstat_view_.update_variables(session_.variables());
    cstat_view_.refresh_stats();
  }
}

void VarnelGUI::build_top_bar() {
  top_bar_ = new QWidget(centralWidget());
  KelvorStyle::set_style(top_bar_, QStringLiteral("load_file_frame.TFrame"));
  auto* row = new QHBoxLayout(top_bar_);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(4);
  open_ = bar_button(QStringLiteral("Open"), top_bar_);
  file_label_ = new QLabel(QStringLiteral("<Select file to upload>"), top_bar_);
  KelvorStyle::set_style(file_label_, QStringLiteral("simple.TLabel"));
  file_label_->setFont(app_font("text_font_italic"));
  // Set on the label itself, so it wins over the application's style sheet.
  file_label_->setStyleSheet(QStringLiteral("font-style: italic;"));  // the theme's label font is upright
  file_label_->setAccessibleName(QStringLiteral("File"));
  file_label_->setAccessibleDescription(file_label_->text());
  save_ = bar_button(QStringLiteral("Save Project"), top_bar_);
  help_ = bar_button(QStringLiteral("Help"), top_bar_);
  settings_ = bar_button(QStringLiteral("⚙️"), top_bar_);
  // Replaces the symbol that bar_button() took as the name, so a screen reader has a word to say.
  settings_->setAccessibleName(QStringLiteral("Settings"));
  settings_->setToolTip(QStringLiteral("Settings"));
  row->addWidget(open_);
  row->addWidget(file_label_);
  row->addStretch(1);
  row->addWidget(save_);
  row->addWidget(help_);
  row->addWidget(settings_);
  connect(open_, &QPushButton::clicked, this, &VarnelGUI::select_file);
  // Goes through a lambda because clicked() carries a bool, which is no path for save_project().
  connect(save_, &QPushButton::clicked, this, [this] { save_project(); });
  connect(help_, &QPushButton::clicked, this, &VarnelGUI::open_help);
  connect(settings_, &QPushButton::clicked, this, &VarnelGUI::open_settings);
}

// Holds just the progress bar at first. enable_navigation() puts the buttons in front of it once
// there is data to navigate.
void VarnelGUI::build_navigation_bar() {
  nav_bar_ = new QWidget(centralWidget());
  KelvorStyle::set_style(nav_bar_, QStringLiteral("navigation_frame.TFrame"));
  auto* row = new QHBoxLayout(nav_bar_);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(4);
  progress_bar_ = new QProgressBar(nav_bar_);
  progress_bar_->setOrientation(Qt::Horizontal);
  progress_bar_->setRange(0, 100);
  progress_bar_->setValue(0);
  progress_bar_->setTextVisible(true);
  progress_bar_->setAccessibleName(QStringLiteral("Progress"));
  progress_bar_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  KelvorStyle::set_style(progress_bar_, QString::fromLatin1(PROGRESS_STYLE));
  row->addWidget(progress_bar_, 1);  // takes the remaining width while shown
  row->addStretch(0);                 // keeps the buttons at their size while it is hidden
  progress_bar_->hide();
}

void VarnelGUI::build_welcome_screen() {
  welcome_ = new WelcomeScreen(this, q(global_settings::get_image_path()), centralWidget());
  // Inserted above the hidden bars, which take no room, so the welcome screen fills the window.
  // The cast relies on the constructor having given the central widget a QVBoxLayout.
  static_cast<QVBoxLayout*>(centralWidget()->layout())->insertWidget(0, welcome_, 1);
  connect(welcome_, &WelcomeScreen::openFile, this, &VarnelGUI::select_file);
  connect(welcome_, &WelcomeScreen::openProject, this, [this] { load_project(); });
  connect(welcome_, &WelcomeScreen::openSettings, this, &VarnelGUI::open_settings);
  connect(welcome_, &WelcomeScreen::openHelp, this, &VarnelGUI::open_help);
  welcome_->show();
  // Forces the layout now, so that redraw() finds the final size instead of the one a new widget
  // starts with.
  centralWidget()->layout()->activate();
  welcome_->redraw();
}

// Does nothing once the screen is gone, so show_bars() can call it for each opening.
void VarnelGUI::cleanup_welcome_screen() {
  if (!welcome_) return;
  removeEventFilter(welcome_);
  welcome_->hide();
  welcome_->deleteLater();  // it may be the sender of the click being handled
  // The shortcuts and "Paste Table" take a non-null pointer to mean that the welcome screen is
  // showing, so it must be cleared now and not when the deletion happens.
  welcome_ = nullptr;
}

void VarnelGUI::show_bars() {
  cleanup_welcome_screen();
  top_bar_->show();
  nav_bar_->show();
  content_->show();
  centralWidget()->layout()->activate();  // sizes are known before a worker takes them
}

// An empty result means the user cancelled. A set path_chooser_ answers for opening and saving
// alike, and its path is returned unchanged.
QString VarnelGUI::choose_path(const QString& title, const QString& filters, bool save) {
  if (path_chooser_) return path_chooser_(title, filters);
  if (save) {
    QFileDialog dialog(this, title, QString(), filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets this one: "study" is saved as "study.tavrel".
    dialog.setDefaultSuffix(QStringLiteral("tavrel"));
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().front()
                                                                                    : QString();
  }
  return QFileDialog::getOpenFileName(this, title, QString(), filters);
}

// Unlike choose_path(), completes the extension for a set chooser too, and leaves the question
// about overwriting to the caller. An empty result means cancelled.
QString VarnelGUI::choose_save_path(const QString& title, const QString& filters, const QString& suffix) {
  QString path;
  if (path_chooser_) {
    path = path_chooser_(title, filters);
  } else {
    QFileDialog dialog(this, title, QString(), filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);  // the caller asks, for every chooser alike
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) path = dialog.selectedFiles().front();
  }
  // With the suffix "png", "plot" becomes "plot.png" while "plot.svg" stays. Anything after the
  // last dot counts as an extension, so "run.2" stays as well.
  if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + suffix;
  return path;
}

void VarnelGUI::select_file() {
  QStringList filters;
  for (const auto& f : FileLoader::dialog_filters()) filters << q(f.pattern());
  const std::string path = choose_path(QStringLiteral("Open a file"), filters.join(QStringLiteral(";;")), false)
                               .toStdString();
  // Also the way out after a cancel, which gives an empty path.
  if (!names_a_file(path)) return;
  // A project skips the question about load options, which concerns data files.
  if (ends_with(path, PROJECT_EXT)) {
    open_path(path);
    return;
  }
  // No options means that the dialog was cancelled, and the present work stays untouched.
  if (const auto options = load_options_chooser_ ? load_options_chooser_(path) : ask_load_options(this, path))
    open_path(path, *options);
}

// The result says whether the path names a file, not whether it was opened: a running worker or a
// cancelled question also gives true. Callers use false to say that no file was found.
bool VarnelGUI::open_path(const std::string& path, const LoadOptions& options) {
  if (!names_a_file(path)) return false;
  if (ends_with(path, PROJECT_EXT)) {
    load_project(path);
    return true;
  }
  // The worker is checked first, so nobody is asked about saving for an opening that cannot
  // happen. Path, options and label change only after both tests pass.
  if (busy() || !settle_unsaved_changes(QStringLiteral("opening another file"))) return true;
  load_options_ = options;
  file_path_ = path;
  // load_data() prefers a pasted text over the path, so one left from before would be read in
  // place of this file.
  pasted_.reset();
  file_label_->setText(q(path));
  file_label_->setAccessibleDescription(q(path));
  show_bars();
  load_data();
  return true;
}

void VarnelGUI::paste_table() {
  const QString text = QGuiApplication::clipboard()->text();
  if (text.trimmed().isEmpty()) {
    message(QStringLiteral("Paste Table"), QStringLiteral("The clipboard holds no table to paste."));
    return;
  }
  if (busy() || !settle_unsaved_changes(QStringLiteral("pasting a table"))) return;
  pasted_ = text.toStdString();
  // Without a path the session records no source file for the pasted table.
  file_path_.clear();
  // Options chosen for an earlier file must not shape how the pasted text is read.
  load_options_ = {};
  file_label_->setText(QStringLiteral("Pasted table"));
  file_label_->setAccessibleDescription(file_label_->text());
  show_bars();
  load_data();
}

// Reading and parsing a large table takes seconds: it runs on the worker thread while the
// window shows "Loading file" and stays responsive; the steps after it run on this thread.
void VarnelGUI::load_data() {
  // A second Generation would replace the running one and block this thread while joining it.
  if (job_) return;
  set_generation_buttons(false, true);
  enable_progress_bar(QStringLiteral("Loading file"));
  set_progress_maximum(1);  // a busy bar would hide the label; the steps are known once read
  job_ = std::make_unique<Generation>(session_);
  job_->reading = true;
  Generation* g = job_.get();
  // The path, text and options are captured as copies, so the worker does not depend on window
  // members that may change. The pointer g stays valid because the Generation's destructor waits
  // for this job.
  g->start([g, path = file_path_, pasted = pasted_, options = load_options_] {
    try {
      Table table = pasted ? FileLoader().load_text(*pasted, "The pasted table", options) : FileLoader().load(path, options);
      // Has to be read before the next step, which moves the table away.
      g->declared_codes = prep::declared_missing_codes(table);
      // The variables take over the columns.
      g->parsed = parse_dataframe(std::move(table));
    } catch (const LoaderError& e) {
      // Failures are kept as text and shown by finish_load(), since the worker must not open
      // windows.
      g->read_failure = e.printed();
    } catch (const std::exception& e) {
      g->read_failure = e.what();
    }
    // Set after a failure too, otherwise the poll would wait without end.
    g->finished = true;
  });
  poll_timer_.start(PROGRESS_POLL_MS);
}

void VarnelGUI::finish_load() {
  // Emptying job_ first frees the slot: switch_to_descriptives() at the end starts the next
  // Generation, and start_descriptives() returns at once while one is there. The local pointer
  // keeps the results alive until this function ends.
  std::unique_ptr<Generation> job = std::move(job_);
  set_generation_buttons(true, true);
  disable_progress_bar();
  try {
    // Thrown again here so that a failed read and a failure in the steps below reach the user
    // through the same catch.
    if (job->read_failure) throw std::runtime_error(*job->read_failure);
    ParsedVariables parsed = std::move(*job->parsed);
    QString problems;
    for (const auto& [column, failure] : parsed.problems)
      problems += QStringLiteral("Variable %1: %2\n").arg(q(column), q(failure));
    // A table without usable columns still replaces the previous work, with an empty list, and the
    // bar keeps showing "No data!" with no generation started.
    if (parsed.variables.empty()) {
      session_.load_variables({}, file_path_);
      enable_progress_bar(QStringLiteral("No data!"));
      // The columns' problems say why none became a variable.
      message(QStringLiteral("Load Data"), problems.isEmpty() ? QStringLiteral("No data could be loaded from file!")
                                                              : QStringLiteral("No data could be loaded from file!\n") + problems);
      return;
    }
    if (!problems.isEmpty())
      message(QStringLiteral("Load Data"), QStringLiteral("Problems occurred while loading the data:\n") + problems);
    // Forgets a generation belonging to the previous file, so that the switch below starts a new
    // one.
    loading_.reset();
    // Nothing generated yet, and no analyses of the previous file stay.
    session_.load_variables(std::move(parsed.variables), file_path_,
                            load_options_ == LoadOptions{} ? std::nullopt : std::optional(load_options_));
    // Takes its variables from the session, so it must follow load_variables().
    prepared_table_.load(session_.variables());
    // Needs the table just loaded above, since the codes become a step of its preparation. A
    // returned text says why they could not be applied, and the load still goes on without them.
    if (const auto fault = take_declared_missing_codes(session_, prepared_table_, std::move(job->declared_codes),
                                                       q(session_.display_name()), [this] { preparation_changed(); }))
      message(QStringLiteral("Load Data"), QStringLiteral("The file's missing-value codes do not apply:\n%1").arg(q(*fault)));
    if (cstat_view_.widget) {
      cstat_view_.refresh_stats();
      cstat_view_.update_variables(session_.variables());
    }
    if (!navigation_is_on_) enable_navigation();
    // The switch is what starts the descriptives, by way of update_content_frame().
    switch_to_descriptives();
  } catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
    message(QStringLiteral("Load Data"), QStringLiteral("A problem appeared while loading the data:\n%1").arg(q(e.what())));
  }
}

// To be called once: a second call would add four more buttons, which is why callers test
// navigation_is_on_. Positions 0 to 3 place the buttons before the progress bar.
void VarnelGUI::enable_navigation() {
  auto* row = static_cast<QHBoxLayout*>(nav_bar_->layout());
  nav_desc_ = bar_button(QStringLiteral("Data Summary - variables"), nav_bar_);
  nav_qstat_ = bar_button(QStringLiteral("Quick Statistics"), nav_bar_);
  nav_cstat_ = bar_button(QStringLiteral("Custom Statistics"), nav_bar_);
  nav_data_ = bar_button(QStringLiteral("Data"), nav_bar_);
  KelvorStyle::set_style(nav_desc_, QStringLiteral("nav_selected.TButton"));
  row->insertWidget(0, nav_desc_);
  row->insertWidget(1, nav_qstat_);
  row->insertWidget(2, nav_cstat_);
  row->insertWidget(3, nav_data_);
  connect(nav_desc_, &QPushButton::clicked, this, &VarnelGUI::switch_to_descriptives);
  connect(nav_qstat_, &QPushButton::clicked, this, &VarnelGUI::switch_to_qstats);
  connect(nav_cstat_, &QPushButton::clicked, this, &VarnelGUI::switch_to_cstats);
  connect(nav_data_, &QPushButton::clicked, this, &VarnelGUI::switch_to_data);
  navigation_is_on_ = true;
}

// Null until enable_navigation() has run, so callers check the result.
QPushButton* VarnelGUI::nav_button(NavOption option) const {
  switch (option) {
    case NavOption::desc: return nav_desc_;
    case NavOption::qstat: return nav_qstat_;
    case NavOption::cstat: return nav_cstat_;
    case NavOption::data: return nav_data_;
  }
  return nullptr;
}

// Null for a view that has not been shown yet, as each is made on its first showing.
QWidget* VarnelGUI::view(NavOption option) const {
  switch (option) {
    case NavOption::desc: return desc_view_.widget;
    case NavOption::qstat: return qstat_view_.widget;
    case NavOption::cstat: return cstat_view_.widget;
    case NavOption::data: return data_view_;
  }
  return nullptr;
}

// With navigation true the views are locked too, as while a file is read or described.
// start_qstats() disables just Save and Open, so the user can move between views while quick
// statistics arrive.
void VarnelGUI::set_generation_buttons(bool enabled, bool navigation) {
  save_->setEnabled(enabled);
  open_->setEnabled(enabled);
  if (navigation)
    for (auto* b : {nav_desc_, nav_qstat_, nav_cstat_, nav_data_})
      if (b) b->setEnabled(enabled);
}

// The selected view's button looks selected, the other views hide.
void VarnelGUI::switch_to(NavOption selected) {
  // Set first, because update_content_frame() and bind_wheel_to_selected() read the choice from
  // here.
  navbar_ = selected;
  constexpr NavOption kOptions[] = {NavOption::desc, NavOption::qstat, NavOption::cstat, NavOption::data};
  for (const NavOption option : kOptions)
    if (QPushButton* button = nav_button(option))
      KelvorStyle::set_style(button, option == selected ? QStringLiteral("nav_selected.TButton")
                                                        : QStringLiteral("nav_not_selected.TButton"));
  // The others hide before the selected one is shown, so two views do not share the content area
  // in between.
  for (const NavOption option : kOptions)
    if (QWidget* other = view(option); other && option != selected) other->hide();
  update_content_frame();
}

void VarnelGUI::switch_to_descriptives() { switch_to(NavOption::desc); }
void VarnelGUI::switch_to_qstats() { switch_to(NavOption::qstat); }
void VarnelGUI::switch_to_cstats() { switch_to(NavOption::cstat); }
void VarnelGUI::switch_to_data() { switch_to(NavOption::data); }

// Makes the chosen view current and, where needed, starts its generation: not if the session
// already has the results, nor if loading_ says they are on their way. Starting comes before
// showing, so the view opens on the emptied list and the poll fills it.
void VarnelGUI::update_content_frame() {
  try {
    switch (navbar_) {
      case NavOption::desc:
        if (!session_.gen_desc() && loading_ != NavOption::desc) start_descriptives();
        show_desc_view();
        break;
      case NavOption::qstat:
        // If the user cancels the question in start_qstats(), loading_ stays unset; the view then
        // shows what there is, and the next visit asks again.
        if (!session_.gen_qstat() && loading_ != NavOption::qstat) start_qstats();
        show_qstat_view();
        break;
      case NavOption::cstat:
        show_cstat_view();
        session_.set_gen_cstat(true);
        break;
      case NavOption::data:
        show_data_view();
        break;
    }
    bind_wheel_to_selected();
  } catch (const std::exception& e) {
    message(QStringLiteral("Navigation"), QStringLiteral("A problem appeared while loading the data:\n%1").arg(q(e.what())));
  }
}

void VarnelGUI::bind_wheel_to_selected() {
  // The views left behind let go of the wheel before the selected one takes it, so scrolling does
  // not move a hidden view.
  if (desc_view_.widget && navbar_ != NavOption::desc) desc_view_.unbind_scroll();
  if (qstat_view_.widget && navbar_ != NavOption::qstat) qstat_view_.unbind_scroll();
  if (cstat_view_.widget && navbar_ != NavOption::cstat) cstat_view_.unbind_scroll();
  switch (navbar_) {
    case NavOption::desc:
      if (desc_view_.widget) desc_view_.bind_scroll_wheel();
      break;
    case NavOption::qstat:
      if (qstat_view_.widget) qstat_view_.bind_scroll_wheel();
      break;
    case NavOption::cstat:
      if (cstat_view_.widget) cstat_view_.bind_scroll_wheel();
      break;
    case NavOption::data: break;  // the table scrolls itself
  }
}

// Does nothing before the view exists; show_desc_view() calls it again after making one.
void VarnelGUI::give_desc_vars() {
  if (!desc_view_.widget) return;
  desc_view_.update_vars(session_.desc_vars(), prepared_table_.prepared().lines);
  shown_desc_vars_ = session_.desc_vars();
}

// Empty when the quick view has not been made, since qobject_cast gives null for a null pointer.
std::vector<StatAnalysisPtr> VarnelGUI::shown_qstats() const {
  std::vector<StatAnalysisPtr> shown;
  if (const auto* view = qobject_cast<const QstatsContentFrameWidget*>(qstat_view_.widget))
    for (size_t i = 0; i < view->display_count(); ++i) shown.push_back(view->displayed(i));
  return shown;
}

// A different store, from a new run or replaced work, needs the view set up anew, as does `init`;
// with the same store a refresh is enough. shown_quick_ records which store the view has, so the
// next call can tell.
void VarnelGUI::give_qstats(bool init) {
  if (!qstat_view_.widget) return;
  if (init || shown_quick_ != session_.quick()) qstat_view_.init_stats(session_.quick());
  else qstat_view_.refresh_stats();
  shown_quick_ = session_.quick();
}

void VarnelGUI::show_desc_view() {
  if (!desc_view_.widget) {
    desc_view_ = make_descriptives_view(content_, session_.desc_vars(), session_, AppSettings::setting(), progress_bar_);
    content_->layout()->addWidget(desc_view_.widget);
  }
  desc_view_.widget->show();
  give_desc_vars();
}

// The first call makes the view on the current store and has to record that store itself, as it
// returns before give_qstats() would.
void VarnelGUI::show_qstat_view() {
  if (!qstat_view_.widget) {
    qstat_view_ = make_qstats_view(content_, session_.quick(), AppSettings::setting(), progress_bar_);
    if (auto* view = qobject_cast<QstatsContentFrameWidget*>(qstat_view_.widget)) view->set_session(&session_);
    // "Remove Statistic" is an undoable change of the work, also while the worker delivers.
    if (auto* view = qobject_cast<QstatsContentFrameWidget*>(qstat_view_.widget))
      connect(view, &QstatsContentFrameWidget::statisticRemoved, this,
              [this](const StatAnalysisPtr& removed) { session_.remove_analysis(removed); });
    content_->layout()->addWidget(qstat_view_.widget);
    qstat_view_.widget->show();
    qstat_view_.draw_content();
    shown_quick_ = session_.quick();
    return;
  }
  qstat_view_.widget->show();
  give_qstats(true);
}

void VarnelGUI::show_cstat_view() {
  if (!cstat_view_.widget) {
    cstat_view_ = make_cstats_view(content_, session_.variables(), session_, AppSettings::setting(), progress_bar_);
    // Handed over as a function, so the view gets the lines in force when it asks and not those
    // from when it was made.
    static_cast<CstatsContentFrameWidget*>(cstat_view_.widget)->set_preparation_lines(
        [this] { return prepared_table_.prepared().lines; });
    content_->layout()->addWidget(cstat_view_.widget);
    cstat_view_.widget->show();
    if (!session_.cstats().empty()) cstat_view_.draw_content();
    return;
  }
  cstat_view_.update_variables(session_.variables());
  cstat_view_.refresh_stats();
  cstat_view_.widget->show();
}

void VarnelGUI::show_data_view() {
  if (!data_view_) {
    data_view_ = new DataView(content_, session_);
    // A worker reads the variables while it runs: no cell or step changes meanwhile.
    data_view_->set_edit_guard([this] { return !busy() && !recomputing(); });
    data_view_->set_table(&prepared_table_, [this] { preparation_changed(); });
    content_->layout()->addWidget(data_view_);
  }
  // Variables are handed over only if the list differs, so coming back to an unchanged table does
  // not reset the view.
  if (data_view_->model()->variables() != session_.variables()) data_view_->set_variables(session_.variables(), data_lines());
  data_view_->show();
}

// A custom analysis made on a prepared table says so, as the quick analyses do: the lines go
// on once, when it joins the list (an undone removal brings back one that has them).
void VarnelGUI::mark_new_custom_results() {
  // insert() reports true just for a result not seen before. Removed results stay in the set,
  // which is what prevents a second set of lines after an undone removal.
  for (const auto& a : session_.cstats())
    if (custom_results_seen_.insert(a).second) add_preparation_lines(*a, prepared_table_.prepared().lines);
}

// The preparation's lines and, for a table of counts without a weight, the suggestion of one.
std::vector<std::string> VarnelGUI::data_lines() const {
  // These additions are for the data view; the analyses receive the bare preparation lines.
  const PreparedVariables& prepared = prepared_table_.prepared();
  std::vector<std::string> lines = prepared.lines;
  if (prepared.weight_suggestion) lines.push_back(*prepared.weight_suggestion + " (Weight…)");
  if (!prepared_table_.can_change()) lines.push_back(prepared_table_.fixed_reason());
  return lines;
}

// Other steps give other variables: a new table is described at once, as a newly read one is
// (the quick statistics need the types); an undone step brings back what was made before.
// Custom analyses keep what they were computed on.
void VarnelGUI::preparation_changed() {
  if (cstat_view_.widget) cstat_view_.update_variables(session_.variables());
  if (data_view_) data_view_->set_variables(session_.variables(), data_lines());
  // The flag separates the two cases: new variables have no descriptions yet and the switch starts
  // them, while descriptions that came back with an undo just need to be shown.
  if (!session_.gen_desc()) switch_to_descriptives();
  else give_desc_vars();
}

// --- workers -------------------------------------------------------------------------------

// The width the quick analyses' figures are laid out at: their share of the card.
double VarnelGUI::quick_figure_width() const { return width() * 5.0 / 9.0 - 30; }

namespace {
// Leaves a core to the user-interface thread where there are several.
unsigned worker_threads() {
  // hardware_concurrency() may return 0 when the number is unknown; this makes it 1.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // 8 cores give 7 threads and 3 give 2, while 2 and 1 are used in full because giving one up
  // would cost too much or leave none.
  return cores > 2 ? cores - 1 : cores;
}
}  // namespace

// Describes each variable on a worker, one progress step per variable. The finished ones collect
// in the Generation, from where take_partial_results() shows them while the rest is still running.
void VarnelGUI::start_descriptives() {
  if (job_) return;  // one worker at a time
  loading_ = NavOption::desc;
  set_generation_buttons(false, true);
  enable_progress_bar(QStringLiteral("Loading file"));
  set_progress_maximum(static_cast<int>(session_.variables().size()));
  // A new queue, so steps left by a stopped generation are not counted towards this one.
  pb_queue_ = std::make_shared<ProgressQueue>();
  // Empties the list and marks it unfinished. The poll compares lengths to notice growth, so it
  // has to start from nothing.
  session_.set_desc_vars({}, false);

  // Half of what remains after four bar heights and 60 pixels, but at least 120. A window 1000
  // high with a bar of 40 gives (1000 - 160 - 60) / 2 = 390; at 300 high the result 40 is raised
  // to 120.
  const double fig_height = std::max(120.0, (height() - 4.0 * top_bar_->height() - 60) * 0.5);
  job_ = std::make_unique<Generation>(session_);
  job_->kind = NavOption::desc;
  job_->queue = pb_queue_;
  Generation* g = job_.get();
  g->start([g, vars = session_.variables(), fig_height] {
    const WorkerControl control{g->queue.get(), &g->stop, worker_threads()};
    std::vector<std::string> failed;
    try {
      // Called as each variable is ready; the lock keeps the append apart from the poll, which
      // copies the list.
      failed = describe_each(vars, fig_height, control, nullptr, [g](const StatvarPtr& v) {
        std::scoped_lock lock(g->mutex);
        g->vars.push_back(v);
      });
    } catch (const std::exception& e) {
      // The failure ends the work early but normally: what was delivered before it stays and is
      // shown.
      log::error(COMPONENT, std::string("Descriptives worker: ") + e.what());
    }
    {
      std::scoped_lock lock(g->mutex);
      g->failed = std::move(failed);
    }
    g->finished = true;
  });
  ++workers_started_;
  poll_timer_.start(PROGRESS_POLL_MS);
}

// No value means the user cancelled. Up to kAskAbovePairs pairs all variables are returned without
// a question; beyond that the dialog gets an estimate of the time per pair at the width the
// figures will have, and the user chooses.
std::optional<std::vector<StatvarPtr>> VarnelGUI::variables_to_pair() {
  const auto& variables = session_.variables();
  const QuickPairs pairs(variables);
  if (pairs.size() <= kAskAbovePairs) return variables;
  const double width = quick_figure_width();
  QuickBatteryDialog ask(this, variables, measure_seconds_per_pair(variables, pairs, width), worker_threads());
  if (ask.exec() != QDialog::Accepted) return std::nullopt;
  return ask.chosen();
}

void VarnelGUI::start_qstats() {
  if (job_) return;
  // Asked before any state changes, so a cancel leaves the session, the buttons and loading_ as
  // they were.
  const auto chosen = variables_to_pair();
  if (!chosen) return;
  loading_ = NavOption::qstat;
  const double width = quick_figure_width();
  auto store = std::make_shared<QuickResults>(*chosen, width);
  store->set_lines(prepared_table_.prepared().lines);
  // The empty store goes in marked as unfinished; the poll adds to it and finish_generation()
  // completes it.
  session_.set_quick(std::move(store), false);
  save_->setEnabled(false);
  open_->setEnabled(false);
  enable_progress_bar(QStringLiteral("Generating Statistics"));
  const long n = static_cast<long>(chosen->size());
  // Each variable pairs with every other once, so 5 variables make 5 * 4 / 2 = 10 steps.
  set_progress_maximum(static_cast<int>(n * (n - 1) / 2));
  pb_queue_ = std::make_shared<ProgressQueue>();

  job_ = std::make_unique<Generation>(session_);
  job_->kind = NavOption::qstat;
  job_->queue = pb_queue_;
  Generation* g = job_.get();
  g->start([g, vars = *chosen, width] {
    const WorkerControl control{g->queue.get(), &g->stop, worker_threads()};
    std::optional<QuickRun> run;
    try {
      // Pairs with a label or date variable are skipped; each still counts as a step.
      const QuickPairs pairs(vars);
      const uint64_t n = vars.size();
      // The skipped pairs are posted at once, or the bar would never fill. If one of 5 variables
      // is a label, 4 of the 10 pairs fall away: the bar starts at 4, and the 6 computed pairs
      // bring it to 10.
      control.post(static_cast<int>(pair_count(n) - pairs.size()));
      run = quick_battery(vars, pairs, width, control, [g](const QuickResult& r, StatAnalysisPtr whole) {
        std::scoped_lock lock(g->mutex);
        g->quick.push_back(r);
        g->quick_wholes.push_back(std::move(whole));
      });
    } catch (const std::exception& e) {
      log::error(COMPONENT, std::string("Quick statistics worker: ") + e.what());
    }
    {
      std::scoped_lock lock(g->mutex);
      // The failures are taken out before the next line moves the whole run away.
      if (run) g->failed = std::move(run->failed);
      g->run = std::move(run);
    }
    g->finished = true;
  });
  ++workers_started_;
  poll_timer_.start(PROGRESS_POLL_MS);
}

// Moves what the worker has delivered so far into the session and the view, making the view if it
// is missing. Descriptives are handed over as the whole list when it has grown, quick results as
// just the new ones.
void VarnelGUI::take_partial_results() {
  if (!job_ || job_->reading) return;
  // Held through the view updates below, so deliveries wait meanwhile. The mutex is not recursive:
  // nothing called from here may lock it again.
  std::scoped_lock lock(job_->mutex);
  if (job_->kind == NavOption::desc && job_->vars.size() != session_.desc_vars().size()) {
    session_.set_desc_vars(job_->vars, false);
    if (!desc_view_.widget) show_desc_view();
    else give_desc_vars();
  } else if (job_->kind == NavOption::qstat && !job_->quick.empty()) {
    take_quick_results(*job_);
    if (!qstat_view_.widget) show_qstat_view();
    else qstat_view_.results_grew();
  }
}

// The analyses handed over whole say how the table was prepared, as those built later do.
// Called with the generation's mutex held.
void VarnelGUI::take_quick_results(Generation& g) {
  // The lines go on before the session gets the analyses, so no view draws one without them.
  for (const auto& whole : g.quick_wholes)
    if (whole) add_preparation_lines(*whole, prepared_table_.prepared().lines);
  session_.add_quick(g.quick, g.quick_wholes);
  // Cleared once handed over, so the next poll does not add the same results twice.
  g.quick.clear();
  g.quick_wholes.clear();
}

void VarnelGUI::finish_generation() {
  // Taken out of the slot first: the session's signals raised below test job_, and with it empty
  // they treat the results as final.
  std::unique_ptr<Generation> job = std::move(job_);
  const NavOption kind = job->kind;
  if (kind == NavOption::desc) {
    // The true marks the descriptives as complete, so returning to the view does not start them
    // again. No lock is needed, as the worker has ended.
    session_.set_desc_vars(job->vars, true);
    give_desc_vars();
    loading_.reset();
    set_generation_buttons(true, true);
    if (!job->failed.empty()) {
      QString text = QStringLiteral("There was a problem in loading these variables:\n");
      for (const auto& name : job->failed) text += q(name) + "\n";
      message(QStringLiteral("Variable Loading"), text);
    }
  } else {
    loading_.reset();
    // The q-values are taken here, where the view reads them, now the worker has ended.
    {
      // The worker no longer appends, but take_quick_results() expects its caller to hold the
      // mutex.
      std::scoped_lock lock(job->mutex);
      take_quick_results(*job);
    }
    // Skipped when the battery threw; the results delivered before that stay in the store.
    if (job->run) session_.finish_quick(job->run->results);
    if (qstat_view_.widget) {
      // The store may have been exchanged while another view was showing, so the view is set up
      // again before its content is updated.
      if (shown_quick_ != session_.quick()) give_qstats(true);
      qstat_view_.update_stats_content();
    }
    save_->setEnabled(true);
    open_->setEnabled(true);
    if (!job->failed.empty()) {
      QStringList lines;
      for (const auto& line : job->failed) lines << q(line);
      message(QStringLiteral("Quick Stats"),
              QStringLiteral("There was a problem in generating the following Statistics:\n") + lines.join('\n'));
    }
  }
  autosave_->save_now();  // after each finished job, while there are unsaved changes
  // Goes out while this Generation still exists, so the session counts as being read until the
  // function returns.
  emit generationFinished(kind);
}

void VarnelGUI::stop_generation() {
  // The timer stops first, so no tick is left waiting for a generation that is gone.
  poll_timer_.stop();
  if (!job_) return;
  job_->stop.request();  // the worker ends after the steps it has taken
  job_.reset();          // joins; what it finished is dropped
  // Lets the next visit to the view start the generation again, since its results were never
  // marked complete.
  loading_.reset();
}

// --- progress ------------------------------------------------------------------------------

void VarnelGUI::set_progress_maximum(int maximum) {
  progress_bar_->setRange(0, std::max(0, maximum));
  progress_bar_->setValue(0);
  // Kept beside the bar's range because the range is also changed for display alone, by
  // load_project() and disable_progress_bar(). A maximum of 0 makes the range 0 to 0, which Qt
  // draws as a busy bar.
  progress_bar_->setProperty("progressMaximum", maximum);
}

// One tick of the poll. A file being read is just checked for its end; for the other generations
// the tick counts the steps, shows time and partial results, and finishes the job once its worker
// has ended.
void VarnelGUI::update_progress_bar() {
  if (job_ && job_->reading) {
    if (job_->finished) finish_load();
    // finish_load() empties job_ and may already have put the descriptives' generation there.
    // Starting the timer again then merely restarts the wait, and after a failed load polling
    // ends.
    if (job_) poll_timer_.start(PROGRESS_POLL_MS);
    return;
  }
  try {
    const int maximum = progress_bar_->property("progressMaximum").toInt();
    // A bar without progress reports a value below its minimum, which would swallow the first
    // step.
    int value = std::max(0, progress_bar_->value());
    if (pb_queue_) value += pb_queue_->take();
    value = std::min(value, std::max(maximum, 0));
    if (maximum > 0) {
      progress_bar_->setValue(value);
      const double elapsed = std::chrono::duration<double>(clock_() - prog_start_time_).count();
      const QString text = q(progress_text(prog_label_text_.toStdString(), value, maximum, elapsed));
      KelvorStyle::set_progress_text(text);
      progress_bar_->setAccessibleDescription(text);
    }
    take_partial_results();
    // The worker may have posted steps and results between the first take and the moment
    // `finished` turned true. Both are fetched once more, because finish_generation() gives up the
    // Generation.
    if (job_ && job_->finished) {
      if (pb_queue_) value = std::min(maximum, value + pb_queue_->take());
      take_partial_results();
      finish_generation();
    }
    if (value >= maximum) disable_progress_bar();
    // A running job keeps the poll alive even when all steps are counted, since `finished` can
    // follow the last step by a while.
    if (job_ || value < maximum) poll_timer_.start(PROGRESS_POLL_MS);
  } catch (const std::exception& e) {
    log::error(COMPONENT, e.what());
    message(QStringLiteral("Progress Bar"),
            QStringLiteral("An error appeared while loading!\nIt is possible that some variables were not properly loaded."));
    disable_progress_bar();
  }
}

void VarnelGUI::enable_progress_bar(const QString& label) {
  // The elapsed time shown later counts from here, so this is called once at the start of each
  // task.
  prog_start_time_ = clock_();
  prog_label_text_ = label;
  KelvorStyle::set_progress_text(label);
  progress_bar_->setAccessibleDescription(label);
  progress_bar_->show();
}

void VarnelGUI::disable_progress_bar() {
  const int maximum = progress_bar_->property("progressMaximum").toInt();
  // A maximum never set reads as 0, and the lower limit of 1 then gives the range 0 to 1 instead
  // of the busy bar.
  progress_bar_->setRange(0, std::max(maximum, 1));  // determinate again
  KelvorStyle::set_progress_text(QString());
  progress_bar_->hide();
}

// --- projects ------------------------------------------------------------------------------

void VarnelGUI::save_project(const std::optional<std::string>& default_path) {
  // An absent path and an empty one both lead to the chooser, so work without a project file can
  // pass its path on as it is.
  std::string path = default_path.value_or("");
  if (path.empty()) {
    path = choose_path(QStringLiteral("Save Project As"), QStringLiteral("Morvane Projects (*.tavrel)"), true)
               .toStdString();
    // Returns without a message; the session stays modified, which save_for_prompt() takes as a
    // refusal.
    if (path.empty()) return;
  }
  try {
    session_.save_project(path);  // the undo stack stays: a saved change can still be undone
    message_box(false, QStringLiteral("Project Saved"), QStringLiteral("Project successfully saved to:\n%1").arg(q(path)));
  } catch (const std::exception& e) {
    message_box(true, QStringLiteral("Error Saving Project"), q(e.what()));
  }
}

// Checks in order of cost to the user: the file must exist, no worker may be running, and then the
// question about unsaved changes is asked. The views are touched only after the session has opened
// the project.
void VarnelGUI::load_project(const std::optional<std::string>& default_path) {
  std::string path = default_path.value_or("");
  if (path.empty()) path = choose_path(QStringLiteral("Open Project"), QStringLiteral("Tavrel Projects (*.tavrel)"), false).toStdString();
  if (!names_a_file(path)) return;
  if (busy()) return;  // "Open" is disabled meanwhile; a dropped project waits for the worker
  if (!settle_unsaved_changes(QStringLiteral("opening the project"))) return;

  show_bars();
  file_label_->setText(q(path));
  file_label_->setAccessibleDescription(q(path));
  try {
    session_.open_project(path);  // a file that cannot be read leaves the work as it was
    enable_progress_bar(QStringLiteral("Loading Project"));
    // Set before the views are shown, because showing them may start the descriptives, which then
    // give the bar their own range.
    progress_bar_->setRange(0, 0);  // indeterminate
    show_restored_work();
    // Keeps the label readable for a second. If a worker has taken over the bar by then, it stays,
    // and that job's end hides it. With `this` as context the call is dropped if the window has
    // gone.
    QTimer::singleShot(1000, this, [this] {
      if (!busy()) disable_progress_bar();
    });
  } catch (const std::exception& e) {
    message_box(true, QStringLiteral("Error Loading Project"), q(e.what()));
  }
}

// --- other windows -------------------------------------------------------------------------

void VarnelGUI::open_settings() {
  // A second request brings the open window to the front instead of making another that edits the
  // same settings file.
  if (settings_window_) {
    settings_window_->raise();
    settings_window_->activateWindow();
    return;
  }
  settings_window_ = new SettingsWindow(this, config_path_);
  connect(settings_window_, &SettingsWindow::saveAndClose, settings_window_, &QWidget::close);
  settings_window_->show();
}

SettingsWindow* VarnelGUI::settings_window() const { return settings_window_; }

void VarnelGUI::open_help() { open_help_page(this); }

void VarnelGUI::message(const QString& title, const QString& text) {
  new CustomMessageWindow(this, title, text);
}

void VarnelGUI::message_box(bool error, const QString& title, const QString& text) {
  // open() returns at once and the caller goes on while the box is showing, so the box lives on
  // the heap and deletes itself when closed.
  auto* box = new QMessageBox(error ? QMessageBox::Critical : QMessageBox::Information, title, text, QMessageBox::Ok, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

// --- window --------------------------------------------------------------------------------

void VarnelGUI::closeEvent(QCloseEvent* event) {
  // Asked while the worker still runs, so a cancelled closing loses none of its results.
  if (!settle_unsaved_changes(QStringLiteral("closing"))) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
  if (!event->isAccepted()) return;
  // Must come before the discard: a job finishing afterwards would save the work again and leave a
  // recovery file behind a normal end.
  stop_generation();
  autosave_->discard();  // a normal end: nothing to recover at the next start
  emit closed();
}

namespace {
// Accepts exactly one local file. Several files, a web address or data without addresses give
// nothing.
std::optional<std::string> dropped_file(const QMimeData* mime) {
  if (!mime || !mime->hasUrls() || mime->urls().size() != 1) return std::nullopt;
  const QUrl url = mime->urls().front();
  if (!url.isLocalFile()) return std::nullopt;
  return url.toLocalFile().toStdString();
}
}  // namespace

void VarnelGUI::dragEnterEvent(QDragEnterEvent* event) {
  if (!busy() && dropped_file(event->mimeData())) event->acceptProposedAction();
}

void VarnelGUI::dropEvent(QDropEvent* event) {
  const auto path = dropped_file(event->mimeData());
  // Checked again although dragEnterEvent() did so, since a worker may have started while the
  // pointer was over the window.
  if (!path || busy()) return;
  event->acceptProposedAction();
  if (!open_path(*path)) message(QStringLiteral("Open File"), QStringLiteral("No file was found at:\n%1").arg(q(*path)));
}

}  // namespace morvane
