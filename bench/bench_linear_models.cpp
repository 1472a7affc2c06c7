// Linear models on 10,000 rows: a multiple regression on 10 predictors (target under 10 ms).
#include <random>

#include <benchmark/benchmark.h>

#include "stats/statistical_functions/linear_regression.h"

namespace {

using morvane::Column;

constexpr size_t kRows = 10000;

void BM_MultipleLinearRegression(benchmark::State& state) {
  std::mt19937_64 rng(7);
  std::normal_distribution<double> normal;
  std::vector<Column> predictors;
  std::vector<std::string> names;
  std::vector<double> y(kRows, 0.0);
  for (int p = 0; p < 10; ++p) {
    std::vector<double> x(kRows);
    for (size_t r = 0; r < kRows; ++r) {
      x[r] = normal(rng);
      y[r] += 0.1 * (p + 1) * x[r];
    }
    predictors.push_back(Column::from_doubles(std::move(x)));
    names.push_back("x" + std::to_string(p));
  }
  for (double& v : y) v += normal(rng);
  const Column outcome = Column::from_doubles(std::move(y));
  for (auto _ : state) {
    auto result = morvane::multiple_linear_regression(outcome, "y", predictors, names);
    if (!result.success) state.SkipWithError(result.result_text.c_str());
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_MultipleLinearRegression)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
