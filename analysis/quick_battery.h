#pragma once
// The quick statistics of a table at any size: every pair of variables tested, each result
// kept as its numbers (quick_results.h), so that the millions of pairs of a wide table fit
// in memory. The first results are drawn at once and stay whole in the store's cache, so a
// small table's analyses are never built twice.

#include <functional>
#include <string>
#include <vector>

#include "analysis/progress.h"
#include "analysis/quick_pairs.h"
#include "analysis/quick_results.h"

namespace morvane {

struct QuickRun {
  QuickResults results;             // the successful analyses, in pair order
  std::vector<std::string> failed;  // "Statistics for ({a}, {b}) - {result text}"
  bool stopped = false;
};

// Called with each successful result in pair order while the run goes on, with its whole
// analysis for the first ones (those a store caches), else null. The run's own store then
// keeps only the numbers: the whole analyses belong to whoever takes them.
using QuickDelivery = std::function<void(const QuickResult&, StatAnalysisPtr)>;

// Tests every pair of `pairs` (one token per pair) on a pool of threads, each choosing and
// running its own test with the figure width `width`, and gives the results their q-values
// when the run ends. Stops taking pairs when a stop is requested; what finished is kept.
QuickRun quick_battery(const std::vector<StatvarPtr>& variables, const QuickPairs& pairs, double width,
                       const WorkerControl& control = {}, const QuickDelivery& deliver = {});

// Builds every result's analysis again without its figure on a pool of threads, block by
// block, turns each into a text with `make` (on the pool) and hands the texts to `use` in
// result order: the JSON output of a run that is never held whole. Returns false when a stop
// cut it short.
bool each_analysis_text(const QuickResults& results, const WorkerControl& control,
                        const std::function<std::string(const StatAnalysis&)>& make,
                        const std::function<void(size_t, std::string&&)>& use);

// Every result's whole analysis, built on a pool of threads: for an export or a project,
// which need them all at once.
std::vector<StatAnalysisPtr> whole_analyses(const QuickResults& results, const WorkerControl& control = {});
// Those of results start..end-1: one document of an export written in parts.
std::vector<StatAnalysisPtr> whole_analyses(const QuickResults& results, size_t start, size_t end,
                                            const WorkerControl& control = {});

}  // namespace morvane
