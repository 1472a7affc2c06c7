#pragma once
// Small described variables and the session over them, with the quick statistics of every
// pair computed by the engine, for the session tests.

#include <QCoreApplication>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/quick_battery.h"
#include "analysis/workers.h"
#include "data/name_cleaner.h"
#include "session/session.h"

namespace morvane::testing {

inline QCoreApplication& core_app() {
  static int argc = 1;
  static char name[] = "morvane-session-tests";
  static char* argv[] = {name, nullptr};
  static auto* app = new QCoreApplication(argc, argv);  // lives until the process ends
  return *app;
}

inline StatvarPtr variable(const std::string& name, Column column) {
  return std::make_shared<Statvar>(Value(name), std::move(column));
}

// "dose" continuous with one far outlier and two missing cells, "response" continuous,
// "group" categorical, "site" categorical: six pairs, each with a test.
inline std::vector<StatvarPtr> sample_variables() {
  NameCleaner::instance().clear_used();  // as a file load does: the names stay as given
  std::vector<double> dose, response;
  std::vector<int64_t> group, site;
  for (int i = 0; i < 40; ++i) {
    dose.push_back(i == 7 || i == 19 ? NAN : 10.0 + (i % 9) * 0.8 + i * 0.05);
    response.push_back(3.0 + 0.4 * (i % 9) + ((i * 7) % 5) * 0.3);
    group.push_back(i % 3);
    site.push_back((i / 4) % 2);
  }
  dose[30] = 95.0;
  std::vector<StatvarPtr> vars{variable("dose", Column::from_doubles(dose)),
                               variable("response", Column::from_doubles(response)),
                               variable("group", Column::from_ints(group)), variable("site", Column::from_ints(site))};
  describe_each(vars, 300, {});
  return vars;
}

// A session over sample_variables() with descriptives and quick statistics generated, the
// latter kept as their numbers as the battery leaves them.
inline void load_generated(Session& session) {
  auto vars = sample_variables();
  session.load_variables(vars, "/data/trial.csv");
  session.set_desc_vars(vars, true);
  session.set_quick(std::make_shared<QuickResults>(quick_battery(vars, QuickPairs(vars), 600).results), true);
}

}  // namespace morvane::testing
