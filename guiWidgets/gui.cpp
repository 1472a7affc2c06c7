#include "guiWidgets/gui.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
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
#include "analysis/quick_battery.h"
#include "analysis/false_discovery.h"
#include "analysis/workers.h"
#include "app/global_settings.h"
#include "app/gui_settings.h"
#include "app/log.h"
#include "app/platform.h"
#include "desktop/style.h"
#include "app/user_settings.h"
#include "data/fileloader.h"
#include "guiWidgets/browser_opener.h"
#include "guiWidgets/custom_error_window.h"
#include "guiWidgets/battery_dialog.h"
#include "guiWidgets/qstats_view.h"
#include "guiWidgets/settings_window.h"
#include "guiWidgets/welcome_screen.h"
#include "guiWidgets/widget_kit.h"
#include "project/project_file.h"

namespace morvane {

namespace fs = std::filesystem;

namespace {

constexpr char COMPONENT[] = "gui";
constexpr char PROJECT_EXT[] = ".tavrel";

bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool names_a_file(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::exists(path, ec) && !fs::is_directory(path, ec);
}

QPushButton* bar_button(const QString& text, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  KelvorStyle::set_style(b, QStringLiteral("nav_not_selected.TButton"));
  b->setAccessibleName(text);
  b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);  // fills the bar's height
  return b;
}

}  // namespace

// The running worker: its thread, queue and stop request, and what it finished so far.
struct VarnelGUI::Generation {
  NavOption kind = NavOption::desc;
  bool reading = false;  // reading the data file, before any view's generation
  std::optional<ParsedVariables> parsed;
  std::optional<std::string> read_failure;
  std::shared_ptr<ProgressQueue> queue;
  StopRequest stop;
  std::mutex mutex;  // guards the lists below while the worker appends
  std::vector<StatvarPtr> vars;
  std::vector<std::pair<QuickResult, StatAnalysisPtr>> delivered;  // quick results not yet taken
  std::optional<QuickResults> quick;  // the finished run, with its q-values
  std::vector<std::string> failed;
  std::atomic<bool> finished{false};
  std::thread thread;

  ~Generation() {
    stop.request();
    if (thread.joinable()) thread.join();
  }
};

QString VarnelGUI::title_for(const std::string& version) {
  return QStringLiteral("Morvane Version %1").arg(q(version));
}

VarnelGUI::VarnelGUI(QWidget* root, const std::string& version, std::optional<std::string> load_path)
    : QMainWindow(root), config_path_((fs::path(get_app_dir()) / "config.json").string()),
      clock_([] { return std::chrono::steady_clock::now(); }) {
  if (load_path && ends_with(*load_path, PROJECT_EXT)) project_path_ = load_path;
  setWindowFlag(Qt::Window, true);
  setWindowTitle(title_for(version));
  const std::string icon = get_os_type() == "windows" ? global_settings::get_icon_path()
                                                      : global_settings::get_icon_png_path();
  setWindowIcon(QIcon(q(icon)));
  setAcceptDrops(true);

  // Smaller screens get smaller figure fonts; sizes the user chose in the settings win.
  QRect screen_area(0, 0, 1600, 1000);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) screen_area = screen->geometry();
  GUISettings::apply_screen_width(screen_area.width());
  reapply_user_font_sizes();

  auto* central = new QWidget(this);
  KelvorStyle::set_style(central, QStringLiteral("content_frame.TFrame"));
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  setCentralWidget(central);
  build_top_bar();
  build_navigation_bar();
  column->addWidget(top_bar_);
  column->addWidget(nav_bar_);
  content_ = new QWidget(central);
  auto* views = new QVBoxLayout(content_);
  views->setContentsMargins(0, 0, 0, 0);
  views->setSpacing(0);
  column->addWidget(content_, 1);
  top_bar_->hide();
  nav_bar_->hide();
  content_->hide();

  pb_queue_ = std::make_shared<ProgressQueue>();
  poll_timer_.setSingleShot(true);
  // The keyboard reaches "Open" and "Save Project" also while the welcome screen shows.
  auto* open_key = new QShortcut(QKeySequence::Open, this);
  connect(open_key, &QShortcut::activated, this, [this] {
    if (welcome_ || open_->isEnabled()) select_file();
  });
  auto* save_key = new QShortcut(QKeySequence::Save, this);
  connect(save_key, &QShortcut::activated, this, [this] {
    if (!welcome_ && top_bar_->isVisible() && save_->isEnabled()) save_project();
  });
  connect(&poll_timer_, &QTimer::timeout, this, &VarnelGUI::update_progress_bar);

  resize(static_cast<int>(screen_area.width() * 0.8), static_cast<int>(screen_area.height() * 0.8));
  move(screen_area.topLeft());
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

VarnelGUI::~VarnelGUI() { stop_generation(); }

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
  file_label_->setStyleSheet(QStringLiteral("font-style: italic;"));  // the theme's label font is upright
  file_label_->setAccessibleName(QStringLiteral("File"));
  file_label_->setAccessibleDescription(file_label_->text());
  save_ = bar_button(QStringLiteral("Save Project"), top_bar_);
  help_ = bar_button(QStringLiteral("Help"), top_bar_);
  settings_ = bar_button(QStringLiteral("⚙️"), top_bar_);
  settings_->setAccessibleName(QStringLiteral("Settings"));
  settings_->setToolTip(QStringLiteral("Settings"));
  row->addWidget(open_);
  row->addWidget(file_label_);
  row->addStretch(1);
  row->addWidget(save_);
  row->addWidget(help_);
  row->addWidget(settings_);
  connect(open_, &QPushButton::clicked, this, &VarnelGUI::select_file);
  connect(save_, &QPushButton::clicked, this, [this] { save_project(); });
  connect(help_, &QPushButton::clicked, this, &VarnelGUI::open_help);
  connect(settings_, &QPushButton::clicked, this, &VarnelGUI::open_settings);
}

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
  static_cast<QVBoxLayout*>(centralWidget()->layout())->insertWidget(0, welcome_, 1);
  connect(welcome_, &WelcomeScreen::openFile, this, &VarnelGUI::select_file);
  connect(welcome_, &WelcomeScreen::openProject, this, [this] { load_project(); });
  connect(welcome_, &WelcomeScreen::openSettings, this, &VarnelGUI::open_settings);
  connect(welcome_, &WelcomeScreen::openHelp, this, &VarnelGUI::open_help);
  welcome_->show();
  centralWidget()->layout()->activate();
  welcome_->redraw();
}

void VarnelGUI::cleanup_welcome_screen() {
  if (!welcome_) return;
  removeEventFilter(welcome_);
  welcome_->hide();
  welcome_->deleteLater();  // it may be the sender of the click being handled
  welcome_ = nullptr;
}

void VarnelGUI::show_bars() {
  cleanup_welcome_screen();
  top_bar_->show();
  nav_bar_->show();
  content_->show();
  centralWidget()->layout()->activate();  // sizes are known before a worker takes them
}

QString VarnelGUI::choose_path(const QString& title, const QString& filters, bool save) {
  if (path_chooser_) return path_chooser_(title, filters);
  if (save) {
    QFileDialog dialog(this, title, QString(), filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("tavrel"));
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().front()
                                                                                    : QString();
  }
  return QFileDialog::getOpenFileName(this, title, QString(), filters);
}

void VarnelGUI::select_file() {
  QStringList filters;
  for (const auto& f : FileLoader::dialog_filters()) filters << q(f.pattern());
  const std::string path = choose_path(QStringLiteral("Open a file"), filters.join(QStringLiteral(";;")), false)
                               .toStdString();
  if (!names_a_file(path)) return;
  open_path(path);
}

bool VarnelGUI::open_path(const std::string& path) {
  if (!names_a_file(path)) return false;
  if (ends_with(path, PROJECT_EXT)) {
    load_project(path);
    return true;
  }
  file_path_ = path;
  file_label_->setText(q(path));
  file_label_->setAccessibleDescription(q(path));
  show_bars();
  load_data();
  return true;
}

// Reading and parsing a large table takes seconds: it runs on the worker thread while the
// window shows "Loading file" and stays responsive; the steps after it run on this thread.
void VarnelGUI::load_data() {
  if (job_) return;
  set_generation_buttons(false, true);
  enable_progress_bar(QStringLiteral("Loading file"));
  set_progress_maximum(1);  // a busy bar would hide the label; the steps are known once read
  job_ = std::make_unique<Generation>();
  job_->reading = true;
  Generation* g = job_.get();
  g->thread = std::thread([g, path = file_path_] {
    try {
      g->parsed = parse_dataframe(FileLoader().load(path));  // the variables take over the columns
    } catch (const LoaderError& e) {
      g->read_failure = e.printed();
    } catch (const std::exception& e) {
      g->read_failure = e.what();
    }
    g->finished = true;
  });
  poll_timer_.start(PROGRESS_POLL_MS);
}

void VarnelGUI::finish_load() {
  std::unique_ptr<Generation> job = std::move(job_);
  if (job->thread.joinable()) job->thread.join();
  set_generation_buttons(true, true);
  disable_progress_bar();
  try {
    if (job->read_failure) throw std::runtime_error(*job->read_failure);
    ParsedVariables parsed = std::move(*job->parsed);
    variables_ = std::move(parsed.variables);
    if (variables_.empty()) {
      enable_progress_bar(QStringLiteral("No data!"));
      message(QStringLiteral("Load Data"), QStringLiteral("No data could be loaded from file!"));
      return;
    }
    if (!parsed.problems.empty()) {
      QString text = QStringLiteral("Problems occurred while loading the data:\n");
      for (const auto& [column, failure] : parsed.problems)
        text += QStringLiteral("Variable %1: %2\n").arg(q(column), q(failure));
      message(QStringLiteral("Load Data"), text);
    }
    generated_descriptive_ = generated_qstat_ = generated_cstat_ = false;
    loading_.reset();
    desc_vars_.clear();
    qstats_ = std::make_shared<QuickResults>();  // so no project saved from here keeps the previous file's
    cstats_.clear();  // in place: the custom statistics view holds this very list
    if (cstat_view_.widget) {
      cstat_view_.refresh_stats(&cstats_);
      cstat_view_.update_variables(variables_);
    }
    if (!navigation_is_on_) enable_navigation();
    switch_to_descriptives();
  } catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
    message(QStringLiteral("Load Data"), QStringLiteral("A problem appeared while loading the data:\n%1").arg(q(e.what())));
  }
}

void VarnelGUI::enable_navigation() {
  auto* row = static_cast<QHBoxLayout*>(nav_bar_->layout());
  nav_desc_ = bar_button(QStringLiteral("Data Summary - variables"), nav_bar_);
  nav_qstat_ = bar_button(QStringLiteral("Quick Statistics"), nav_bar_);
  nav_cstat_ = bar_button(QStringLiteral("Custom Statistics"), nav_bar_);
  KelvorStyle::set_style(nav_desc_, QStringLiteral("nav_selected.TButton"));
  row->insertWidget(0, nav_desc_);
  row->insertWidget(1, nav_qstat_);
  row->insertWidget(2, nav_cstat_);
  connect(nav_desc_, &QPushButton::clicked, this, &VarnelGUI::switch_to_descriptives);
  connect(nav_qstat_, &QPushButton::clicked, this, &VarnelGUI::switch_to_qstats);
  connect(nav_cstat_, &QPushButton::clicked, this, &VarnelGUI::switch_to_cstats);
  navigation_is_on_ = true;
}

QPushButton* VarnelGUI::nav_button(NavOption option) const {
  switch (option) {
    case NavOption::desc: return nav_desc_;
    case NavOption::qstat: return nav_qstat_;
    case NavOption::cstat: return nav_cstat_;
  }
  return nullptr;
}

QWidget* VarnelGUI::view(NavOption option) const {
  switch (option) {
    case NavOption::desc: return desc_view_.widget;
    case NavOption::qstat: return qstat_view_.widget;
    case NavOption::cstat: return cstat_view_.widget;
  }
  return nullptr;
}

void VarnelGUI::set_generation_buttons(bool enabled, bool navigation) {
  save_->setEnabled(enabled);
  open_->setEnabled(enabled);
  if (navigation)
    for (auto* b : {nav_desc_, nav_qstat_, nav_cstat_})
      if (b) b->setEnabled(enabled);
}

namespace {
void select_views(NavOption selected, const std::initializer_list<std::pair<NavOption, QPushButton*>>& buttons) {
  for (const auto& [option, button] : buttons)
    if (button)
      KelvorStyle::set_style(button, option == selected ? QStringLiteral("nav_selected.TButton")
                                                        : QStringLiteral("nav_not_selected.TButton"));
}
}  // namespace

void VarnelGUI::switch_to_descriptives() {
  navbar_ = NavOption::desc;
  select_views(navbar_, {{NavOption::desc, nav_desc_}, {NavOption::qstat, nav_qstat_}, {NavOption::cstat, nav_cstat_}});
  if (qstat_view_.widget) qstat_view_.widget->hide();
  if (cstat_view_.widget) cstat_view_.widget->hide();
  update_content_frame();
}

void VarnelGUI::switch_to_qstats() {
  navbar_ = NavOption::qstat;
  select_views(navbar_, {{NavOption::desc, nav_desc_}, {NavOption::qstat, nav_qstat_}, {NavOption::cstat, nav_cstat_}});
  if (desc_view_.widget) desc_view_.widget->hide();
  if (cstat_view_.widget) cstat_view_.widget->hide();
  update_content_frame();
}

void VarnelGUI::switch_to_cstats() {
  navbar_ = NavOption::cstat;
  select_views(navbar_, {{NavOption::desc, nav_desc_}, {NavOption::qstat, nav_qstat_}, {NavOption::cstat, nav_cstat_}});
  if (desc_view_.widget) desc_view_.widget->hide();
  if (qstat_view_.widget) qstat_view_.widget->hide();
  update_content_frame();
}

void VarnelGUI::update_content_frame() {
  try {
    switch (navbar_) {
      case NavOption::desc:
        if (!generated_descriptive_ && loading_ != NavOption::desc) start_descriptives();
        show_desc_view();
        break;
      case NavOption::qstat:
        if (!generated_qstat_ && loading_ != NavOption::qstat) start_qstats();
        show_qstat_view();
        break;
      case NavOption::cstat:
        show_cstat_view();
        generated_cstat_ = true;
        break;
    }
    bind_wheel_to_selected();
  } catch (const std::exception& e) {
    message(QStringLiteral("Navigation"), QStringLiteral("A problem appeared while loading the data:\n%1").arg(q(e.what())));
  }
}

void VarnelGUI::bind_wheel_to_selected() {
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
  }
}

void VarnelGUI::give_desc_vars() {
  if (!desc_view_.widget) return;
  desc_view_.update_vars(desc_vars_);
  shown_desc_vars_ = desc_vars_;
}

void VarnelGUI::give_qstats(bool init) {
  if (!qstat_view_.widget) return;
  if (init) qstat_view_.init_stats(qstats_);
  else qstat_view_.refresh_stats(qstats_);
}

void VarnelGUI::show_desc_view() {
  if (!desc_view_.widget) {
    desc_view_ = make_descriptives_view(content_, desc_vars_, AppSettings::setting(), progress_bar_);
    content_->layout()->addWidget(desc_view_.widget);
  }
  desc_view_.widget->show();
  give_desc_vars();
}

void VarnelGUI::show_qstat_view() {
  if (!qstat_view_.widget) {
    qstat_view_ = make_qstats_view(content_, qstats_, AppSettings::setting(), progress_bar_);
    content_->layout()->addWidget(qstat_view_.widget);
    qstat_view_.widget->show();
    qstat_view_.draw_content();
    return;
  }
  qstat_view_.widget->show();
  give_qstats(true);
}

void VarnelGUI::show_cstat_view() {
  if (!cstat_view_.widget) {
    cstat_view_ = make_cstats_view(content_, variables_, &cstats_, AppSettings::setting(), progress_bar_);
    content_->layout()->addWidget(cstat_view_.widget);
    cstat_view_.widget->show();
    if (!cstats_.empty()) cstat_view_.draw_content();
    return;
  }
  cstat_view_.update_variables(variables_);
  cstat_view_.refresh_stats(&cstats_);
  cstat_view_.widget->show();
}

// --- workers -------------------------------------------------------------------------------

namespace {
// Leaves a core to the user-interface thread where there are several.
unsigned worker_threads() {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return cores > 2 ? cores - 1 : cores;
}
}  // namespace

void VarnelGUI::start_descriptives() {
  if (job_) return;  // one worker at a time
  loading_ = NavOption::desc;
  set_generation_buttons(false, true);
  enable_progress_bar(QStringLiteral("Loading file"));
  set_progress_maximum(static_cast<int>(variables_.size()));
  pb_queue_ = std::make_shared<ProgressQueue>();
  desc_vars_.clear();

  const double fig_height = std::max(120.0, (height() - 4.0 * top_bar_->height() - 60) * 0.5);
  job_ = std::make_unique<Generation>();
  job_->kind = NavOption::desc;
  job_->queue = pb_queue_;
  Generation* g = job_.get();
  g->thread = std::thread([g, vars = variables_, fig_height] {
    const WorkerControl control{g->queue.get(), &g->stop, worker_threads()};
    std::vector<std::string> failed;
    try {
      failed = describe_each(vars, fig_height, control, nullptr, [g](const StatvarPtr& v) {
        std::scoped_lock lock(g->mutex);
        g->vars.push_back(v);
      });
    } catch (const std::exception& e) {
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

std::optional<std::vector<StatvarPtr>> VarnelGUI::variables_to_pair() {
  if (QuickPairs(variables_).size() <= kAskAbovePairs) return variables_;
  const double width = this->width() * 5.0 / 9.0 - 30;
  QuickBatteryDialog ask(this, variables_, measure_seconds_per_pair(variables_, QuickPairs(variables_), width),
                         worker_threads());
  if (ask.exec() != QDialog::Accepted) return std::nullopt;
  return ask.chosen();
}

void VarnelGUI::start_qstats() {
  if (job_) return;
  const auto chosen = variables_to_pair();
  if (!chosen) return;
  loading_ = NavOption::qstat;
  const double width = this->width() * 5.0 / 9.0 - 30;
  qstats_ = std::make_shared<QuickResults>(*chosen, width);
  if (qstat_view_.widget) give_qstats(true);
  save_->setEnabled(false);
  open_->setEnabled(false);
  enable_progress_bar(QStringLiteral("Generating Statistics"));
  const long n = static_cast<long>(chosen->size());
  set_progress_maximum(static_cast<int>(n * (n - 1) / 2));
  pb_queue_ = std::make_shared<ProgressQueue>();

  job_ = std::make_unique<Generation>();
  job_->kind = NavOption::qstat;
  job_->queue = pb_queue_;
  Generation* g = job_.get();
  g->thread = std::thread([g, vars = *chosen, width] {
    const WorkerControl control{g->queue.get(), &g->stop, worker_threads()};
    std::optional<QuickRun> run;
    try {
      // Pairs with a label or date variable are skipped; each still counts as a step.
      const QuickPairs pairs(vars);
      const long n = static_cast<long>(vars.size());
      control.post(static_cast<int>(n * (n - 1) / 2 - static_cast<long>(pairs.size())));
      run = quick_battery(vars, pairs, width, control, [g](const QuickResult& r, const StatAnalysisPtr& whole) {
        std::scoped_lock lock(g->mutex);
        g->delivered.emplace_back(r, whole);
      });
    } catch (const std::exception& e) {
      log::error(COMPONENT, std::string("Quick statistics worker: ") + e.what());
    }
    {
      std::scoped_lock lock(g->mutex);
      if (run) {
        g->failed = std::move(run->failed);
        g->quick = std::move(run->results);
      }
    }
    g->finished = true;
  });
  ++workers_started_;
  poll_timer_.start(PROGRESS_POLL_MS);
}

void VarnelGUI::take_partial_results() {
  if (!job_ || job_->reading) return;
  std::scoped_lock lock(job_->mutex);
  if (job_->kind == NavOption::desc && job_->vars.size() != desc_vars_.size()) {
    desc_vars_ = job_->vars;
    if (!desc_view_.widget) show_desc_view();
    else give_desc_vars();
  } else if (job_->kind == NavOption::qstat && !job_->delivered.empty()) {
    for (auto& [result, whole] : job_->delivered) qstats_->add(result, std::move(whole));
    job_->delivered.clear();
    if (!qstat_view_.widget) show_qstat_view();
    else give_qstats(false);
  }
}

void VarnelGUI::finish_generation() {
  std::unique_ptr<Generation> job = std::move(job_);
  if (job->thread.joinable()) job->thread.join();
  const NavOption kind = job->kind;
  if (kind == NavOption::desc) {
    generated_descriptive_ = true;
    desc_vars_ = job->vars;
    give_desc_vars();
    loading_.reset();
    set_generation_buttons(true, true);
    if (!job->failed.empty()) {
      QString text = QStringLiteral("There was a problem in loading these variables:\n");
      for (const auto& name : job->failed) text += q(name) + "\n";
      message(QStringLiteral("Variable Loading"), text);
    }
  } else {
    generated_qstat_ = true;
    loading_.reset();
    // Here, where the view reads them, now the worker has ended.
    if (job->quick) qstats_->take_q_values(*job->quick);
    if (qstat_view_.widget) {
      qstat_view_.refresh_stats(qstats_);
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
  emit generationFinished(kind);
}

void VarnelGUI::stop_generation() {
  poll_timer_.stop();
  if (!job_) return;
  job_->stop.request();  // the worker ends after the steps it has taken
  job_.reset();          // joins; what it finished is dropped
  loading_.reset();
}

// --- progress ------------------------------------------------------------------------------

void VarnelGUI::set_progress_maximum(int maximum) {
  progress_bar_->setRange(0, std::max(0, maximum));
  progress_bar_->setValue(0);
  progress_bar_->setProperty("progressMaximum", maximum);
}

void VarnelGUI::update_progress_bar() {
  if (job_ && job_->reading) {
    if (job_->finished) finish_load();
    if (job_) poll_timer_.start(PROGRESS_POLL_MS);
    return;
  }
  try {
    const int maximum = progress_bar_->property("progressMaximum").toInt();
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
    if (job_ && job_->finished) {
      if (pb_queue_) value = std::min(maximum, value + pb_queue_->take());
      take_partial_results();
      finish_generation();
    }
    if (value >= maximum) disable_progress_bar();
    if (job_ || value < maximum) poll_timer_.start(PROGRESS_POLL_MS);
  } catch (const std::exception& e) {
    log::error(COMPONENT, e.what());
    message(QStringLiteral("Progress Bar"),
            QStringLiteral("An error appeared while loading!\nIt is possible that some variables were not properly loaded."));
    disable_progress_bar();
  }
}

void VarnelGUI::enable_progress_bar(const QString& label) {
  prog_start_time_ = clock_();
  prog_label_text_ = label;
  KelvorStyle::set_progress_text(label);
  progress_bar_->setAccessibleDescription(label);
  progress_bar_->show();
}

void VarnelGUI::disable_progress_bar() {
  const int maximum = progress_bar_->property("progressMaximum").toInt();
  progress_bar_->setRange(0, std::max(maximum, 1));  // determinate again
  KelvorStyle::set_progress_text(QString());
  progress_bar_->hide();
}

// --- projects ------------------------------------------------------------------------------

void VarnelGUI::save_project(const std::optional<std::string>& default_path) {
  std::string path = default_path.value_or("");
  if (path.empty()) {
    path = choose_path(QStringLiteral("Save Project As"), QStringLiteral("Morvane Projects (*.tavrel)"), true)
               .toStdString();
    if (path.empty()) return;
  }
  ProjectState state;
  state.variables = variables_;
  state.desc_vars = desc_vars_;
  state.quick = qstats_;  // as their numbers: a battery of millions saves in seconds
  state.cstats = cstats_;
  state.gen_desc = generated_descriptive_;
  state.gen_qstat = generated_qstat_;
  state.gen_cstat = generated_cstat_;
  state.random_seed = global_settings::get_random_seed();
  try {
    save_project_file(state, path);
    message_box(false, QStringLiteral("Project Saved"), QStringLiteral("Project successfully saved to:\n%1").arg(q(path)));
  } catch (const std::exception& e) {
    message_box(true, QStringLiteral("Error Saving Project"), q(e.what()));
  }
}

void VarnelGUI::load_project(const std::optional<std::string>& default_path) {
  std::string path = default_path.value_or("");
  if (path.empty()) path = choose_path(QStringLiteral("Open Project"), QStringLiteral("Tavrel Projects (*.tavrel)"), false).toStdString();
  if (!names_a_file(path)) return;
  if (busy()) return;  // "Open" is disabled meanwhile; a dropped project waits for the worker

  show_bars();
  file_label_->setText(q(path));
  file_label_->setAccessibleDescription(q(path));
  try {
    ProjectState state = load_project_file(path);
    variables_ = std::move(state.variables);
    desc_vars_ = std::move(state.desc_vars);
    qstats_ = state.quick ? state.quick
                          : std::make_shared<QuickResults>(kept_results(variables_, state.qstats, width() * 5.0 / 9.0 - 30));
    cstats_.assign(state.cstats.begin(), state.cstats.end());  // the shared list stays the same object
    generated_descriptive_ = state.gen_desc;
    generated_qstat_ = state.gen_qstat;
    generated_cstat_ = state.gen_cstat;
    global_settings::set_random_seed(state.random_seed);

    loading_.reset();
    enable_progress_bar(QStringLiteral("Loading Project"));
    progress_bar_->setRange(0, 0);  // indeterminate
    if (!navigation_is_on_) enable_navigation();
    switch_to_descriptives();
    if (generated_cstat_ && cstat_view_.widget) {
      cstat_view_.update_variables(variables_);
      cstat_view_.refresh_stats(&cstats_);
    }
    QTimer::singleShot(1000, this, [this] {
      if (!busy()) disable_progress_bar();
    });
  } catch (const std::exception& e) {
    message_box(true, QStringLiteral("Error Loading Project"), q(e.what()));
  }
}

// --- other windows -------------------------------------------------------------------------

void VarnelGUI::open_settings() {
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
  auto* box = new QMessageBox(error ? QMessageBox::Critical : QMessageBox::Information, title, text, QMessageBox::Ok, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

// --- window --------------------------------------------------------------------------------

void VarnelGUI::closeEvent(QCloseEvent* event) {
  QMainWindow::closeEvent(event);
  if (!event->isAccepted()) return;
  stop_generation();
  emit closed();
}

namespace {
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
  if (!path || busy()) return;
  event->acceptProposedAction();
  if (!open_path(*path)) message(QStringLiteral("Open File"), QStringLiteral("No file was found at:\n%1").arg(q(*path)));
}

}  // namespace morvane
