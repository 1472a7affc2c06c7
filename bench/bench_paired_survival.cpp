// Kernels of the paired and survival tests: the Kaplan-Meier analysis with every log-rank
// test, and the paired analyses on large samples.
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "stats/statistical_functions/paired_tests.h"
#include "stats/statistical_functions/survival_analysis.h"

namespace {

// `groups` groups of `per_group` rows, exponential times with a group-dependent scale,
// censored by a uniform follow-up; times rounded to 0.1 so that ties occur.
struct SurvivalColumns {
  morvane::Column time, event, group;
};

SurvivalColumns survival_data(size_t groups, size_t per_group) {
  std::mt19937_64 g(11);
  std::uniform_real_distribution<double> follow_up(5, 60);
  std::vector<double> time, event;
  std::vector<std::string> group;
  for (size_t row = 0; row < groups * per_group; ++row) {
    const size_t k = row % groups;
    std::exponential_distribution<double> life(1.0 / (10.0 + 4.0 * static_cast<double>(k)));
    const double t = life(g), c = follow_up(g);
    time.push_back(std::round(std::min(t, c) * 10) / 10);
    event.push_back(t <= c ? 1 : 0);
    group.push_back("arm " + std::to_string(k + 1));
  }
  return {morvane::Column::from_doubles(time), morvane::Column::from_doubles(event),
          morvane::Column::from_texts(group)};
}

void BM_KaplanMeierWithLogRank(benchmark::State& state) {
  const auto data = survival_data(4, static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(morvane::kaplan_meier_analysis(data.time, data.event, data.group));
}
BENCHMARK(BM_KaplanMeierWithLogRank)->Arg(2500)->Unit(benchmark::kMillisecond);

// Two conditions of `pairs` rows each, long form.
struct PairedColumns {
  morvane::Column condition, value;
};

PairedColumns paired_data(size_t pairs) {
  std::mt19937_64 g(12);
  std::normal_distribution<double> noise(0, 1);
  std::vector<std::string> condition;
  std::vector<double> value;
  for (size_t i = 0; i < pairs; ++i) condition.push_back("before"), value.push_back(noise(g));
  for (size_t i = 0; i < pairs; ++i) condition.push_back("after"), value.push_back(value[i] + 0.05 + noise(g));
  return {morvane::Column::from_texts(condition), morvane::Column::from_doubles(value)};
}

void BM_PairedTTest(benchmark::State& state) {
  const auto data = paired_data(static_cast<size_t>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(morvane::paired_t_test_analysis_with_ci(data.condition, "phase", data.value, "score"));
}
BENCHMARK(BM_PairedTTest)->Arg(10000)->Unit(benchmark::kMillisecond);

// A condition column chosen by mistake: every row its own number, so every row a condition.
// Splitting must stay linear in the rows (100,000 rows took 11 s when conditions were looked
// up one by one).
void BM_PairedTTestManyConditions(benchmark::State& state) {
  const auto rows = static_cast<size_t>(state.range(0));
  std::mt19937_64 g(13);
  std::normal_distribution<double> noise(0, 1);
  std::vector<double> condition(rows), value(rows);
  for (size_t i = 0; i < rows; ++i) condition[i] = 50 + 10 * noise(g), value[i] = noise(g);
  const auto c = morvane::Column::from_doubles(condition), v = morvane::Column::from_doubles(value);
  for (auto _ : state) benchmark::DoNotOptimize(morvane::paired_t_test_analysis_with_ci(c, "phase", v, "score"));
}
BENCHMARK(BM_PairedTTestManyConditions)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Includes the two bootstrap intervals of the medians (1000 resamples each).
void BM_WilcoxonAnalysis(benchmark::State& state) {
  const auto data = paired_data(static_cast<size_t>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(morvane::wilcoxon_analysis(data.condition, "phase", data.value, "score", std::nullopt));
}
BENCHMARK(BM_WilcoxonAnalysis)->Arg(50)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
