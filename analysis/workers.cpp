/*
 * Runs the describing and testing jobs as numbered steps on a thread pool and gathers their
 * outcomes in step order. Both the describing loop and the shared analysis runner hand
 * run_ordered_steps two callbacks: one does the work and writes its own slot, the other reads that
 * slot, fills the shared result lists and delivers to the caller. Failures become names or text
 * lines instead of exceptions. Pairs and combinations are laid out in full before their run
 * starts, so a step number identifies its items throughout.
 */
#include "analysis/workers.h"

#include <optional>

#include "analysis/failure_log.h"
#include "analysis/false_discovery.h"
#include "analysis/ordered_steps.h"
#include "analysis/quick_pairs.h"
#include "app/gui_settings.h"

namespace morvane {
namespace {

// Describes one variable; false when it has no descriptives or its figure failed.
bool describe_one(Statvar& v, double figure_height) {
  // The final false is the result when the work throws, so one bad variable does not end the run.
  return at_boundary(
      [&] {
        if (!v.generate_descriptives()) return false;
        v.draw_desc_plot(figure_height, 0.75, AppSettings::setting());
        return true;
      },
      false);
}

// A list is joined with commas; a null variable or a plain number gives an empty name.
std::string item_names(const AnalysisItem& item) {
  if (const auto* v = std::get_if<StatvarPtr>(&item)) return *v ? (*v)->name : "";
  std::string names;
  if (const auto* list = std::get_if<std::vector<StatvarPtr>>(&item))
    for (const auto& v : *list) names += (names.empty() ? "" : ",") + (v ? v->name : "");
  return names;
}

// The failure line of an analysis whose first item is a variable and whose second is a
// variable or a list; other shapes have none.
std::optional<std::string> failure_line(const std::vector<AnalysisItem>& items, const std::string& result_text) {
  if (items.size() < 2 || !std::holds_alternative<StatvarPtr>(items[0]) || std::holds_alternative<double>(items[1]))
    return std::nullopt;
  return pair_failure_line(item_names(items[0]), item_names(items[1]), result_text);
}

// Compares names, not pointers, and only when both leading items are single variables; a list in
// either place never counts as the same.
bool same_variable_names(const std::vector<AnalysisItem>& items) {
  if (items.size() < 2) return false;
  const auto* a = std::get_if<StatvarPtr>(&items[0]);
  const auto* b = std::get_if<StatvarPtr>(&items[1]);
  return a && b && *a && *b && (*a)->name == (*b)->name;
}

// Runs `analyse(k)` for every step k in order on the pool, and sorts the outcomes into the
// successful analyses and the failure lines.
template <class Analyse>
AnalysisRun run_analyses(const std::vector<std::vector<AnalysisItem>>& steps, const WorkerControl& control,
                         const AnalysisDelivery& deliver, Analyse analyse) {
  std::vector<StatAnalysisPtr> analyses(steps.size());
  // One char per step, not vector<bool>: that packs flags into shared bytes, and threads writing
  // neighbouring steps would race.
  std::vector<char> ok(steps.size(), 0);
  AnalysisRun out;
  const size_t done = run_ordered_steps(
      steps.size(), control,
      [&](size_t k) {
        ok[k] = at_boundary(
            [&] {
              // Stored before the analysis runs, so its result text can still be read if the run
              // fails or throws.
              analyses[k] = std::make_shared<StatAnalysis>(steps[k]);
              return analyse(*analyses[k]);
            },
            false);
      },
      [&](size_t k) {
        if (ok[k]) {
          out.analyses.push_back(analyses[k]);
          if (deliver) deliver(analyses[k]);
        } else if (analyses[k]) {
          if (auto line = failure_line(steps[k], analyses[k]->result_text)) out.failed.push_back(std::move(*line));
        }
      });
  out.stopped = done < steps.size();
  return out;
}

}  // namespace

std::string pair_failure_line(const std::string& first, const std::string& second, const std::string& result_text) {
  return "Statistics for (" + first + ", " + second + ") - " + result_text;
}

std::vector<std::string> describe_each(const std::vector<StatvarPtr>& variables, double figure_height,
                                       const WorkerControl& control, bool* stopped, const VariableDelivery& deliver) {
  std::vector<char> ok(variables.size(), 0);
  std::vector<std::string> failed;
  const size_t done = run_ordered_steps(
      variables.size(), control,
      [&](size_t i) {
        ok[i] = describe_one(*variables[i], figure_height);
        // Posted whether or not the variable could be described, so progress advances past
        // failures.
        control.post();
      },
      [&](size_t i) {
        if (!ok[i]) failed.push_back(variables[i]->name);
        if (deliver) deliver(variables[i]);
      });
  if (stopped) *stopped = done < variables.size();
  return failed;
}

namespace {

// Fills just the variables and the problems; describe_variables adds the failed names and the stop
// flag afterwards.
DescribedVariables described_of(ParsedVariables parsed) {
  DescribedVariables out;
  out.variables = std::move(parsed.variables);
  for (const auto& [column, failure] : parsed.problems) out.problems.push_back("Variable " + column + ": " + failure);
  return out;
}

}  // namespace

DescribedVariables variables_of(const Table& table) { return described_of(parse_dataframe(table)); }

DescribedVariables variables_of(Table&& table) { return described_of(parse_dataframe(std::move(table))); }

DescribedVariables describe_variables(const Table& table, double figure_height, const WorkerControl& control) {
  DescribedVariables out = variables_of(table);
  out.failed = describe_each(out.variables, figure_height, control, &out.stopped);
  return out;
}

AnalysisRun quick_statistics(const std::vector<StatvarPtr>& variables, double width, const WorkerControl& control,
                             const AnalysisDelivery& deliver) {
  const QuickPairs usable(variables);
  std::vector<std::vector<AnalysisItem>> pairs;
  pairs.reserve(usable.size());
  for (uint64_t k = 0; k < usable.size(); ++k) {
    // The pair holds positions in `variables`, so QuickPairs and this lookup must use the same
    // list.
    const auto [a, b] = usable.at(k);
    pairs.push_back({variables[a], variables[b]});
  }
  AnalysisRun run = run_analyses(pairs, control, deliver, [&](StatAnalysis& a) {
    const bool ok = a.compile(width, 0.6);
    control.post();
    return ok;
  });
  // After a stop, only the successful analyses finished by then are passed on.
  if (!deliver) assign_q_values(run.analyses);  // a caller taking them as they come does it itself
  return run;
}

std::vector<std::vector<AnalysisItem>> test_combinations(const std::vector<std::vector<AnalysisItem>>& lists) {
  // Starts from one empty combination so the first list has something to extend. Each list then
  // multiplies the count: sizes 2 and 3 give 6.
  std::vector<std::vector<AnalysisItem>> combinations{{}};
  for (const auto& list : lists) {
    // Skipped because extending by no items would leave no combinations at all.
    if (list.empty()) continue;
    std::vector<std::vector<AnalysisItem>> longer;
    longer.reserve(combinations.size() * list.size());
    for (const auto& head : combinations)
      for (const auto& item : list) {
        longer.push_back(head);
        longer.back().push_back(item);
      }
    combinations = std::move(longer);
  }
  // Only the empty starting combination is left when no list had items; dropping it avoids an
  // analysis without items.
  if (combinations.size() == 1 && combinations.front().empty()) combinations.clear();
  return combinations;
}

AnalysisRun run_chosen_tests(const std::string& test, const std::vector<std::vector<AnalysisItem>>& lists,
                             double width, double aspect_ratio, const WorkerControl& control,
                             const AnalysisDelivery& deliver) {
  const auto combinations = test_combinations(lists);
  std::vector<std::vector<AnalysisItem>> runs;
  size_t skipped = 0;
  for (const auto& items : combinations) {
    if (same_variable_names(items)) ++skipped;
    else runs.push_back(items);
  }
  // Keeps the token count equal to the number of combinations: with 6 combinations and 2 skipped,
  // 2 tokens go out now and 4 as the tests start.
  control.post(static_cast<int>(skipped));  // a skipped combination is a finished step
  return run_analyses(runs, control, deliver, [&](StatAnalysis& a) {
    // Posted before the test, so one that throws still counts as a step.
    control.post();
    // An empty result counts as a failure, like false.
    return a.run_specifc_test(test, width, aspect_ratio).value_or(false);
  });
}

}  // namespace morvane
