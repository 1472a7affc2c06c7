// Building the model figures of an analysis on 100,000 rows: the regression panels (three
// numeric predictors and one of five categories), the logistic and multinomial probability
// panels on the same predictors, and the Kaplan-Meier figure of two groups and the overall
// curve. Each build fits its model and evaluates it along every panel.
#include <cmath>
#include <random>

#include <benchmark/benchmark.h>

#include "plots/plot_designer.h"
#include "stats/statistical_functions/survival_analysis.h"

namespace {

using morvane::Column;
using morvane::PLotDesigner;

constexpr size_t kRows = 100000;
const morvane::FigureSize kSize{900, 675};

// The columns are parallel: row r of each predictor, of the outcome and of the two text answers
// belongs to the same case.
struct Data {
  std::vector<Column> predictors;
  std::vector<std::string> names{"x1", "x2", "x3", "site"};
  Column outcome, answer{morvane::ValueKind::Text}, band{morvane::ValueKind::Text};
  morvane::FittedCurves curves;
};

// Built once, on the first call, and shared by the benchmarks. Each of them calls this before its
// loop, so generating the rows is not timed, and the fixed seed gives them the same data in each
// run.
const Data& data() {
  static const Data d = [] {
    std::mt19937_64 rng(5);
    std::normal_distribution<double> normal;
    std::uniform_int_distribution<int> site(0, 4);
    Data out;
    std::vector<double> x1(kRows), x2(kRows), x3(kRows), y(kRows), times(kRows);
    Column sites(morvane::ValueKind::Text), events(morvane::ValueKind::Boolean), arms(morvane::ValueKind::Text);
    for (size_t r = 0; r < kRows; ++r) {
      x1[r] = normal(rng), x2[r] = normal(rng), x3[r] = normal(rng);
      const int s = site(rng);
      sites.append_text("site_" + std::to_string(s));
      // The site adds 0 to 0.4, on average 0.2, so y centres on 1.2. The cut for the yes/no answer
      // at 1.2 therefore splits the rows about evenly, and the cuts at 0.5 and 1.7 leave many rows
      // in each of the three bands.
      y[r] = 1 + 0.5 * x1[r] - 0.3 * x2[r] + 0.2 * x3[r] + 0.1 * s + normal(rng);
      out.answer.append_text(y[r] > 1.2 ? "yes" : "no");
      out.band.append_text(y[r] < 0.5 ? "low" : y[r] < 1.7 ? "mid" : "high");
      // Rounding to one decimal makes tied times likely. A normal draw of 0 gives 10 on an even
      // row and round(271.8) / 10 = 27.2 on an odd one, so the treated arm tends to last longer.
      times[r] = std::round(std::exp(normal(rng) + (r % 2)) * 100) / 10;
      // True for about 69 % of the rows; the others are censored.
      events.append_bool(normal(rng) > -0.5);
      arms.append_text(r % 2 ? "treated" : "placebo");
    }
    out.predictors = {Column::from_doubles(x1), Column::from_doubles(x2), Column::from_doubles(x3), sites};
    out.outcome = Column::from_doubles(y);
    // The survival analysis runs here, once, and only its curves are kept, so BM_KaplanMeierFigure
    // times the drawing of finished curves.
    out.curves = *morvane::kaplan_meier_analysis(Column::from_doubles(times), events, arms).fitted_curves;
    return out;
  }();
  return d;
}

void BM_RegressionPanels(benchmark::State& state) {
  const Data& d = data();
  for (auto _ : state)
    benchmark::DoNotOptimize(
        PLotDesigner::multi_regression_scatter_plot(d.outcome, "y", d.predictors, d.names, kSize));
}
BENCHMARK(BM_RegressionPanels)->Unit(benchmark::kMillisecond);

void BM_LogisticPanels(benchmark::State& state) {
  const Data& d = data();
  for (auto _ : state)
    benchmark::DoNotOptimize(
        PLotDesigner::multi_logregression_scatter_plot(d.answer, "answer", d.predictors, d.names, kSize));
}
BENCHMARK(BM_LogisticPanels)->Unit(benchmark::kMillisecond);

void BM_MultinomialPanels(benchmark::State& state) {
  const Data& d = data();
  for (auto _ : state)
    benchmark::DoNotOptimize(
        PLotDesigner::multi_multilogression_scatter_plot(d.band, "band", d.predictors, d.names, kSize));
}
BENCHMARK(BM_MultinomialPanels)->Unit(benchmark::kMillisecond);

void BM_KaplanMeierFigure(benchmark::State& state) {
  const Data& d = data();
  for (auto _ : state) benchmark::DoNotOptimize(PLotDesigner::kaplan_meier_plot(d.curves));
}
BENCHMARK(BM_KaplanMeierFigure)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
