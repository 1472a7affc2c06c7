// Quick statistics of the 6,504 x 2,829 survey table (written by make_survey_table.py into
// $TMPDIR once) kept as their numbers. BM_FirstCard: what the first card shown after the
// battery waits for, an analysis that is not cached built again whole, figure included
// (aim: well under 50 ms); BM_ResultJson: an analysis built again without its figure, as the
// JSON output does for every result. Both over pairs of every kind of the table (categorical
// items, groups, yes/no flags, scores), each iteration a pair not built before.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "analysis/quick_battery.h"
#include "analysis/workers.h"
#include "data/fileloader.h"
#include "guiWidgets/qstats_filter.h"

namespace {

using namespace morvane;

std::string table_path() {
  const char* tmp = std::getenv("TMPDIR");
  const std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/morvane_bench_survey.csv";
  if (!std::filesystem::exists(path)) {
    const std::string command = std::string("python3 \"") + MORVANE_BENCH_DIR + "/make_survey_table.py\" \"" + path + "\"";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot write " + path);
  }
  return path;
}

// 30 items, 10 groups, 10 flags and 10 scores: 1,770 pairs of every test the table runs.
const QuickRun& battery() {
  static const QuickRun run = [] {
    const auto variables = describe_variables(FileLoader().load(table_path()), 334).variables;
    std::vector<uint32_t> chosen;
    for (uint32_t i = 0; i < 30; ++i) chosen.push_back(i);
    for (uint32_t i = 2700; i < 2710; ++i) chosen.push_back(i);
    for (uint32_t i = 2740; i < 2750; ++i) chosen.push_back(i);
    for (uint32_t i = 2800; i < 2810; ++i) chosen.push_back(i);
    return quick_battery(variables, QuickPairs(variables, chosen), 1536 * 5.0 / 9.0 - 30);
  }();
  return run;
}

template <bool kWhole>
void build_again(benchmark::State& state) {
  const QuickResults& results = battery().results;
  // Past the results the battery cached, stepping through the pair kinds.
  size_t k = QuickResults::kCached;
  for (auto _ : state) {
    auto analysis = kWhole ? results.analysis(k) : results.analysis_without_figure(k);
    benchmark::DoNotOptimize(analysis);
    k = k + 7 < results.size() ? k + 7 : QuickResults::kCached + (k % 7) + 1;
  }
  state.counters["results"] = static_cast<double>(results.size());
}

void BM_FirstCard(benchmark::State& state) { build_again<true>(state); }
void BM_ResultJson(benchmark::State& state) { build_again<false>(state); }

BENCHMARK(BM_FirstCard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultJson)->Unit(benchmark::kMillisecond);

// A store the size of the wide table's battery, 4,000,206 results of 2,829 variables, with
// made-up numbers: what the desktop program does to all of them at once on the interface
// thread (aim: each well under 100 ms but the false discovery adjustment, which sorts them).
QuickResults& wide_store() {
  static QuickResults store = [] {
    std::vector<StatvarPtr> variables;
    for (int i = 0; i < 2829; ++i) {
      auto v = std::make_shared<Statvar>();
      v->name = "item" + std::to_string(i);
      v->type = i % 3 == 0 ? kCategorical : i % 3 == 1 ? kContinuous : kBinary;
      variables.push_back(std::move(v));
    }
    QuickResults out(variables, 800);
    uint64_t seed = 12345;
    for (uint32_t a = 0; a < variables.size(); ++a)
      for (uint32_t b = a + 1; b < variables.size(); ++b) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        QuickResult r;
        r.first = a;
        r.second = b;
        r.test = static_cast<QuickTest>((a + b) % 7);
        r.p_value = static_cast<double>(seed >> 11) / 9007199254740992.0;
        r.sig_p = r.p_value < 0.05;
        out.add(r);
      }
    out.assign_q_values();
    return out;
  }();
  return store;
}

void BM_WideFilterByNumbers(benchmark::State& state) {
  const QuickResults& store = wide_store();
  qstats::Filters filters;
  filters.type = kBinary;
  filters.significant_only = true;
  size_t kept = 0;
  for (auto _ : state) kept = qstats::filter_results(store, filters).size();
  state.counters["results"] = static_cast<double>(store.size());
  state.counters["kept"] = static_cast<double>(kept);
}

void BM_WideFalseDiscovery(benchmark::State& state) {
  for (auto _ : state) wide_store().assign_q_values();
}

// A variable's type changed and the change undone: its 2,828 results out and back.
void BM_WideTypeChangeAndUndo(benchmark::State& state) {
  QuickResults& store = wide_store();
  for (auto _ : state) {
    TakenQuickResults taken = store.take_involving(1400);
    store.merge(taken);
  }
}

BENCHMARK(BM_WideFilterByNumbers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WideFalseDiscovery)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WideTypeChangeAndUndo)->Unit(benchmark::kMillisecond)->Iterations(5);


}  // namespace

BENCHMARK_MAIN();
