// The session on a 1,000,000-row table (four continuous columns, two categorical, one integer
// age column; descriptives, figures and every quick pair done, as the desktop program would
// have them). Targets:
// - autosave: the user-interface thread is held at most 50 ms (the copy handed to the
//   worker); encoding, compressing and writing happen on the worker ("written_ms");
// - undo (and redo) of a type change of the 1,000,000-row age variable under 1 s.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <filesystem>
#include <random>

#include "analysis/workers.h"
#include "session/autosave.h"
#include "session/session.h"

namespace {

using namespace morvane;
using Clock = std::chrono::steady_clock;

constexpr size_t kRows = 1'000'000;

QCoreApplication& app() {
  static int argc = 1;
  static char name[] = "bench_session";
  static char* argv[] = {name, nullptr};
  static auto* a = new QCoreApplication(argc, argv);
  return *a;
}

std::vector<StatvarPtr> million_rows() {
  std::mt19937 generator(7);
  std::normal_distribution<double> normal(50, 10);
  std::uniform_int_distribution<int> level(0, 4), age(18, 90);
  const std::vector<std::string> regions{"north", "south", "east", "west", "centre"};
  std::vector<StatvarPtr> vars;
  for (int k = 0; k < 4; ++k) {
    std::vector<double> v(kRows);
    for (auto& x : v) x = std::round(normal(generator) * 1000) / 1000;
    vars.push_back(std::make_shared<Statvar>(Value{"measure_" + std::to_string(k)}, Column::from_doubles(v)));
  }
  for (int k = 0; k < 2; ++k) {
    std::vector<std::string> v(kRows);
    for (auto& x : v) x = regions[static_cast<size_t>(level(generator))];
    vars.push_back(std::make_shared<Statvar>(Value{"region_" + std::to_string(k)}, Column::from_texts(v)));
  }
  std::vector<int64_t> ages(kRows);
  for (auto& x : ages) x = age(generator);
  vars.push_back(std::make_shared<Statvar>(Value{std::string("age")}, Column::from_ints(ages)));
  return vars;
}

Session& session() {
  static Session* s = [] {
    app();
    auto* out = new Session;
    auto vars = million_rows();
    describe_each(vars, 338, {});
    out->load_variables(vars, "million.csv");
    out->set_desc_vars(vars, true);
    out->set_qstats(quick_statistics(vars, 823.3).analyses, true);
    return out;
  }();
  return *s;
}

StatvarPtr age_variable() { return session().variables().back(); }

void BM_AutosaveStallOnTheInterfaceThread(benchmark::State& state) {
  Session& s = session();
  const auto file = std::filesystem::temp_directory_path() / "morvane_bench_recovery.tavrel";
  Autosaver autosave(s, s.jobs(), file);
  if (!s.modified()) s.change_type(age_variable(), kCategorical);  // something to protect
  double written_ms = 0;
  for (auto _ : state) {
    QEventLoop loop;
    QObject::connect(&autosave, &Autosaver::written, &loop, &QEventLoop::quit);
    const auto start = Clock::now();
    autosave.save_now();  // what the interface thread does
    const auto handed = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(handed - start).count());
    loop.exec();
    written_ms += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
  state.counters["written_ms"] = written_ms / static_cast<double>(state.iterations());
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
  std::filesystem::remove(file);
}
BENCHMARK(BM_AutosaveStallOnTheInterfaceThread)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_UndoTypeChange(benchmark::State& state) {
  Session& s = session();
  const StatvarPtr age = age_variable();
  const std::string original = age->type;
  s.change_type(age, original == kCategorical ? kContinuous : kCategorical);
  for (auto _ : state) {
    s.undo_stack().undo();
    s.undo_stack().redo();
  }
  s.undo_stack().undo();
  state.SetLabel("one undo and one redo per iteration");
}
BENCHMARK(BM_UndoTypeChange)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
