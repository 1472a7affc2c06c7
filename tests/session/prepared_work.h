#pragma once
// A described session with the desktop's prepared table, whose steps the tests apply as the
// Data view applies them: the preview first, then the command with its result; and the
// correlation the tests check the rows' pairing with.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "session/preparation_command.h"
#include "session/prepared_table.h"
#include "session_data.h"
#include "stats/statistical_functions/correlations.h"

namespace morvane::testing {

struct PreparedWork {
  Session session;
  PreparedTable table;

  PreparedWork(const std::vector<StatvarPtr>& vars, const std::string& path) {
    core_app();
    session.load_variables(vars, path);
    session.set_desc_vars(vars, true);
    table.load(session.variables());
  }
  StatvarPtr get(const std::string& name) const {
    for (const auto& v : session.variables())
      if (v->name == name) return v;
    return nullptr;
  }
  void apply(const std::string& name, const prep::Preparation& steps) {
    session.undo_stack().push(new TablePreparationCommand(session, table, name, steps, table.preview(steps), {}));
  }
};

inline double pearson_r(const Statvar& a, const Statvar& b) {
  const TestResult result = pearson_correlation(a.data, a.name, b.data, b.name);
  EXPECT_TRUE(result.success) << result.result_text;
  return result.numbers.statistic.value_or(NAN);
}

}  // namespace morvane::testing
