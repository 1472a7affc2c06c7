#include "session/preparation_command.h"

#include <utility>

namespace morvane {

TablePreparationCommand::TablePreparationCommand(Session& session, PreparedTable& table, const std::string& name,
                                                 prep::Preparation steps, PreparedVariables prepared, Changed changed)
    : SessionCommand(session, name),
      table_(table),
      other_steps_(std::move(steps)),
      other_prepared_(std::move(prepared)),
      changed_(std::move(changed)) {
  // The steps come from the table, which a type change or outlier removal since its last step
  // has not told: the work's record of them is the one that holds.
  const prep::Preparation& now = work().preparation;
  if (other_steps_.types == now.types && other_steps_.removed == now.removed) return;
  other_steps_.types = now.types;
  other_steps_.removed = now.removed;
  // The steps gave their variables already; the changes come after the filter and leave the
  // weight alone, so they cannot make them fail.
  other_prepared_ = table_.preview(other_steps_);
}

void TablePreparationCommand::exchange() {
  prep::Preparation steps = work().preparation;  // with the user's changes since the table's last step
  PreparedVariables prepared = table_.prepared();
  table_.set(std::move(other_steps_), std::move(other_prepared_));
  other_steps_ = std::move(steps);
  other_prepared_ = std::move(prepared);

  ProjectState& w = work();
  w.variables = table_.variables();
  w.preparation = table_.preparation();
  w.unprepared = table_.source();  // saved with the steps, so a reopened project can change them
  std::swap(w.desc_vars, other_desc_vars_);
  std::swap(w.quick, other_quick_);
  std::swap(w.gen_desc, other_gen_desc_);
  std::swap(w.gen_qstat, other_gen_qstat_);
  announce_lists();
  if (changed_) changed_();
}

}  // namespace morvane
