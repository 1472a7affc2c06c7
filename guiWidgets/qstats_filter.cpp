/*
 * Picks the quick results that pass the filters and works out where the view stands among them.
 * Filtering goes from cheap to costly: type, test and significance first, then variable names, and
 * only for the results left over is the result text built and searched. The kept indices then
 * serve as a list in which a position is moved, labelled and drawn as a scroll thumb. The
 * functions share no state; each works from its arguments alone.
 */
#include "guiWidgets/qstats_filter.h"

#include <algorithm>
#include <cmath>

#include "analysis/false_discovery.h"
#include "analysis/ordered_steps.h"

namespace morvane::qstats {

namespace {

// Result texts the interface thread may build at once (a few milliseconds).
constexpr size_t kQuickTexts = 2000;

// Only `text` is lowered here, so the caller must pass a pattern already in lower case.
bool contains(const std::string& text, const QString& lower_pattern) {
  return QString::fromStdString(text).toLower().contains(lower_pattern);
}

// A quick result's verdict, as significant_verdict gives it for its analysis.
bool significant(const QuickResult& r) { return std::isnan(r.q_value) ? r.sig_p.value_or(false) : r.q_value < 0.05; }

// An empty type or test filter lets everything through, and a type fits when either of the two
// variables has it.
bool kept_by_numbers(const QuickResults& results, const QuickResult& r, const Filters& filters) {
  if (!filters.type.empty() && results.first(r).type != filters.type && results.second(r).type != filters.type)
    return false;
  if (!filters.test.empty() && quick_test_name(r.test) != filters.test) return false;
  return !filters.significant_only || significant(r);
}

}  // namespace

// Returns ascending indices into the whole of `results`, also when the search starts at `from`,
// which must not exceed results.size().
std::vector<uint32_t> filter_results(const QuickResults& results, const Filters& filters, const WorkerControl& control,
                                     size_t from) {
  const QString pattern = filters.search.toLower();
  std::vector<uint32_t> kept;
  std::vector<uint32_t> to_read;  // results whose names do not match: their texts decide
  for (auto k = static_cast<uint32_t>(from); k < results.size(); ++k) {
    const QuickResult& r = results[k];
    if (!kept_by_numbers(results, r, filters)) continue;
    if (pattern.isEmpty() || contains(results.first(r).name, pattern) || contains(results.second(r).name, pattern))
      kept.push_back(k);
    else
      to_read.push_back(k);
  }
  // One progress token per result looked at: those decided without their text at once.
  control.post(static_cast<int>(results.size() - from - to_read.size()));
  if (to_read.empty()) return kept;
  // A char gives each step a byte of its own to write; vector<bool> would pack neighbouring
  // results into shared bytes.
  std::vector<char> matches(to_read.size(), 0);
  run_ordered_steps(
      to_read.size(), control,
      [&](size_t i) {
        const auto a = results.analysis_without_figure(to_read[i]);
        matches[i] = contains(texts_with_verdict(*a).result_text, pattern);
        control.post();
      },
      [](size_t) {});
  for (size_t i = 0; i < to_read.size(); ++i)
    if (matches[i]) kept.push_back(to_read[i]);
  // Text matches were appended after the name matches: 0, 4 and then 3 becomes 0, 3, 4.
  std::sort(kept.begin(), kept.end());
  return kept;
}

bool filter_is_slow(const QuickResults& results, const Filters& filters, size_t from) {
  return !filters.search.isEmpty() && results.size() > from + kQuickTexts;
}

// Later rules override earlier ones. Position 7 in a list that shrinks from 10 to 5 becomes 4, or
// 0 on reload.
Reposition reposition(Position current, std::size_t before, std::size_t after, bool reload) {
  Reposition r{current, false};
  if (!r.position && after > 0) r = {0, true};
  if (before == 0 && after > 0) r = {0, true};
  if (before > 0 && after == 0) r = {std::nullopt, true};
  if (after == 0) r.position.reset();
  if (r.position && *r.position >= after) r.position = after - 1;
  if (reload) r.position = after > 0 ? Position(0) : std::nullopt;
  return r;
}

QString nav_label_text(Position position, std::size_t n, const QString& search, const QString& type_label,
                       const QString& test_label, bool significant_only) {
  const QString significant = significant_only ? QStringLiteral("Yes") : QStringLiteral("No");
  const QString filters = QStringLiteral("(Search: %1) (Type: %2) (Test: %3) (Significant Only: %4)")
                              .arg(search.isEmpty() ? QStringLiteral("All") : search, type_label, test_label,
                                   significant);
  if (!position) return QStringLiteral("No statistic ") + filters;
  // The filters are appended after the substitution, so a "%1" typed in the search stays as typed.
  return QStringLiteral("Statistic %1 out of %2 ").arg(*position + 1).arg(n) + filters;
}

Thumb position_thumb(Position position, std::size_t n) {
  if (!position || n == 0) return {};
  const double count = static_cast<double>(n);
  return {static_cast<double>(*position) / count, static_cast<double>(*position + 1) / count};
}

// Needs n of at least 1. With n = 10, a drag to 0.95 gives 0.9 to 1, and one to -0.2 gives 0 to
// 0.1.
Thumb drag_thumb(double f, std::size_t n) {
  const double count = static_cast<double>(n);
  return {std::min((count - 1) / count, std::max(0.0, f)), std::max(1 / count, std::min(1.0, f + 1 / count))};
}

// With n = 10, a start of 0.37 gives position 3. n must be at least 1, or the last position would
// be negative.
std::size_t release_position(double start, std::size_t n) {
  const double cell = std::floor(start * static_cast<double>(n));
  const double last = static_cast<double>(n) - 1;
  return static_cast<std::size_t>(std::min(last, std::max(0.0, cell)));
}

}  // namespace morvane::qstats
