// Logistic regressions on 10,000 rows: a multinomial regression with 5 classes and 10
// numeric predictors (target under 100 ms), its fitting core alone, and a binary logistic
// regression on the same predictors.
#include <cmath>
#include <random>

#include <benchmark/benchmark.h>

#include "stats/statistical_functions/logistic_model.h"
#include "stats/statistical_functions/logistic_regression.h"
#include "stats/statistical_functions/multinomial_regression.h"

namespace {

using morvane::Column;

// The rows are generated, so this constant sets the sample size for all three benchmarks here.
constexpr size_t kRows = 10000;
constexpr int kPredictors = 10;
constexpr int kClasses = 5;

// Predictors x0..x9 ~ N(0, 1) and a class drawn from a multinomial logit with moderate
// effects, so that Newton's method needs its usual handful of steps.
struct Data {
  std::vector<Column> predictors;
  std::vector<std::string> names;
  // Holds a column of ones for the intercept, then the same draws as the predictors: predictor p
  // sits in column p + 1.
  Eigen::MatrixXd design;
  std::vector<int> classes;
};

// Builds the data on the first call and returns the same object afterwards. The fixed seed gives
// each run of the program the same rows, and the benchmarks differ only in what they fit.
const Data& data() {
  static const Data d = [] {
    std::mt19937_64 rng(42);
    std::normal_distribution<double> normal;
    std::uniform_real_distribution<double> uniform;
    Data out;
    out.design.resize(kRows, kPredictors + 1);
    out.design.col(0).setOnes();
    for (int p = 0; p < kPredictors; ++p) {
      std::vector<double> x(kRows);
      // One draw goes to both the column and the design matrix, so the full analysis and the bare
      // fitting core work on identical numbers.
      for (size_t r = 0; r < kRows; ++r) out.design(static_cast<Eigen::Index>(r), p + 1) = x[r] = normal(rng);
      out.predictors.push_back(Column::from_doubles(std::move(x)));
      out.names.push_back("x" + std::to_string(p));
    }
    for (size_t r = 0; r < kRows; ++r) {
      double weights[kClasses], total = 0;
      for (int k = 0; k < kClasses; ++k) {
        double eta = 0;
        // The test k > 0 leaves eta at 0 for class 0, the reference class, whose weight is then
        // exp(0) = 1. Other coefficients are -0.15, 0 or 0.15: for p = 0, class 1 gets 0, class 2
        // gets 0.15 and class 3 gets -0.15.
        for (int p = 0; p < kPredictors && k > 0; ++p)
          eta += 0.15 * ((k + p) % 3 - 1) * out.design(static_cast<Eigen::Index>(r), p + 1);
        total += weights[k] = std::exp(eta);
      }
      // Draws a class in proportion to its weight without normalising. With weights 1, 2, 1, 1, 1
      // and u = 2.5, subtracting 1 leaves 1.5 and moves to class 1, then subtracting 2 leaves -0.5
      // and stops there. The bound on k keeps the last class as the catch-all if rounding leaves u
      // above 0.
      double u = uniform(rng) * total;
      int k = 0;
      while (k + 1 < kClasses && (u -= weights[k]) > 0) ++k;
      out.classes.push_back(k);
    }
    return out;
  }();
  return d;
}

void BM_MultinomialRegression(benchmark::State& state) {
  std::vector<int64_t> codes(data().classes.begin(), data().classes.end());
  const Column outcome = Column::from_ints(std::move(codes));
  for (auto _ : state) {
    auto result = morvane::multiple_multinomial_regression(outcome, "y", data().predictors, data().names);
    // A failed analysis may return early, so its time must not be reported as a valid result.
    if (!result.success) state.SkipWithError(result.result_text.c_str());
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_MultinomialRegression)->Unit(benchmark::kMillisecond);

void BM_MultinomialFit(benchmark::State& state) {
  for (auto _ : state) {
    auto fit = morvane::fit_multinomial(data().design, data().classes, kClasses);
    if (!fit.converged) state.SkipWithError("did not converge");
    benchmark::DoNotOptimize(fit);
  }
}
BENCHMARK(BM_MultinomialFit)->Unit(benchmark::kMillisecond);

void BM_LogisticRegression(benchmark::State& state) {
  std::vector<int64_t> codes;
  // Classes 2, 3 and 4 become 1 and classes 0 and 1 become 0, which gives a binary outcome that
  // still depends on the predictors.
  for (int k : data().classes) codes.push_back(k >= 2 ? 1 : 0);
  const Column outcome = Column::from_ints(std::move(codes));
  for (auto _ : state) {
    auto result = morvane::multiple_logistic_regression(outcome, "y", data().predictors, data().names);
    if (!result.success) state.SkipWithError(result.result_text.c_str());
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_LogisticRegression)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
