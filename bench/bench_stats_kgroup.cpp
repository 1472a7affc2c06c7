// Tukey's HSD and the studentized range distribution it rests on.

#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "stats/statistical_functions/studentized_range.h"
#include "stats/statistical_functions/tukey.h"

namespace {

// k groups of n normal values; `spread` moves the group means apart (0: all equal, so every
// p-value needs the full integral).
std::vector<std::vector<double>> groups(int k, int n, double spread) {
  std::mt19937_64 generator(42);
  std::normal_distribution<double> normal;
  std::vector<std::vector<double>> out(static_cast<size_t>(k));
  for (int g = 0; g < k; ++g)
    for (int i = 0; i < n; ++i) out[static_cast<size_t>(g)].push_back(spread * g + normal(generator));
  return out;
}

void BM_TukeyHsd(benchmark::State& state) {
  const auto data = groups(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) / 100.0);
  for (auto _ : state) benchmark::DoNotOptimize(morvane::tukey_hsd(data));
}
// 10 groups of 1,000 values: equal means, and means 0.05 apart.
BENCHMARK(BM_TukeyHsd)->Args({10, 1000, 0})->Args({10, 1000, 5})->Args({10, 5, 0})->Unit(benchmark::kMillisecond);

void BM_StudentizedRangeCdf(benchmark::State& state) {
  const morvane::StudentizedRange range(10, static_cast<double>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(range.cdf(4.0));
}
BENCHMARK(BM_StudentizedRangeCdf)->Arg(5)->Arg(40)->Arg(9990)->Unit(benchmark::kMicrosecond);

void BM_StudentizedRangeQuantile(benchmark::State& state) {
  const morvane::StudentizedRange range(10, 9990);
  for (auto _ : state) benchmark::DoNotOptimize(range.quantile(0.95));
}
BENCHMARK(BM_StudentizedRangeQuantile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
