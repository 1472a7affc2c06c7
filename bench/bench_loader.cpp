// Loading delimited text: a generated table of 6 floating-point columns with four
// decimals, 2 integer and 2 text columns, as the load benchmark script writes it.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "data/csv_reader.h"
#include "data/fileloader.h"

namespace {

// The seed is fixed, so repeated runs of a build parse the same text.
std::string make_table(int rows) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> value(0, 100);
  std::uniform_int_distribution<int> count(0, 99999), year(1950, 2025), word(0, 7);
  const char* words[] = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel"};
  std::string text = "f1,f2,f3,f4,f5,f6,count,year,label,city\n";
  // A row needs at most 83 characters: six numbers of up to 9 with their commas ("100.0000,"),
  // then 6 for the count, 5 for the year, 10 for the label and 8 for the city with its newline.
  char line[256];
  for (int i = 0; i < rows; ++i) {
    int n = 0;
    // n is the write position, moved on by the length of each number, so the next one overwrites
    // the terminating null.
    for (int c = 0; c < 6; ++c) n += std::snprintf(line + n, sizeof line - n, "%.4f,", value(rng));
    std::snprintf(line + n, sizeof line - n, "%d,%d,%s%d,%s\n", count(rng), year(rng), words[word(rng)], i % 100,
                  words[word(rng)]);
    text += line;
  }
  return text;
}

void BM_ReadDelimited(benchmark::State& state) {
  const std::string text = make_table(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(morvane::read_delimited(text, ','));
  // Total bytes over all iterations, from which the library reports a throughput.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadDelimited)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The same table with semicolons and decimal commas, as Excel writes it in most of Europe.
void BM_ReadDelimitedDecimalComma(benchmark::State& state) {
  std::string text = make_table(static_cast<int>(state.range(0)));
  for (char& c : text) c = c == ',' ? ';' : c == '.' ? ',' : c;
  const morvane::TextLayout layout(';', {',', morvane::Thousands::Dot});
  for (auto _ : state) benchmark::DoNotOptimize(morvane::read_delimited(text, layout));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadDelimitedDecimalComma)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The whole loader on a file: reading, UTF-8 check, sniffing, parsing.
void BM_LoadCsvFile(benchmark::State& state) {
  const auto path = std::filesystem::temp_directory_path() / "morvane_bench_load.csv";
  {
    // The block closes the stream, so the whole file is written out before the first load.
    std::ofstream out(path);
    out << make_table(static_cast<int>(state.range(0)));
  }
  // Each iteration uses a new loader, so no state in the object carries over to the next load.
  for (auto _ : state) benchmark::DoNotOptimize(morvane::FileLoader().load(path.string()));
  // Reads the size from disk, so it has to come before the file is removed.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(path)));
  std::filesystem::remove(path);
}
BENCHMARK(BM_LoadCsvFile)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
