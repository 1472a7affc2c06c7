#include "session/prepared_table.h"

#include "data/prep/prep_error.h"

namespace morvane {

void PreparedTable::load(std::vector<StatvarPtr> variables) {
  source_ = std::move(variables);
  steps_ = {};
  source_known_ = true;
  prepared_ = prepare_variables(source_, steps_);
}

void PreparedTable::restore(std::vector<StatvarPtr> variables, prep::Preparation steps) {
  source_ = variables;
  steps_ = std::move(steps);
  source_known_ = steps_.empty() && steps_.filter.filters.empty();
  prepared_ = {};
  prepared_.described.variables = std::move(variables);
}

PreparedVariables PreparedTable::preview(const prep::Preparation& steps) const {
  if (!source_known_)
    throw prep::PrepError("This project keeps the prepared table only; open its data file to change the preparation.");
  return prepare_variables(source_, steps);
}

void PreparedTable::set(prep::Preparation steps, PreparedVariables prepared) {
  steps_ = std::move(steps);
  prepared_ = std::move(prepared);
}

}  // namespace morvane
