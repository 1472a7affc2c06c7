#pragma once
// What the quick statistics view shows, kept free of widgets so it can be checked on its own:
// the filters over the analyses, where the position lands after a filter changes, the
// navigation label, and the scrollbar that selects one analysis rather than scrolling pixels.

#include <QString>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "analysis/progress.h"
#include "analysis/quick_results.h"
#include "analysis/statanalysis.h"

namespace morvane::qstats {

// The shown analysis's place in the displayed list; empty when nothing is displayed.
using Position = std::optional<std::size_t>;

// A filter button: its text, the label the navigation label shows, and the value filtered on.
struct FilterButton {
  const char* button;
  const char* label;
  const char* value;
};

inline constexpr std::array<FilterButton, 3> CATEGORY_FILTERS{{{"Continous", "Continuous", "continuous"},
                                                                {"Categorical", "Categorical", "categorical"},
                                                                {"Binary", "Binary", "binary"}}};
inline constexpr std::array<FilterButton, 7> TEST_FILTERS{
    {{"Chi-Squared Test", "Chi-Squared", "Chi-Squared Test"},
     {"Mann Whitney U Test", "Mann Whitney", "Mann-Whitney U Test"},
     {"T-Test", "T-Test", "T-Test"},
     {"ANOVA", "ANOVA", "ANOVA (Analysis of Variance)"},
     {"Kruskal-Wallis H Test", "Kruskal-Wallis", "Kruskal-Wallis H Test"},
     {"Pearson Correlation Test", "Pearson C", "Pearson Correlation Test"},
     {"Spearman Correlation Test", "Spearman C", "Spearman Correlation Test"}}};

struct Filters {
  std::string type;  // a variable type; empty for every type
  std::string test;  // a test name text; empty for every test
  // Only results significant by their verdict: a quick analysis's once its p-value is
  // adjusted for the false discovery rate (false_discovery.h).
  bool significant_only = false;
  QString search;  // matched, ignoring case, in the result text and the two variable names
};

// The places in `results` of those from place `from` on that pass every filter, in store
// order. Type, test and significance read the kept numbers; the search reads the variable
// names and, where they do not match, the result text as shown, built again where the store
// does not hold it whole. That is long for a large store: the texts are read on the
// control's pool of threads, one progress token per result looked at, and a stop request
// ends the filter early (what it returns is then incomplete).
std::vector<uint32_t> filter_results(const QuickResults& results, const Filters& filters,
                                     const WorkerControl& control = {}, size_t from = 0);

// Whether filtering from place `from` on reads more result texts than are quick to build on
// the interface thread: then it runs on a worker.
bool filter_is_slow(const QuickResults& results, const Filters& filters, size_t from = 0);

// Where the position lands when the displayed list went from `before` to `after` analyses,
// and whether the card must be drawn again for it.
struct Reposition {
  Position position;
  bool draw = false;
};
Reposition reposition(Position current, std::size_t before, std::size_t after, bool reload);

// "Statistic 3 out of 12 (Search: All) (Type: All) (Test: All) (Significant Only: No)", or
// "No statistic (...)" without a position.
QString nav_label_text(Position position, std::size_t n, const QString& search, const QString& type_label,
                       const QString& test_label, bool significant_only);

struct Thumb {
  double first = 0.0;
  double last = 1.0;
  bool operator==(const Thumb&) const = default;
};
// One n-th of the trough at the position; the whole trough without a position.
Thumb position_thumb(Position position, std::size_t n);
// The thumb while it is dragged to start at fraction f: one n-th long, kept in the trough.
Thumb drag_thumb(double f, std::size_t n);
// The position a release of a thumb dragged to start at `start` selects (n > 0).
std::size_t release_position(double start, std::size_t n);

}  // namespace morvane::qstats
