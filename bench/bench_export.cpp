// Word export speed: the results documents of 250 analyses with their figures (three documents),
// the descriptives document of 30 variables, and the painting and encoding of one results figure
// at scale 2, which dominates both.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "app/gui_settings.h"
#include "analysis/statvar.h"
#include "export/exporter.h"
#include "plots/render/image_writers.h"
#include "plots/render/render.h"
#include "analysis/statanalysis.h"

namespace {

using namespace morvane;
namespace fs = std::filesystem;

constexpr size_t kRows = 300;
constexpr double kFigureHeight = 334;   // the descriptives worker's height in a 1536 x 864 window
constexpr double kQuickWidth = 823.33;  // 1536 x 5 / 9 - 30

// Continuous, categorical and binary columns in turn: every kind of quick-statistics figure.
Column column_of(size_t k, std::mt19937& generator) {
  // Both buffers are allocated for any kind, but a call fills and returns just one of them.
  std::vector<double> numbers(kRows);
  std::vector<std::string> texts(kRows);
  std::normal_distribution<double> normal(50, 10);
  std::exponential_distribution<double> skewed(0.2);
  switch (k % 4) {
    case 0: for (double& v : numbers) v = normal(generator); return Column::from_doubles(numbers);
    case 1: for (double& v : numbers) v = skewed(generator); return Column::from_doubles(numbers);
    case 2:
      for (size_t i = 0; i < kRows; ++i) texts[i] = "level " + std::to_string(generator() % 4);
      return Column::from_texts(texts);
    default:
      for (size_t i = 0; i < kRows; ++i) texts[i] = generator() % 2 ? "yes" : "no";
      return Column::from_texts(texts);
  }
}

// One generator runs through all the columns, so variable k depends on the draws of those before
// it, and the fixed seed repeats the whole set. Kinds follow k % 4: 24 variables give six of each,
// and 30 give eight of each numeric kind and seven of each text kind.
std::vector<StatvarPtr> described_variables(size_t count) {
  std::mt19937 generator(20240611);
  std::vector<StatvarPtr> variables;
  for (size_t k = 0; k < count; ++k) {
    auto v = std::make_shared<Statvar>(Value(std::string("var_") + std::to_string(k)), column_of(k, generator));
    v->generate_descriptives();
    v->draw_desc_plot(kFigureHeight, 0.75, AppSettings::setting());
    variables.push_back(std::move(v));
  }
  return variables;
}

// The first `count` successful analyses of the pairs of 24 variables.
std::vector<StatAnalysisPtr> quick_analyses(size_t count) {
  // 24 variables make 24 * 23 / 2 = 276 pairs, so a request for 250 leaves room for 26 pairs that
  // do not compile.
  const auto variables = described_variables(24);
  std::vector<StatAnalysisPtr> analyses;
  // Both loops test the count, so the search stops at the pair that completes it and compiles no
  // more.
  for (size_t i = 0; i < variables.size() && analyses.size() < count; ++i)
    for (size_t j = i + 1; j < variables.size() && analyses.size() < count; ++j) {
      auto a = std::make_shared<StatAnalysis>(std::vector<AnalysisItem>{variables[i], variables[j]});
      if (a->compile(kQuickWidth, 0.6)) analyses.push_back(std::move(a));
    }
  // A shorter list would make the timings describe less work than the benchmark's name says.
  if (analyses.size() < count) throw std::runtime_error("too few successful analyses");
  return analyses;
}

// Deletes what an earlier run left under the same name, so the export starts in an empty directory
// and old documents cannot be measured as new ones.
fs::path scratch(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("morvane_bench_export_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void BM_ExportResults250(benchmark::State& state) {
  // The analyses and their figures are made before the loop, so the timing covers the export
  // alone.
  const auto analyses = quick_analyses(250);
  const fs::path dir = scratch("results");
  const FileExporter exporter("docx", dir / "temp_images");
  for (auto _ : state) {
    const std::string status = exporter.export_statistics_to_docx(analyses, {}, dir.string());
    // The exporter reports its outcome as text, so success is recognised by how the status begins.
    // Anything else ends the benchmark with that status as its error.
    if (status.rfind("Documents saved", 0) != 0) state.SkipWithError(status.c_str());
  }
  // fs::file_size throws on a missing file, so the export has to produce all three parts for this
  // sum to work.
  state.counters["documents_MB"] = static_cast<double>(fs::file_size(dir / "stats_part_1.docx") +
                                                       fs::file_size(dir / "stats_part_2.docx") +
                                                       fs::file_size(dir / "stats_part_3.docx")) / 1e6;
}
// Wall-clock time also counts work done on other threads and waiting for the disk, which the CPU
// time of this thread would leave out.
BENCHMARK(BM_ExportResults250)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);

void BM_ExportDescriptives30(benchmark::State& state) {
  const auto entries_owner = described_variables(30);
  const auto entries = descriptive_entries(entries_owner);
  const fs::path dir = scratch("descriptives");
  const FileExporter exporter("docx", dir / "temp_images");
  for (auto _ : state) {
    const std::string status = exporter.export_descriptive_data(entries, {}, (dir / "descriptives.docx").string());
    if (status.rfind("Document saved", 0) != 0) state.SkipWithError(status.c_str());
  }
}
BENCHMARK(BM_ExportDescriptives30)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One results figure (a scatter plot of 300 points with its line) at scale 2: painting, then
// painting and encoding.
void BM_ResultsFigurePaint(benchmark::State& state) {
  // Even for a single analysis the 24 variables are described and drawn first, all outside the
  // timing. The first pair tried is variables 0 and 1, a normal and a skewed numeric column.
  const auto analyses = quick_analyses(1);
  // The image is a temporary that lives to the end of the statement. Passing on its pixel pointer
  // keeps the painting from being optimised away.
  for (auto _ : state) benchmark::DoNotOptimize(render::render_image(*analyses[0]->figure, 2.0).constBits());
}
BENCHMARK(BM_ResultsFigurePaint)->Unit(benchmark::kMillisecond);

void BM_ResultsFigurePng(benchmark::State& state) {
  const auto analyses = quick_analyses(1);
  for (auto _ : state) benchmark::DoNotOptimize(render::png_bytes(*analyses[0]->figure, 2.0).data());
}
BENCHMARK(BM_ResultsFigurePng)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Must come before the benchmarks, since Qt needs a GUI application object to paint text.
  render::ensure_gui_application();
  benchmark::Initialize(&argc, argv);
  // Initialize takes the flags it knows out of argv, so whatever is left is a mistyped option and
  // ends the program with status 1.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
