// Preparing a million-row table: a filter and a computed variable each take under 0.5 s.
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "data/prep/preparation.h"

namespace {

// Sizes the columns in survey() and the item count in run(), so the reported rate stays in rows
// per second if it changes.
constexpr size_t kRows = 1'000'000;

// sex (text), age (integer), weight and height (floating point, 1 % missing).
morvane::prep::NamedColumns survey() {
  // The fixed seed gives both benchmarks the same table; adding or reordering a draw in the loop
  // changes the values after it.
  std::mt19937_64 g(7);
  std::normal_distribution<double> kg(75, 12), cm(172, 9);
  std::uniform_int_distribution<int64_t> years(0, 90);
  std::vector<std::string> sex(kRows);
  std::vector<int64_t> age(kRows);
  std::vector<double> weight(kRows), height(kRows);
  for (size_t i = 0; i < kRows; ++i) {
    sex[i] = i % 2 ? "female" : "male";
    age[i] = years(g);
    // Rows 3, 103, 203 and so on, 10,000 in all; being odd, they are all "female" rows.
    weight[i] = i % 100 == 3 ? NAN : kg(g);
    height[i] = cm(g);
  }
  morvane::prep::NamedColumns t;
  // Names pair with the columns below by position, and the benchmarks' expressions use them.
  t.names = {"sex", "age", "weight", "height"};
  t.columns.push_back(morvane::Column::from_texts(sex));
  t.columns.push_back(morvane::Column::from_ints(age));
  t.columns.push_back(morvane::Column::from_doubles(weight));
  t.columns.push_back(morvane::Column::from_doubles(height));
  return t;
}

void run(benchmark::State& state, const morvane::prep::Preparation& steps) {
  const auto table = survey();
  for (auto _ : state) {
    state.PauseTiming();
    auto copy = table;  // the step takes its table; copying it is not the step
    state.ResumeTiming();
    benchmark::DoNotOptimize(morvane::prep::prepare(std::move(copy), steps));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRows));
}

void BM_FilterMillionRows(benchmark::State& state) {
  morvane::prep::Preparation steps;
  // True for about 401,000 rows: the 500,000 odd ones times 73/91, ages being uniform over 0 to
  // 90.
  steps.filter.filters.push_back({"women", "sex == \"female\" and age >= 18", true});
  run(state, steps);
}

void BM_ComputeMillionRows(benchmark::State& state) {
  morvane::prep::Preparation steps;
  // Height is in centimetres, hence the division: 75 and 172 give 75 / 1.72 ^ 2 = 25.35, rounded
  // to 25.4.
  steps.computed.push_back({"bmi", "round(weight / (height / 100) ^ 2, 1)"});
  run(state, steps);
}

}  // namespace

BENCHMARK(BM_FilterMillionRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputeMillionRows)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
