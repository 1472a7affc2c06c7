// Linear models on 10,000 rows: a multiple regression on 10 predictors (target under 10 ms)
// and a significant two-way ANOVA with its nine Tukey tables (target under 20 ms).
#include <random>

#include <benchmark/benchmark.h>

#include "stats/statistical_functions/factorial_anova.h"
#include "stats/statistical_functions/linear_regression.h"

namespace {

using morvane::Column;

constexpr size_t kRows = 10000;

// The data is made before the loop, so only the fit is timed.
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
      // The outcome is built up predictor by predictor with true coefficients from 0.1 for x0 to
      // 1.0 for x9. The column takes x over afterwards, so this sum has to come before the move.
      y[r] += 0.1 * (p + 1) * x[r];
    }
    predictors.push_back(Column::from_doubles(std::move(x)));
    names.push_back("x" + std::to_string(p));
  }
  // Noise with standard deviation 1 keeps the fit from being exact.
  for (double& v : y) v += normal(rng);
  const Column outcome = Column::from_doubles(std::move(y));
  for (auto _ : state) {
    auto result = morvane::multiple_linear_regression(outcome, "y", predictors, names);
    // A failed fit could return early and look fast, so it is reported as an error instead of a
    // time.
    if (!result.success) state.SkipWithError(result.result_text.c_str());
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_MultipleLinearRegression)->Unit(benchmark::kMillisecond);

void BM_TwoWayAnovaWithTukeyMaps(benchmark::State& state) {
  std::mt19937_64 rng(11);
  std::normal_distribution<double> normal;
  const std::vector<std::string> a_levels{"low", "mid", "high"}, b_levels{"north", "east", "south", "west"};
  std::vector<std::string> a, b;
  std::vector<double> y;
  for (size_t r = 0; r < kRows; ++r) {
    // Levels are drawn independently, so the 3 * 4 = 12 cells hold about 833 rows each but are not
    // exactly balanced.
    const size_t i = rng() % a_levels.size(), j = rng() % b_levels.size();
    a.push_back(a_levels[i]);
    b.push_back(b_levels[j]);
    // The effects simply add up, with no interaction term: cell means run from 10 for low and
    // north to 10 + 0.6 + 0.6 = 11.2 for high and west, against noise of standard deviation 1.
    y.push_back(10 + 0.3 * static_cast<double>(i) + 0.2 * static_cast<double>(j) + normal(rng));
  }
  const Column factor_a = Column::from_texts(a), factor_b = Column::from_texts(b);
  const Column outcome = Column::from_doubles(std::move(y));
  for (auto _ : state) {
    auto result = morvane::two_way_anova_analysis(factor_a, "dose", factor_b, "region", outcome, "yield");
    // The number of tables is part of the measured work, so a result with another count is
    // reported as an error.
    if (!result.pairwise_tables || result.pairwise_tables->size() != 9) state.SkipWithError("expected 9 tables");
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_TwoWayAnovaWithTukeyMaps)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
