/*
 * Swaps the steps and variables the command holds with the table's, so running the same exchange
 * twice restores the first state.
 */
#include "guiWidgets/preparation_command.h"

namespace morvane {

PreparationCommand::PreparationCommand(PreparedTable& table, const QString& name, prep::Preparation steps,
                                       PreparedVariables prepared, Changed changed)
    : table_(table), other_steps_(std::move(steps)), other_prepared_(std::move(prepared)), changed_(std::move(changed)) {
  setText(name);
}

void PreparationCommand::exchange() {
  // Taken out before set() replaces both, since the opposite direction needs them.
  prep::Preparation steps = table_.preparation();
  PreparedVariables prepared = table_.prepared();
  table_.set(std::move(other_steps_), std::move(other_prepared_));
  other_steps_ = std::move(steps);
  other_prepared_ = std::move(prepared);
  if (changed_) changed_();
}

}  // namespace morvane
