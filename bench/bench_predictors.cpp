// The best-predictor finder on 1,000 rows and 30 candidate predictors (20 numeric, 10
// categorical with 2 to 5 levels, a few values missing), single-threaded.

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "analysis/predictor_search.h"

namespace {

using morvane::Column;
using morvane::Statvar;
using morvane::StatvarPtr;

// Wraps a column in the form the finder takes. Only the name and the data are set; everything else
// keeps its default.
StatvarPtr variable(const std::string& name, Column column) {
  auto v = std::make_shared<Statvar>();
  v->name = name;
  v->data = std::move(column);
  return v;
}

struct Problem {
  // The numeric predictors x0 to x19 come first, then the categorical c0 to c9.
  std::vector<StatvarPtr> predictors;
  StatvarPtr classes;     // two classes, driven by a few predictors
  StatvarPtr continuous;  // a linear signal plus noise
};

Problem make_problem(int rows) {
  std::mt19937_64 generator(2026);
  std::normal_distribution<double> normal;
  std::uniform_real_distribution<double> uniform;
  Problem p;
  // The raw values outlive the columns made from them because the outcomes below are computed from
  // them.
  std::vector<std::vector<double>> numeric(20);
  for (int j = 0; j < 20; ++j) {
    // About 2% of the cells are missing, some 20 per 1,000 rows. A missing cell skips its normal
    // draw, so changing the rate shifts all later random values.
    for (int i = 0; i < rows; ++i) numeric[j].push_back(uniform(generator) < 0.02 ? NAN : normal(generator));
    p.predictors.push_back(variable("x" + std::to_string(j), Column::from_doubles(numeric[j])));
  }
  std::vector<std::vector<int>> levels(10);
  for (int j = 0; j < 10; ++j) {
    const int k = 2 + j % 4;
    std::vector<std::string> cells;
    for (int i = 0; i < rows; ++i) {
      // The draw lies in [0, 1), so truncation gives 0 to k - 1: with k = 3, a draw of 0.7 becomes
      // 2.1 and then level 2, written as "c".
      levels[j].push_back(static_cast<int>(uniform(generator) * k));
      cells.push_back(std::string(1, static_cast<char>('a' + levels[j].back())));
    }
    p.predictors.push_back(variable("c" + std::to_string(j), Column::from_texts(cells)));
  }
  std::vector<std::string> classes;
  std::vector<double> continuous;
  for (int i = 0; i < rows; ++i) {
    // A missing predictor counts as 0. Otherwise NaN would spread into the score, and its
    // comparison with 0.5 would be false, making the class "no".
    auto value = [&](int j) { return std::isnan(numeric[j][i]) ? 0.0 : numeric[j][i]; };
    // Only x0, x3, x7 and c2 matter; the other 26 predictors are noise. c2 has four levels and
    // adds 0 to 2.4.
    const double signal = 1.5 * value(0) - value(3) + 0.8 * levels[2][i] + 0.5 * value(7);
    // The class and the score get separate noise draws, so neither can be derived exactly from the
    // other.
    classes.push_back(signal + normal(generator) > 0.5 ? "yes" : "no");
    continuous.push_back(signal + normal(generator));
  }
  p.classes = variable("outcome", Column::from_texts(classes));
  p.continuous = variable("score", Column::from_doubles(continuous));
  return p;
}

void BM_FindBestPredictorsClassification(benchmark::State& state) {
  const Problem p = make_problem(1000);
  for (auto _ : state) benchmark::DoNotOptimize(morvane::find_best_predictors(*p.classes, p.predictors));
}
BENCHMARK(BM_FindBestPredictorsClassification)->Unit(benchmark::kMillisecond);

void BM_FindBestPredictorsRegression(benchmark::State& state) {
  const Problem p = make_problem(1000);
  for (auto _ : state) benchmark::DoNotOptimize(morvane::find_best_predictors(*p.continuous, p.predictors));
}
BENCHMARK(BM_FindBestPredictorsRegression)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
