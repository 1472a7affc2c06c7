// Paging the descriptives view: what the user-interface thread spends when a page turns (the
// four cards load their variables, fill their summary tables and render their figures at the
// card size), on 6,504-row variables of every type, in a window of 1536 x 864 (offscreen).
// The aim: no page turn waits longer than 50 ms on a render.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>
#include <ctime>
#include <random>
#include <string>

#include "analysis/workers.h"
#include "app/gui_settings.h"
#include "desktop/style.h"
#include "guiWidgets/descriptive_view.h"
#include "guiWidgets/figure_view.h"
#include "guiWidgets/variable_card.h"

namespace {

using namespace morvane;

constexpr size_t kRows = 6504;
constexpr size_t kColumns = 40;
constexpr double kFigureHeight = 334;  // the descriptives worker's height in a 1536 x 864 window

// Continuous, categorical, binary, date and label columns in turn.
Table wide_table() {
  std::mt19937 generator(11);
  std::normal_distribution<double> normal(50, 12);
  std::uniform_int_distribution<int> category(1, 6);
  std::uniform_int_distribution<int> day(1, 28);
  Table table;
  table.rows = kRows;
  for (size_t k = 0; k < kColumns; ++k) {
    Column column;
    switch (k % 5) {
      case 0: {
        std::vector<double> v(kRows);
        for (double& x : v) x = normal(generator);
        column = Column::from_doubles(v);
        break;
      }
      case 1: {
        std::vector<int64_t> v(kRows);
        for (auto& x : v) x = category(generator);
        column = Column::from_ints(v);
        break;
      }
      case 2: {
        std::vector<std::string> v(kRows);
        for (auto& x : v) x = category(generator) % 2 ? "yes" : "no";
        column = Column::from_texts(v);
        break;
      }
      case 3: {
        std::vector<std::string> v(kRows);
        for (auto& x : v) x = "2023-0" + std::to_string(1 + category(generator)) + "-" + (day(generator) < 10 ? "0" : "") + std::to_string(day(generator) % 28 + 1);
        column = Column::from_texts(v);
        break;
      }
      default: {
        std::vector<std::string> v(kRows);
        for (size_t i = 0; i < kRows; ++i) v[i] = "id_" + std::to_string(i * 7 + k);
        column = Column::from_texts(v);
        break;
      }
    }
    table.columns.emplace_back(Value(std::string("col_") + std::to_string(k)), std::move(column));
  }
  return table;
}

struct Fixture {
  QWidget window;
  DescriptiveContentFrameWidget* view = nullptr;
  Fixture() {
    const auto described = describe_variables(wide_table(), kFigureHeight);
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new QProgressBar(&window);
    bar->hide();
    layout->addWidget(bar);
    view = new DescriptiveContentFrameWidget(&window, described.variables, AppSettings::setting(), bar);
    layout->addWidget(view, 1);
    window.resize(1536, 864 - 120);
    window.show();
    QApplication::processEvents();
    view->flush_draw();
    QApplication::processEvents();
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// CPU time of the calling thread in ms: the machine's other load does not count.
double thread_cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

bool figures_pending(const Fixture& f) {
  for (int i = 0; i < 4; ++i)
    if (f.view->card(i)->figure_view()->render_pending()) return true;
  return false;
}

// One page turn: what the user-interface thread does when the cards load (as the 50 ms timer
// makes them) and the window paints them. The figures render on the thread pool meanwhile;
// `figures_ms` is the worst time until all four were shown.
void BM_PageTurn(benchmark::State& state) {
  Fixture& f = fixture();
  double worst = 0;
  double worst_figures = 0;
  double worst_load = 0;
  double worst_cpu = 0;
  bool forward = true;
  for (auto _ : state) {
    const auto before = f.view->show_index();
    if (forward)
      f.view->page_forward();
    else
      f.view->page_backward();
    if (f.view->show_index() == before) {
      forward = !forward;
      f.view->flush_draw();
      state.SetIterationTime(1e-6);
      continue;
    }
    QElapsedTimer timer;
    timer.start();
    const double cpu_start = thread_cpu_ms();
    f.view->flush_draw();
    const double load_ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    f.window.repaint();
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    worst_load = std::max(worst_load, load_ms);
    worst = std::max(worst, ms);
    worst_cpu = std::max(worst_cpu, thread_cpu_ms() - cpu_start);
    state.SetIterationTime(ms / 1000.0);
    while (figures_pending(f)) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    worst_figures = std::max(worst_figures, static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  state.counters["worst_ms"] = worst;
  state.counters["figures_ms"] = worst_figures;
  state.counters["load_ms"] = worst_load;
  state.counters["ui_cpu_ms"] = worst_cpu;
}
BENCHMARK(BM_PageTurn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

// The render alone of one card's figure at its size, by type (on the pool in the view).
void BM_CardRender(benchmark::State& state) {
  Fixture& f = fixture();
  const auto& vars = f.view->all_vars();
  const StatvarPtr var = vars.at(static_cast<size_t>(state.range(0)));
  DescriptiveVariableWidget* card = f.view->card(0);
  double worst = 0;
  for (auto _ : state) {
    card->load_variable(var);
    card->figure_view()->render_now();
    const double ms = card->figure_view()->last_render_ms();
    worst = std::max(worst, ms);
    state.SetIterationTime(ms / 1000.0);
  }
  state.SetLabel(var->type + " " + var->fig_type.value_or(""));
  state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_CardRender)->UseManualTime()->Unit(benchmark::kMillisecond)->DenseRange(0, 4)->Iterations(20);

// Loading one card (title, summary table, buttons, the figure's copy), by type.
void BM_CardLoad(benchmark::State& state) {
  Fixture& f = fixture();
  const StatvarPtr var = f.view->all_vars().at(static_cast<size_t>(state.range(0)));
  DescriptiveVariableWidget* card = f.view->card(0);
  for (auto _ : state) card->load_variable(var);
  state.SetLabel(var->type);
}
BENCHMARK(BM_CardLoad)->Unit(benchmark::kMillisecond)->DenseRange(0, 4)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  static int qt_argc = 1;
  static char name[] = "bench_descview";
  static char* qt_argv[] = {name, nullptr};
  QApplication app(qt_argc, qt_argv);
  KelvorStyle style(AppSettings::setting(), &app);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
