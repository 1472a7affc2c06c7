/*
 * Tests the pairs block by block and turns the outcomes into a QuickResults store. In each block
 * the first function given to run_ordered_steps computes pair i into slot i, and the second
 * empties that slot into the store, the receiver or the list of failures. The q-values wait until
 * the blocks are over, because each depends on the p-values of the whole run. The functions that
 * build texts or whole analyses use the same slots on a store that is already filled.
 */
#include "analysis/quick_battery.h"

#include <algorithm>

#include "analysis/failure_log.h"
#include "analysis/ordered_steps.h"
#include "analysis/workers.h"

namespace morvane {
namespace {

// Steps run block by block, so that only one block's analyses are ever alive at once.
constexpr uint64_t kBlock = 4096;

struct Tested {
  StatAnalysisPtr analysis;
  bool ok = false;
};

}  // namespace

// `variables` must be the list `pairs` was made from, since the places that at() returns index it
// directly.
QuickRun quick_battery(const std::vector<StatvarPtr>& variables, const QuickPairs& pairs, double width,
                       const WorkerControl& control, const QuickDelivery& deliver) {
  QuickRun run{QuickResults(variables, width), {}, false};
  std::vector<Tested> block;
  for (uint64_t start = 0; start < pairs.size() && !run.stopped; start += kBlock) {
    // The last block is cut to what is left: 5000 pairs give blocks of 4096 and 904.
    const uint64_t count = std::min(kBlock, pairs.size() - start);
    block.assign(count, Tested{});
    const size_t done = run_ordered_steps(
        count, control,
        [&](size_t i) {
          const uint64_t k = start + i;
          const auto [a, b] = pairs.at(k);
          // The first pairs are drawn and kept whole: they are the ones shown first. The
          // others are drawn when they are shown.
          const auto drawing = k < QuickResults::kCached ? StatAnalysis::Drawing::figure
                                                         : StatAnalysis::Drawing::numbers_only;
          block[i].ok = at_boundary(
              [&] {
                // Stored before it compiles, so that after a failed compile the second function
                // still finds an analysis whose result_text it can report.
                block[i].analysis = std::make_shared<StatAnalysis>(std::vector<AnalysisItem>{variables[a], variables[b]});
                return block[i].analysis->compile(width, 0.6, drawing);
              },
              false);
          control.post();
        },
        [&](size_t i) {
          const auto [a, b] = pairs.at(start + i);
          // Moved out of the slot, so an analysis that neither the cache nor the receiver takes is
          // freed at the end of this step, not of the block.
          Tested tested = std::move(block[i]);
          if (tested.ok) {
            const bool drawn = tested.analysis->figure.has_value();
            StatAnalysisPtr whole = drawn ? tested.analysis : nullptr;
            run.results.add(a, b, *tested.analysis, deliver ? nullptr : whole);
            // The reference points into the store's vector and holds until the next add, so a
            // receiver that needs the result for longer must copy it.
            if (deliver) deliver(run.results[run.results.size() - 1], std::move(whole));
          } else if (tested.analysis) {
            run.failed.push_back(pair_failure_line(variables[a]->name, variables[b]->name, tested.analysis->result_text));
          }
        });
    run.stopped = done < count;
  }
  // Done after a stop too; the adjustment then covers just the pairs that finished.
  run.results.assign_q_values();
  return run;
}

bool each_analysis_text(const QuickResults& results, const WorkerControl& control,
                        const std::function<std::string(const StatAnalysis&)>& make,
                        const std::function<void(size_t, std::string&&)>& use) {
  std::vector<std::string> block;
  for (size_t start = 0; start < results.size(); start += kBlock) {
    const size_t count = std::min<size_t>(kBlock, results.size() - start);
    block.assign(count, std::string());
    const size_t done = run_ordered_steps(
        count, control, [&](size_t i) { block[i] = make(*results.analysis_without_figure(start + i)); },
        [&](size_t i) { use(start + i, std::move(block[i])); });
    if (done < count) return false;
  }
  return true;
}

std::vector<StatAnalysisPtr> whole_analyses(const QuickResults& results, const WorkerControl& control) {
  return whole_analyses(results, 0, results.size(), control);
}

std::vector<StatAnalysisPtr> whole_analyses(const QuickResults& results, size_t start, size_t end,
                                            const WorkerControl& control) {
  // An entry whose step did not run, as after a stop, stays null. `end` may not lie below `start`,
  // or the unsigned difference wraps.
  std::vector<StatAnalysisPtr> out(end - start);
  run_ordered_steps(
      out.size(), control, [&](size_t i) { out[i] = results.analysis(start + i); }, [](size_t) {});
  return out;
}

}  // namespace morvane
