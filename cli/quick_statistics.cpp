/*
 * Describes the variables of a table and then tests them in pairs, both spread over threads. Each
 * parallel step writes only to the slot of its own index, and a serial pass afterwards sorts the
 * slots into results and failures, so the order does not depend on which thread finishes first.
 * The figure sizes these steps take are worked out from command-line options.
 */
#include "cli/quick_statistics.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "app/gui_settings.h"

namespace morvane::cli {
namespace {

constexpr double kWindowWidth = 1536;  // 80 % of a 1920 x 1080 screen
constexpr double kWindowHeight = 864;
constexpr double kTopBarHeight = 34;

double number_option(const Args& args, const std::string& name, double fallback) {
  const std::string text = option(args, name);
  if (text.empty()) return fallback;
  try {
    return std::stod(text);
  } catch (const std::exception&) {
    throw CliError("Usage", name + " needs a number, not \"" + text + "\".");
  }
}

// Runs work(i) for i in [0, n) on every core.
template <class Work>
void parallel_for(size_t n, Work work) {
  // The shared counter hands each index to exactly one thread. The work must not throw, since an
  // exception leaving a std::thread ends the program.
  std::atomic<size_t> next{0};
  auto loop = [&] {
    for (size_t i = next++; i < n; i = next++) work(i);
  };
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread runs the loop too.
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(loop);
  loop();
  for (auto& t : pool) t.join();
}

bool usable(const Statvar& v) { return v.type != kLabel && v.type != kDatetime; }

}  // namespace

double window_figure_height(const Args& args) {
  const double window = number_option(args, "--window-height", kWindowHeight);
  const double top_bar = number_option(args, "--top-bar-height", kTopBarHeight);
  // A window 1000 high with the default bar gives (1000 - 136 - 60) * 0.5 = 402.
  return (window - 4 * top_bar - 60) * 0.5;
}

double quick_width(const Args& args) {
  // The fallback is evaluated first, so a malformed --window-width fails even beside a valid
  // --width.
  return number_option(args, "--width", number_option(args, "--window-width", kWindowWidth) * 5 / 9 - 30);
}

DescribedVariables describe_variables(const Table& table, double figure_height) {
  const auto parsed = parse_dataframe(table);
  DescribedVariables out;
  out.variables = parsed.variables;
  for (const auto& [column, failure] : parsed.problems) out.problems.push_back("Variable " + column + ": " + failure);
  // Chars rather than bools, because std::vector<bool> packs neighbours into shared bytes that
  // threads could not write independently.
  std::vector<char> ok(out.variables.size(), 0);
  parallel_for(out.variables.size(), [&](size_t i) {
    Statvar& v = *out.variables[i];
    try {
      if (v.generate_descriptives()) {
        v.draw_desc_plot(figure_height, 0.75, AppSettings::setting());
        ok[i] = 1;
      }
    } catch (const std::exception&) {
      // listed as failed below
    }
  });
  for (size_t i = 0; i < ok.size(); ++i)
    if (!ok[i]) out.failed.push_back(out.variables[i]->name);
  return out;
}

QuickStatistics quick_statistics(const DescribedVariables& described, double width) {
  const auto& vars = described.variables;
  std::vector<std::pair<size_t, size_t>> pairs;
  // Written as i + 1 so that an empty list does not wrap the unsigned size.
  for (size_t i = 0; i + 1 < vars.size(); ++i)
    for (size_t j = i + 1; j < vars.size(); ++j)
      if (usable(*vars[i]) && usable(*vars[j])) pairs.emplace_back(i, j);

  std::vector<StatAnalysisPtr> analyses(pairs.size());
  std::vector<char> ok(pairs.size(), 0);
  parallel_for(pairs.size(), [&](size_t k) {
    analyses[k] = std::make_shared<StatAnalysis>(std::vector<AnalysisItem>{vars[pairs[k].first], vars[pairs[k].second]});
    ok[k] = analyses[k]->compile(width, 0.6);
  });

  QuickStatistics out;
  for (size_t k = 0; k < pairs.size(); ++k) {
    if (ok[k]) {
      out.analyses.push_back(analyses[k]);
    } else {
      out.failed.push_back("Statistics for (" + vars[pairs[k].first]->name + ", " + vars[pairs[k].second]->name +
                           ") - " + analyses[k]->result_text);
    }
  }
  return out;
}

}  // namespace morvane::cli
