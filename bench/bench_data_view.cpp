// Scrolling the Data view over a table of 1,000,000 rows and 30 columns: what one repaint
// costs after a page of scrolling, in a window of 1366 x 768 (offscreen). The aim: no repaint
// over 50 ms. The model reads the columns in place, so the table's size should not matter.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTableView>
#include <random>

#include "analysis/statvar.h"
#include "app/gui_settings.h"
#include "desktop/style.h"
#include "guiWidgets/data_table_model.h"
#include "guiWidgets/data_view.h"
#include "session/session.h"

namespace {

using namespace morvane;

constexpr size_t kRows = 1'000'000;
constexpr size_t kColumns = 30;

// Floating-point, integer and text columns in turn, one cell in a hundred missing.
std::vector<StatvarPtr> wide_variables() {
  std::mt19937 generator(5);
  std::normal_distribution<double> normal(50, 12);
  std::vector<StatvarPtr> out;
  for (size_t k = 0; k < kColumns; ++k) {
    Column column;
    if (k % 3 == 0) {
      std::vector<double> v(kRows);
      for (size_t i = 0; i < kRows; ++i) v[i] = i % 100 == 7 ? NAN : normal(generator);
      column = Column::from_doubles(std::move(v));
    } else if (k % 3 == 1) {
      std::vector<int64_t> v(kRows);
      for (size_t i = 0; i < kRows; ++i) v[i] = static_cast<int64_t>(i % 97);
      column = Column::from_ints(std::move(v));
    } else {
      std::vector<std::string> v(kRows);
      for (size_t i = 0; i < kRows; ++i) v[i] = i % 3 ? "north" : "south";
      column = Column::from_texts(v);
    }
    auto variable = std::make_shared<Statvar>();
    variable->name = "column_" + std::to_string(k);
    variable->type = k % 3 == 2 ? kBinary : kContinuous;
    variable->data = std::move(column);
    out.push_back(std::move(variable));
  }
  return out;
}

void BM_DataViewRepaintAfterScrolling(benchmark::State& state) {
  Session session;
  session.load_variables(wide_variables(), "wide.csv");
  DataView view(nullptr, session);
  view.set_variables(session.variables());
  view.resize(1366, 700);
  view.show();
  QImage canvas(view.size(), QImage::Format_ARGB32_Premultiplied);
  QScrollBar* bar = view.table()->verticalScrollBar();
  int page = 0;
  for (auto _ : state) {
    bar->setValue((++page * 997 * bar->pageStep()) % std::max(1, bar->maximum()));
    view.render(&canvas);
  }
  state.counters["rows"] = static_cast<double>(view.model()->rowCount());
}

}  // namespace

BENCHMARK(BM_DataViewRepaintAfterScrolling)->Unit(benchmark::kMillisecond)->Iterations(50);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  morvane::KelvorStyle style(morvane::AppSettings::setting(), &app);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
