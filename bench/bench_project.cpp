// Project files: saving and opening the work on a table of 30 variables and 1,000 rows, with
// the descriptives, figures and 400 quick-statistics analyses the desktop program would have
// made. Targets: each under 1 s, the file under 20 MB.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "app/gui_settings.h"
#include "project/project_file.h"

namespace {

using namespace morvane;

constexpr size_t kRows = 1000;
// An upper limit: 30 variables form 435 pairs, so it is reached only if no more than 35 of them
// fail to compile.
constexpr size_t kAnalyses = 400;

// 18 continuous columns (normal and skewed), 6 categorical and 6 binary text columns.
std::vector<StatvarPtr> sample_variables() {
  std::mt19937 generator(2024);
  std::normal_distribution<double> normal(50, 10);
  std::exponential_distribution<double> skewed(0.1);
  std::uniform_int_distribution<int> level(0, 3);
  const std::vector<std::string> levels{"north", "south", "east", "west"};
  std::vector<StatvarPtr> variables;
  for (int k = 0; k < 30; ++k) {
    Column column(k < 18 ? ValueKind::Float : ValueKind::Text);
    for (size_t r = 0; r < kRows; ++r) {
      // Odd columns are normal and even ones skewed. Values are rounded to two decimals, so
      // 47.1286 is stored as 47.13.
      if (k < 18) column.append_double(std::round((k % 2 ? normal(generator) : skewed(generator)) * 100) / 100);
      else if (k < 24) column.append_text(levels[level(generator)]);
      else column.append_text(level(generator) % 2 ? "yes" : "no");
    }
    variables.push_back(std::make_shared<Statvar>(Value{"column " + std::to_string(k)}, column));
  }
  return variables;
}

// Building the project is slow compared with a lookup, so it happens once and both benchmarks
// share the result.
const ProjectState& sample_project() {
  static const ProjectState state = [] {
    ProjectState s;
    s.variables = sample_variables();
    // A plot is drawn only for a variable whose descriptives could be generated.
    for (const auto& v : s.variables)
      if (v->generate_descriptives()) v->draw_desc_plot(338, 0.75, AppSettings::setting());
    s.desc_vars = s.variables;
    // Takes each unordered pair once, with i < j. Both loops test the count, because the inner
    // test alone would end only the current row of pairs.
    for (size_t i = 0; i + 1 < s.variables.size() && s.qstats.size() < kAnalyses; ++i)
      for (size_t j = i + 1; j < s.variables.size() && s.qstats.size() < kAnalyses; ++j) {
        auto a = std::make_shared<StatAnalysis>(std::vector<AnalysisItem>{s.variables[i], s.variables[j]});
        // A pair that does not compile is dropped and does not count towards the limit.
        if (a->compile(823.3, 0.6)) s.qstats.push_back(a);
      }
    s.gen_desc = s.gen_qstat = true;
    return s;
  }();
  return state;
}

// Both benchmarks use this one file, and each save replaces the previous one. It stays in the
// temporary directory afterwards.
const std::filesystem::path kPath = std::filesystem::temp_directory_path() / "morvane_bench_project.tavrel";

void BM_SaveProject(benchmark::State& state) {
  const auto& project = sample_project();
  for (auto _ : state) save_project_file(project, kPath);
  // Reports the number really stored, which can be below the limit.
  state.counters["analyses"] = static_cast<double>(project.qstats.size());
  // Megabytes of 1,000,000 bytes, measured on the last file saved.
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(kPath)) / 1e6;
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_OpenProject(benchmark::State& state) {
  // Saves first, outside the timed loop, so that this benchmark also works when it is selected
  // alone.
  save_project_file(sample_project(), kPath);
  for (auto _ : state) benchmark::DoNotOptimize(load_project_file(kPath));
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(kPath)) / 1e6;
}
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
