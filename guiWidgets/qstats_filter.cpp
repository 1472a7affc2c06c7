#include "guiWidgets/qstats_filter.h"

#include <algorithm>
#include <cmath>

#include "analysis/false_discovery.h"

namespace morvane::qstats {

namespace {

const Statvar* second_variable(const StatAnalysis& a) {
  if (!a.v2) return nullptr;
  if (const auto* v = std::get_if<StatvarPtr>(&*a.v2)) return v->get();
  return nullptr;
}

bool has_type(const StatAnalysis& a, const std::string& type) {
  const Statvar* second = second_variable(a);
  return (a.v1 && a.v1->type == type) || (second && second->type == type);
}

bool contains(const std::string& text, const QString& lower_pattern) {
  return QString::fromStdString(text).toLower().contains(lower_pattern);
}

bool matches(const StatAnalysis& a, const QString& lower_pattern) {
  if (contains(texts_with_verdict(a).result_text, lower_pattern)) return true;  // the text as shown
  if (a.v1 && contains(a.v1->name, lower_pattern)) return true;
  const Statvar* second = second_variable(a);
  return second && contains(second->name, lower_pattern);
}

}  // namespace

std::vector<StatAnalysisPtr> filter_stats(const std::vector<StatAnalysisPtr>& all, const Filters& filters) {
  const QString pattern = filters.search.toLower();
  std::vector<StatAnalysisPtr> kept;
  kept.reserve(all.size());
  for (const auto& a : all) {
    if (!filters.type.empty() && !has_type(*a, filters.type)) continue;
    if (!filters.test.empty() && a->test.value_or("") != filters.test) continue;
    if (filters.significant_only && !significant_verdict(*a)) continue;
    if (!pattern.isEmpty() && !matches(*a, pattern)) continue;
    kept.push_back(a);
  }
  return kept;
}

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
  return QStringLiteral("Statistic %1 out of %2 ").arg(*position + 1).arg(n) + filters;
}

Thumb position_thumb(Position position, std::size_t n) {
  if (!position || n == 0) return {};
  const double count = static_cast<double>(n);
  return {static_cast<double>(*position) / count, static_cast<double>(*position + 1) / count};
}

Thumb drag_thumb(double f, std::size_t n) {
  const double count = static_cast<double>(n);
  return {std::min((count - 1) / count, std::max(0.0, f)), std::max(1 / count, std::min(1.0, f + 1 / count))};
}

std::size_t release_position(double start, std::size_t n) {
  const double cell = std::floor(start * static_cast<double>(n));
  const double last = static_cast<double>(n) - 1;
  return static_cast<std::size_t>(std::min(last, std::max(0.0, cell)));
}

}  // namespace morvane::qstats
