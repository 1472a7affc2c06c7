// Kernels of the shared statistics: the normality tests and the two-group analyses.
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "stats/statistical_functions/anderson_darling.h"
#include "stats/statistical_functions/normality.h"
#include "stats/statistical_functions/shapiro_wilk.h"
#include "stats/statistical_functions/two_group.h"

namespace {

// The seed fixes the sample, so the timings of repeated runs are taken on the same data. The
// spread is fixed at a standard deviation of 1, which makes `mean` the shift in standard
// deviations.
std::vector<double> normal_values(size_t n, double mean, uint64_t seed) {
  std::mt19937_64 g(seed);
  std::normal_distribution<double> d(mean, 1.0);
  std::vector<double> v(n);
  for (double& x : v) x = d(g);
  return v;
}

// Two groups of `per_group` rows, alternating, with a small mean difference (weak power, so
// the power block also solves for the sample size).
struct TwoGroupColumns {
  morvane::Column grouping, outcome;
};

// Row 2i holds a[i] under group 0 and row 2i+1 holds b[i] under group 1, so 10000 per group makes
// 20000 rows. The different seeds keep the two samples from being shifted copies of each other.
TwoGroupColumns two_groups(size_t per_group) {
  const auto a = normal_values(per_group, 0.0, 1), b = normal_values(per_group, 0.02, 2);
  std::vector<int64_t> g;
  std::vector<double> y;
  for (size_t i = 0; i < per_group; ++i) {
    g.push_back(0), y.push_back(a[i]);
    g.push_back(1), y.push_back(b[i]);
  }
  return {morvane::Column::from_ints(g), morvane::Column::from_doubles(y)};
}

void BM_ShapiroWilkPlusAndersonDarling(benchmark::State& state) {
  // The sample is built before the loop, so generating it is not part of the measured time.
  const auto v = normal_values(static_cast<size_t>(state.range(0)), 0, 3);
  for (auto _ : state) {
    // DoNotOptimize keeps the compiler from dropping a call whose result is not used. One
    // iteration covers both tests, so the reported time is their sum.
    benchmark::DoNotOptimize(morvane::shapiro_wilk(v));
    benchmark::DoNotOptimize(morvane::anderson_darling(v));
  }
}
BENCHMARK(BM_ShapiroWilkPlusAndersonDarling)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_NormalityCriteria(benchmark::State& state) {
  // Same size, mean and seed as in the benchmark above, so both work on identical values and their
  // times can be compared.
  const auto v = normal_values(static_cast<size_t>(state.range(0)), 0, 3);
  for (auto _ : state) benchmark::DoNotOptimize(morvane::normality_criteria(v));
}
BENCHMARK(BM_NormalityCriteria)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_WelchTTestWithPower(benchmark::State& state) {
  // The argument counts rows per group, not rows in total.
  const auto data = two_groups(static_cast<size_t>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(morvane::t_test_analysis_with_ci(data.grouping, "Group", data.outcome, "Score"));
}
BENCHMARK(BM_WelchTTestWithPower)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_MannWhitneyWithBootstrap(benchmark::State& state) {
  const auto data = two_groups(static_cast<size_t>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(morvane::mann_whitney_analysis(data.grouping, "Group", data.outcome, "Score"));
}
BENCHMARK(BM_MannWhitneyWithBootstrap)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
