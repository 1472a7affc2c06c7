// Rendering speed: painting and encoding 800 x 600 PNG images of figures with 10,000 values, box and violin figures
// over 100,000 values, and four threads rendering at once.

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "bench_figures.h"
#include "plots/render/image_writers.h"
#include "plots/render/render.h"

namespace {

using morvane::render::Figure;
using morvane::bench::figure_of;

// Using the address of the encoded bytes keeps the compiler from discarding the rendering as
// unused work.
void render_png(const Figure& figure) {
  const QByteArray bytes = morvane::render::png_bytes(figure);
  benchmark::DoNotOptimize(bytes.data());
}

void BM_RenderPng(benchmark::State& state, const std::string& type, std::size_t n) {
  // The figure is built before the loop, so generating its values is not timed.
  const Figure figure = figure_of(type, n);
  for (auto _ : state) render_png(figure);
}

// Painting alone, without encoding the PNG file.
void BM_RenderImage(benchmark::State& state, const std::string& type, std::size_t n) {
  // Uses the same figures as BM_RenderPng, so for a given case the difference between the two
  // times is roughly the cost of encoding.
  const Figure figure = figure_of(type, n);
  for (auto _ : state) benchmark::DoNotOptimize(morvane::render::render_image(figure).constBits());
}

BENCHMARK_CAPTURE(BM_RenderImage, histogram_10k, std::string("histogram"), 10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderImage, scatter_10k, std::string("scatter"), 10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderImage, bar_10k, std::string("bar"), 10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderImage, box_10k, std::string("box"), 10000)->Unit(benchmark::kMillisecond);
// With the 10k case above, this shows how the time grows when the values increase tenfold and the
// image stays the same kind.
BENCHMARK_CAPTURE(BM_RenderImage, box_100k, std::string("box"), 100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderImage, violin_100k, std::string("violin"), 100000)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_RenderPng, histogram_10k, std::string("histogram"), 10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderPng, scatter_10k, std::string("scatter"), 10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderPng, bar_10k, std::string("bar"), 10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderPng, box_10k, std::string("box"), 10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderPng, box_100k, std::string("box"), 100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderPng, violin_100k, std::string("violin"), 100000)->Unit(benchmark::kMillisecond);

// Each thread renders its own images; throughput should grow with the cores.
void BM_RenderPngThreads(benchmark::State& state) {
  // Built once by the first thread to arrive while the others wait, then shared by all of them. It
  // is const, so the threads only read it.
  static const Figure figure = figure_of("scatter", 10000);
  for (auto _ : state) render_png(figure);
  // Each thread reports its own iterations and the library adds them up, so the rate shown is
  // images per second over all threads.
  state.SetItemsProcessed(state.iterations());
}
// Wall-clock time is needed here: CPU time grows with the number of threads and would hide the
// gain from running in parallel.
BENCHMARK(BM_RenderPngThreads)->Threads(1)->Threads(2)->Threads(4)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Qt needs an application object before it can draw text, so this comes before any benchmark
  // runs.
  morvane::render::ensure_gui_application();
  benchmark::Initialize(&argc, argv);
  // Initialize removes the options it knows from argv. Anything left over, such as a mistyped
  // option, ends the program before the long measurements start.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
