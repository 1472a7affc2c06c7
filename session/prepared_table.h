#pragma once
// The desktop program's table and its preparation: the variables as loaded, the steps the
// user defined on them (filters, computed and recoded variables, missing-value codes, the
// weight) and the variables those steps give, which the views show and the analyses use.
// Widget-free; changed through TablePreparationCommand so every step can be undone.

#include <optional>
#include <string>
#include <vector>

#include "analysis/prepared_variables.h"

namespace morvane {

class PreparedTable {
 public:
  // A freshly read table: no step yet.
  void load(std::vector<StatvarPtr> variables);
  // A project's variables, already prepared with `steps`: the steps are shown and saved, but
  // cannot be changed without the data file they were applied to.
  void restore(std::vector<StatvarPtr> variables, prep::Preparation steps);

  const prep::Preparation& preparation() const { return steps_; }
  const PreparedVariables& prepared() const { return prepared_; }
  const std::vector<StatvarPtr>& variables() const { return prepared_.described.variables; }
  const std::vector<StatvarPtr>& source() const { return source_; }
  // False for a restored project, whose loaded variables are not kept.
  bool can_change() const { return source_known_; }

  // What `steps` give, changing nothing. Throws prep::PrepError naming the step and place,
  // also when the steps cannot be changed.
  PreparedVariables preview(const prep::Preparation& steps) const;
  // Takes steps and the variables preview() gave for them.
  void set(prep::Preparation steps, PreparedVariables prepared);

 private:
  std::vector<StatvarPtr> source_;
  prep::Preparation steps_;
  PreparedVariables prepared_;
  bool source_known_ = true;
};

}  // namespace morvane
