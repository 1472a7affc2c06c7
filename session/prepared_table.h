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
  // A project's variables, already prepared with `steps`, and the variables as loaded that
  // the steps were applied to (`unprepared`). With those the steps can be changed as after a
  // load. Without them (files of earlier versions), or when the steps no longer apply to them,
  // the steps are shown and saved but cannot be changed, and fixed_reason() says why.
  void restore(std::vector<StatvarPtr> variables, prep::Preparation steps, std::vector<StatvarPtr> unprepared);

  const prep::Preparation& preparation() const { return steps_; }
  const PreparedVariables& prepared() const { return prepared_; }
  const std::vector<StatvarPtr>& variables() const { return prepared_.described.variables; }
  const std::vector<StatvarPtr>& source() const { return source_; }
  bool can_change() const { return fixed_reason_.empty(); }
  // Why the steps cannot be changed, and how the user gets to change them; empty when they can.
  const std::string& fixed_reason() const { return fixed_reason_; }

  // What `steps` give, changing nothing. Throws prep::PrepError naming the step and place,
  // also when the steps cannot be changed (with fixed_reason()).
  PreparedVariables preview(const prep::Preparation& steps) const;
  // Takes steps and the variables preview() gave for them.
  void set(prep::Preparation steps, PreparedVariables prepared);

 private:
  void keep_fixed(std::vector<StatvarPtr> variables, std::string reason);

  std::vector<StatvarPtr> source_;
  prep::Preparation steps_;
  PreparedVariables prepared_;
  std::string fixed_reason_;
};

}  // namespace morvane
