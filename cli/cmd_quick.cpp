// morvane-cli quick FILE [--width W] [--window-width W] [--figures DIR] [--export DIR]
// [--project OUT] [--variables A,B,C] [--max-pairs N]: what the desktop program's
// quick-statistics worker computes, as JSON. Variables are described first, as the
// descriptives worker does before the quick statistics can start. The JSON is written as the
// analyses are built again from their kept numbers, so a battery of millions of tests is
// never held whole.

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <iostream>

#include "analysis/false_discovery.h"
#include "app/gui_settings.h"
#include "cli/analysis_json.h"
#include "cli/commands.h"
#include "cli/figure_files.h"
#include "cli/load_options.h"
#include "cli/load_table.h"
#include "cli/preparation_options.h"
#include "cli/quick_project.h"
#include "cli/window_geometry.h"
#include "cli/worker_runs.h"
#include "cli/report_files.h"

namespace morvane::cli {
namespace {

// What chooses the pairs (the options are declared in command_line.cpp): --variables A,B,C
// tests only the pairs among these (in the order of the table); --max-pairs N only the first
// N pairs.
struct PairOptions {
  std::vector<std::string> variables;
  uint64_t max_pairs = 0;  // 0: every pair
};

PairOptions pair_options(const Args& args) {
  PairOptions out;
  if (const auto names = option(args, "--variables"); !names.empty()) {
    out.variables = split_list(names);
    if (std::find(out.variables.begin(), out.variables.end(), "") != out.variables.end())
      throw UsageError("--variables needs names separated by single commas, not \"" + names + "\".");
  }
  if (const auto text = option(args, "--max-pairs"); !text.empty()) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out.max_pairs);
    if (error != std::errc() || end != text.data() + text.size() || out.max_pairs == 0)
      throw UsageError("--max-pairs needs a whole number of pairs above 0, not \"" + text + "\".");
  }
  return out;
}

QuickPairs chosen_pairs(const std::vector<StatvarPtr>& variables, const PairOptions& options) {
  std::vector<uint32_t> chosen;
  if (!options.variables.empty()) {
    try {
      chosen = places_of(variables, options.variables);
    } catch (const std::invalid_argument& e) {
      throw UsageError(e.what());
    }
  }
  return QuickPairs(variables, chosen, options.max_pairs);
}

std::string figure_stem(size_t k, const StatAnalysis& a) {
  return fmt::format("{:03d}_{}_{}", k + 1, a.v1->name, std::get<StatvarPtr>(*a.v2)->name);
}

// An analysis's JSON whose texts end with the filter and weight lines.
nlohmann::ordered_json with_preparation_lines(nlohmann::ordered_json analysis, const std::vector<std::string>& lines) {
  for (const char* key : {"result_text", "report_text"}) {
    if (!analysis.contains(key) || !analysis[key].is_string()) continue;
    std::string text = analysis[key];
    add_preparation_lines(text, lines);
    analysis[key] = text;
  }
  return analysis;
}

// {"analyses": [...], "failed": [...], then `files` (what --export and --report wrote, the
// preparation lines)}, the analyses written as they are built.
void write_document(const QuickResults& results, const std::vector<std::string>& failed,
                    const nlohmann::ordered_json& files, const std::vector<std::string>& preparation_lines) {
  std::cout << "{\"analyses\":[";
  each_analysis_text(
      results, {}, [&](const StatAnalysis& a) { return with_preparation_lines(analysis_json(a), preparation_lines).dump(); },
      [](size_t k, std::string&& text) { std::cout << (k ? "," : "") << text; });
  std::cout << "],\"failed\":" << nlohmann::ordered_json(failed).dump();
  for (const auto& [name, value] : files.items()) std::cout << ",\"" << name << "\":" << value.dump();
  std::cout << "}\n";
}

}  // namespace

int run_quick(const Args& args) {
  const auto files = positionals(args);
  if (files.size() != 1) throw UsageError("morvane-cli quick FILE [--width W] [--figures DIR]");
  const PairOptions pair_choice = pair_options(args);
  // Refused before the work.
  const auto page = option(args, "--report");
  if (!page.empty()) results_page_is_pdf(page);
  const PageSetup page_setup = report_page_setup(args);
  UsedPreparation steps;
  auto prepared = prepared_variables(files[0], args, &steps);
  const auto variables = describe_with_progress(std::move(prepared.described), window_figure_height(args));
  const QuickPairs pairs = chosen_pairs(variables.variables, pair_choice);
  // Every pair may give a result, and a page too long to write is better refused than found
  // out after the battery.
  if (!page.empty()) check_results_page_size(pairs.size(), page);
  const QuickRun quick = quick_battery_with_progress(variables.variables, pairs, quick_width(args));

  std::vector<std::string> failed = quick.failed;
  if (const auto dir = option(args, "--figures"); !dir.empty()) {
    const auto figure_failures = write_png_figures(dir, quick.results.size(), [&](size_t k) {
      const auto a = quick.results.analysis(k);
      if (!a->figure) throw std::runtime_error("the analysis has no figure");
      return std::pair(figure_stem(k, *a), *a->figure);
    });
    for (const auto& failure : figure_failures) failed.push_back("Figure " + failure);
  }
  // Files first, so that a failure to write them leaves standard output empty. Projects keep
  // the results as their numbers; the documents and the page build them a part at a time.
  const auto project = option(args, "--project"), dir = option(args, "--export");
  nlohmann::ordered_json written = nlohmann::ordered_json::object();
  // --project OUT.tavrel: the project the desktop program would save at this point.
  if (!project.empty()) save_quick_project(project, variables, quick.results, prepared.lines, steps);
  if (!dir.empty() || !page.empty()) {
    const AnalysisPart part = [&](size_t start, size_t end) {
      std::vector<StatAnalysisPtr> analyses = whole_analyses(quick.results, start, end);
      if (prepared.lines.empty()) return analyses;
      // The store hands out the analyses it caches; the lines go on copies, or the JSON
      // written below would state them twice.
      for (auto& a : analyses) {
        a = std::make_shared<StatAnalysis>(*a);
        add_preparation_lines(*a, prepared.lines);
      }
      return analyses;
    };
    const auto preface = false_discovery_summary(false_discovery_counts(quick.results));
    // --export DIR writes the results documents there.
    if (!dir.empty()) written["export"] = export_results_reports(quick.results.size(), part, preface, dir, page_setup);
    // --report FILE.html or FILE.pdf writes them as one page.
    if (!page.empty()) written["report"] = export_results_page(quick.results.size(), part, preface, page, page_setup);
  }
  add_preparation_json(written, prepared);
  write_document(quick.results, failed, written, prepared.lines);
  return 0;
}

}  // namespace morvane::cli
