// The plot editor's answer to one applied change: the state kept for undo, the change, and the
// preview painted again at the preview's size, on the benchmark figures of 100,000 values, in
// an editor opened from a 1536 x 864 window (offscreen). The aim: under 50 ms per change.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <memory>
#include <string>

#include "app/gui_settings.h"
#include "desktop/style.h"
#include "bench_figures.h"
#include "guiWidgets/plot_editor.h"
#include "guiWidgets/plot_editor_widgets.h"

namespace {

using morvane::Figure;

void BM_AppliedChange(benchmark::State& state, const std::string& type) {
  QWidget main_window;
  main_window.resize(1536, 864);
  auto owner = std::make_shared<morvane::Statvar>();
  owner->name = "values";
  owner->figure = morvane::bench::figure_of(type, 100000);
  owner->fig_type = "Histogram";
  morvane::PlotEditor editor(&main_window, morvane::PlotOwner{owner, nullptr});
  editor.show();
  QApplication::processEvents();
  int i = 0;
  for (auto _ : state) {
    const std::string title = "Title " + std::to_string(++i);
    editor.apply([&](Figure& f) { f["layout"]["title"]["text"] = title; });
  }
  state.counters["preview_px"] = editor.preview()->width() * editor.preview()->height();
}

BENCHMARK_CAPTURE(BM_AppliedChange, histogram_100k, std::string("histogram"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AppliedChange, scatter_100k, std::string("scatter"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AppliedChange, bar_100k, std::string("bar"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AppliedChange, box_100k, std::string("box"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AppliedChange, violin_100k, std::string("violin"))->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  static int qt_argc = 1;
  static char name[] = "bench_plot_editor";
  static char* qt_argv[] = {name, nullptr};
  QApplication app(qt_argc, qt_argv);
  morvane::KelvorStyle style(morvane::AppSettings::setting(), &app);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
