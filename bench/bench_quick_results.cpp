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


}  // namespace

BENCHMARK_MAIN();
