// The machine-learning units of the best-predictor finder on its target size: 1,000 rows,
// 20 numeric and 10 categorical predictors (2 to 5 levels) encoded into 50 features, one
// thread. The finder's budget: a classification run under 0.75 s, a regression run under
// 2 s, each with all its methods, permutation importance and cross-validation
// (BM_ClassificationRun, BM_RegressionRun).

#include <vector>

#include <random>

#include <benchmark/benchmark.h>

#include "stats/ml/cross_validation.h"
#include "stats/ml/elastic_net.h"
#include "stats/ml/logistic_elastic_net.h"
#include "stats/ml/logistic_l1.h"
#include "stats/ml/logistic_l2.h"
#include "stats/ml/metrics.h"
#include "stats/ml/mutual_information.h"
#include "stats/ml/permutation_importance.h"
#include "stats/ml/preprocessing.h"
#include "stats/ml/random_forest.h"
#include "stats/ml/random_stream.h"
#include "stats/ml/ridge.h"

namespace {

using namespace morvane::ml;

// One set of rows serves both kinds of run: the two label vectors are cut from y, so row i of each
// member describes the same case.
struct Problem {
  Eigen::MatrixXd x;        // standardised numeric columns, then one-hot columns
  Eigen::VectorXd y;        // continuous outcome
  std::vector<int> binary;  // two classes
  std::vector<int> three;   // three classes
};

// Generates the data once, on the first call, and hands out a reference to it from then on.
const Problem& problem() {
  static const Problem p = [] {
    constexpr int n = 1000, numeric = 20, categorical = 10;
    // One stream supplies the numbers, the levels and the noise in turn. Adding, removing or
    // reordering draws changes everything drawn later, and with it the data behind the timings.
    RandomStream random(2024);
    Eigen::MatrixXd numbers(n, numeric);
    for (double& v : numbers.reshaped()) v = random.normal();
    // Only the feature matrix gets the scaled copy; the raw numbers stay available for the outcome
    // below. Blocks are collected first because the total width is known only after encoding.
    std::vector<Eigen::MatrixXd> blocks{standard_scale(numbers)};
    Eigen::MatrixXd levels(n, categorical);
    for (int c = 0; c < categorical; ++c) {
      std::vector<morvane::Value> column;
      const int count = 2 + c % 4;  // 2..5 levels: 2+3+4+5+2+3+4+5+2+3 = 33 columns
      for (int i = 0; i < n; ++i) {
        // The level is kept as a number for the outcome formula and also passed as an integer
        // value to the encoder.
        levels(i, c) = static_cast<double>(random.index(static_cast<uint64_t>(count)));
        column.emplace_back(static_cast<int64_t>(levels(i, c)));
      }
      blocks.push_back(one_hot(column).columns);
    }
    Problem out;
    // Serves first as the total width and, after the reset to 0, as the offset of the next block.
    // The numeric block fills columns 0 to 19, so the first encoded block starts at column 20.
    Eigen::Index cols = 0;
    for (const auto& b : blocks) cols += b.cols();
    out.x.resize(n, cols);
    cols = 0;
    for (const auto& b : blocks) {
      out.x.middleCols(cols, b.cols()) = b;
      cols += b.cols();
    }
    // Four of the predictors carry the signal. Column 2 enters through its absolute value, which a
    // linear model cannot follow from the column itself, and the first categorical predictor has
    // two levels, so it adds 0 or 0.8.
    out.y = 1.5 * numbers.col(0) - numbers.col(1) + 0.5 * numbers.col(2).cwiseAbs() + 0.8 * levels.col(0);
    // The noise must be added before the labels are cut below, or the classes would follow from
    // the signal alone.
    for (double& v : out.y) v += random.normal();
    for (int i = 0; i < n; ++i) {
      // With the cuts here and on the next line, y = 0.7 gives binary 1 and three 1, y = 1.5 gives
      // 1 and 2, and y = -1 gives 0 and 0.
      out.binary.push_back(out.y(i) > 0.5 ? 1 : 0);
      out.three.push_back(out.y(i) > 1.2 ? 2 : (out.y(i) > -0.5 ? 1 : 0));
    }
    return out;
  }();
  return p;
}

// Passed to each unit that takes a seed, so that repeated iterations do the same work and their
// times can be compared.
constexpr uint64_t kSeed = 42;
constexpr int kFolds = 5;

// ---- classification units ----

void BM_LogisticL1(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(logistic_l1(problem().x, problem().binary));
}
BENCHMARK(BM_LogisticL1)->Unit(benchmark::kMillisecond);

void BM_LogisticElasticNet(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(logistic_elastic_net(problem().x, problem().binary));
}
BENCHMARK(BM_LogisticElasticNet)->Unit(benchmark::kMillisecond);

void BM_LogisticL2(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(logistic_l2(problem().x, problem().binary));
}
BENCHMARK(BM_LogisticL2)->Unit(benchmark::kMillisecond);

void BM_LogisticL2ThreeClasses(benchmark::State& state) {
  // Uses the same features as BM_LogisticL2, so the gap between the two times comes from the
  // labels alone.
  for (auto _ : state) benchmark::DoNotOptimize(logistic_l2(problem().x, problem().three));
}
BENCHMARK(BM_LogisticL2ThreeClasses)->Unit(benchmark::kMillisecond);

void BM_LogisticElasticNetThreeClasses(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(logistic_elastic_net(problem().x, problem().three));
}
BENCHMARK(BM_LogisticElasticNetThreeClasses)->Unit(benchmark::kMillisecond);

void BM_ForestClassifier(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(random_forest_classifier(problem().x, problem().binary));
}
BENCHMARK(BM_ForestClassifier)->Unit(benchmark::kMillisecond);

void BM_MutualInformationClassif(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(mutual_information_classif(problem().x, problem().binary, kSeed));
}
BENCHMARK(BM_MutualInformationClassif)->Unit(benchmark::kMillisecond);

// Fits once on all rows and then only scores: the callback applies the finished model to whichever
// matrix it is handed, against the unchanged labels. The model is never refitted for a permuted
// column.
Eigen::VectorXd classification_permutation() {
  const LogisticFit fit = logistic_l2(problem().x, problem().binary);
  return permutation_importance(
             problem().x, [&](const Eigen::MatrixXd& m) { return fit.score(m, problem().binary); }, 10, kSeed)
      .mean;
}

void BM_PermutationClassification(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(classification_permutation());
}
BENCHMARK(BM_PermutationClassification)->Unit(benchmark::kMillisecond);

// Five stratified folds of L2 logistic regression scored by ROC AUC, plus the fit on all rows.
double classification_cross_validation() {
  const Eigen::MatrixXd& x = problem().x;
  const std::vector<int>& labels = problem().binary;
  double sum = 0;
  // A fold holds row numbers, not data. Each pass fits on the train rows and scores the test rows,
  // which that fit has not seen.
  for (const Fold& fold : stratified_k_fold(labels, kFolds, kSeed)) {
    std::vector<int> train_labels, test_labels;
    // The labels are in a std::vector, which cannot be indexed by a list of rows as the Eigen
    // matrix is below. They must be copied in the order of fold.train to stay aligned with the
    // matrix rows.
    for (int r : fold.train) train_labels.push_back(labels[static_cast<size_t>(r)]);
    for (int r : fold.test) test_labels.push_back(labels[static_cast<size_t>(r)]);
    const LogisticFit fit = logistic_l2(x(fold.train, Eigen::all), train_labels);
    // ROC AUC depends only on how the rows are ranked, so the raw decision values serve without
    // being turned into probabilities.
    sum += roc_auc(test_labels, fit.decision_function(x(fold.test, Eigen::all)).col(0));
  }
  // This fit belongs to the measured work but not to the returned mean, so its result has to be
  // kept alive explicitly.
  benchmark::DoNotOptimize(logistic_l2(x, labels));
  return sum / kFolds;
}

void BM_CrossValidationClassification(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(classification_cross_validation());
}
BENCHMARK(BM_CrossValidationClassification)->Unit(benchmark::kMillisecond);

// Runs the units one after another to time a whole run. The L2 model is fitted 7 times per
// iteration: once for the permutation importance, 5 times for the folds and once on all rows.
void BM_ClassificationRun(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(logistic_l1(problem().x, problem().binary));
    benchmark::DoNotOptimize(logistic_elastic_net(problem().x, problem().binary));
    benchmark::DoNotOptimize(random_forest_classifier(problem().x, problem().binary));
    benchmark::DoNotOptimize(mutual_information_classif(problem().x, problem().binary, kSeed));
    benchmark::DoNotOptimize(classification_permutation());
    benchmark::DoNotOptimize(classification_cross_validation());
  }
}
BENCHMARK(BM_ClassificationRun)->Unit(benchmark::kMillisecond);

// ---- regression units ----

void BM_Lasso(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(lasso(problem().x, problem().y));
}
BENCHMARK(BM_Lasso)->Unit(benchmark::kMillisecond);

void BM_ElasticNet(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(elastic_net(problem().x, problem().y));
}
BENCHMARK(BM_ElasticNet)->Unit(benchmark::kMillisecond);

void BM_ForestRegressor(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(random_forest_regressor(problem().x, problem().y));
}
BENCHMARK(BM_ForestRegressor)->Unit(benchmark::kMillisecond);

void BM_MutualInformationRegression(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(mutual_information_regression(problem().x, problem().y, kSeed));
}
BENCHMARK(BM_MutualInformationRegression)->Unit(benchmark::kMillisecond);

// A flag and a five-level code against a continuous outcome on `rows` rows: the jitter alone
// separates the tied values, so neighbours must be found across the ties, not along them.
void BM_MutualInformationTiedPredictors(benchmark::State& state) {
  const auto rows = static_cast<Eigen::Index>(state.range(0));
  // The data are made from a fixed seed before the timed loop, so only the estimate itself is
  // measured.
  std::mt19937_64 g(21);
  std::normal_distribution<double> noise(0, 1);
  Eigen::MatrixXd x(rows, 2);
  Eigen::VectorXd y(rows);
  for (Eigen::Index r = 0; r < rows; ++r) {
    // The remainders spread the ties evenly: among 10,000 rows each flag value occurs 5,000 times
    // and each code 2,000 times. The two predictors together repeat every 10 rows.
    x(r, 0) = static_cast<double>(r % 2);
    x(r, 1) = static_cast<double>(r % 5);
    y(r) = x(r, 0) + 0.5 * x(r, 1) + noise(g);
  }
  for (auto _ : state) benchmark::DoNotOptimize(mutual_information_regression(x, y, kSeed));
}
// The second size has ten times the rows, so a time that grows by much more than ten shows that
// the cost is worse than linear.
BENCHMARK(BM_MutualInformationTiedPredictors)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The counterpart of classification_permutation with a ridge model: one fit, then repeated scoring
// against the continuous outcome.
Eigen::VectorXd regression_permutation() {
  const LinearFit fit = ridge(problem().x, problem().y);
  return permutation_importance(
             problem().x, [&](const Eigen::MatrixXd& m) { return fit.score(m, problem().y); }, 10, kSeed)
      .mean;
}

void BM_PermutationRegression(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(regression_permutation());
}
BENCHMARK(BM_PermutationRegression)->Unit(benchmark::kMillisecond);

double regression_cross_validation() {
  const Eigen::MatrixXd& x = problem().x;
  const Eigen::VectorXd& y = problem().y;
  double sum = 0;
  // A continuous outcome has no classes to balance, so the folds need only the number of rows.
  for (const Fold& fold : shuffled_k_fold(static_cast<int>(x.rows()), kFolds, kSeed)) {
    // Here the outcome is an Eigen vector, so the same row list selects from both x and y and
    // keeps them aligned.
    const LinearFit fit = ridge(x(fold.train, Eigen::all), y(fold.train));
    sum += fit.score(x(fold.test, Eigen::all), y(fold.test));
  }
  benchmark::DoNotOptimize(ridge(x, y));
  // The mean of the fold scores; the fit on all rows does not enter it.
  return sum / kFolds;
}

void BM_CrossValidationRegression(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(regression_cross_validation());
}
BENCHMARK(BM_CrossValidationRegression)->Unit(benchmark::kMillisecond);

// Mirrors BM_ClassificationRun for the continuous outcome. Ridge is likewise fitted 7 times per
// iteration: 1 for the permutation importance, 5 for the folds and 1 on all rows.
void BM_RegressionRun(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(lasso(problem().x, problem().y));
    benchmark::DoNotOptimize(elastic_net(problem().x, problem().y));
    benchmark::DoNotOptimize(random_forest_regressor(problem().x, problem().y));
    benchmark::DoNotOptimize(mutual_information_regression(problem().x, problem().y, kSeed));
    benchmark::DoNotOptimize(regression_permutation());
    benchmark::DoNotOptimize(regression_cross_validation());
  }
}
BENCHMARK(BM_RegressionRun)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
