// Browsing the quick statistics view on the whole-pipeline table (10,000 rows x 30 columns,
// written by make_mixed_table.py into $TMPDIR once; 300 analyses), in a window of
// 1536 x 864 (offscreen). Two aims:
//   BM_QuickFirstShown: the first analysis shows while the others are still being computed
//     (first_ms well below all_ms), as the main window hands over partial lists every 100 ms;
//   BM_Browse: moving from one analysis to the next repaints within 50 ms (worst_ms); the
//     figure renders on the pool meanwhile (figures_ms).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "analysis/quick_battery.h"
#include "analysis/workers.h"
#include "app/gui_settings.h"
#include "desktop/style.h"
#include "data/fileloader.h"
#include "guiWidgets/figure_view.h"
#include "guiWidgets/qstats_view.h"
#include "guiWidgets/result_card.h"

namespace {

using namespace morvane;

constexpr double kWidth = 1536 * 5.0 / 9.0 - 30;  // the main window's figure width

std::string table_path() {
  const char* tmp = std::getenv("TMPDIR");
  const std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/morvane_bench_mixed_10000.csv";
  if (!std::filesystem::exists(path)) {
    const std::string command =
        std::string("python3 \"") + MORVANE_BENCH_DIR + "/make_mixed_table.py\" \"" + path + "\" 10000";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot write " + path);
  }
  return path;
}

const std::vector<StatvarPtr>& variables() {
  static const std::vector<StatvarPtr> vars = describe_variables(FileLoader().load(table_path()), 334).variables;
  return vars;
}

struct Window {
  QWidget window;
  QstatsContentFrameWidget* view = nullptr;
  explicit Window(std::shared_ptr<QuickResults> stats) {
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new QProgressBar(&window);
    bar->hide();
    layout->addWidget(bar);
    view = new QstatsContentFrameWidget(&window, std::move(stats), AppSettings::setting(), bar);
    layout->addWidget(view, 1);
    window.resize(1536, 864 - 120);
    window.show();
    QApplication::processEvents();
  }
};

double thread_cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

std::shared_ptr<QuickResults>& analyses() {
  static auto all =
      std::make_shared<QuickResults>(quick_battery(variables(), QuickPairs(variables()), kWidth).results);
  return all;
}

// The worker runs as in the main window; every 100 ms the view gets what it has delivered.
void BM_QuickFirstShown(benchmark::State& state) {
  const auto& vars = variables();
  double first_ms = 0, all_ms = 0;
  size_t count = 0;
  for (auto _ : state) {
    auto store = std::make_shared<QuickResults>(vars, kWidth);
    Window w(store);
    std::mutex mutex;
    std::vector<std::pair<QuickResult, StatAnalysisPtr>> delivered;
    std::atomic<bool> done{false};
    QElapsedTimer clock;
    clock.start();
    std::thread worker([&] {
      quick_battery(vars, QuickPairs(vars), kWidth, {}, [&](const QuickResult& r, StatAnalysisPtr whole) {
        std::scoped_lock lock(mutex);
        delivered.emplace_back(r, std::move(whole));
      });
      done = true;
    });
    first_ms = -1;
    while (!done) {
      QApplication::processEvents(QEventLoop::AllEvents, 100);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      {
        std::scoped_lock lock(mutex);
        for (auto& [r, whole] : delivered) store->add(r, std::move(whole));
        count += delivered.size();
        delivered.clear();
      }
      w.view->results_grew();
      if (first_ms < 0 && w.view->card()->stat()) {
        w.window.repaint();
        first_ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
      }
    }
    worker.join();
    all_ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    count += delivered.size();
    state.SetIterationTime(first_ms / 1000.0);
  }
  state.counters["first_ms"] = first_ms;
  state.counters["all_ms"] = all_ms;
  state.counters["analyses"] = static_cast<double>(count);
}
BENCHMARK(BM_QuickFirstShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// One step of the wheel: the card loads the next analysis and the window repaints. Runs
// forward through all analyses, then back.
void BM_Browse(benchmark::State& state) {
  // Lives to the end of the process: the window must not outlive the application object.
  static Window& w = *new Window(analyses());
  double worst = 0, worst_figures = 0, worst_cpu = 0;
  bool forward = true;
  for (auto _ : state) {
    const auto before = w.view->show_index();
    QElapsedTimer timer;
    timer.start();
    const double cpu_start = thread_cpu_ms();
    if (forward) w.view->show_next();
    else w.view->show_previous();
    if (w.view->show_index() == before) {
      forward = !forward;
      state.SetIterationTime(1e-6);
      continue;
    }
    w.window.repaint();
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    worst = std::max(worst, ms);
    worst_cpu = std::max(worst_cpu, thread_cpu_ms() - cpu_start);
    state.SetIterationTime(ms / 1000.0);
    while (w.view->card()->figure_view()->render_pending())
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    worst_figures = std::max(worst_figures, static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  state.counters["worst_ms"] = worst;
  state.counters["figures_ms"] = worst_figures;
  state.counters["ui_cpu_ms"] = worst_cpu;
  state.counters["analyses"] = static_cast<double>(analyses()->size());
}
BENCHMARK(BM_Browse)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(400);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  static int qt_argc = 1;
  static char name[] = "bench_qstats";
  static char* qt_argv[] = {name, nullptr};
  QApplication app(qt_argc, qt_argv);
  KelvorStyle style(AppSettings::setting(), &app);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
