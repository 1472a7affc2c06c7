#pragma once
// A change of the table's preparation (a filter added or switched, a variable computed or
// recoded, missing-value codes, the weight) as a session command named for the Edit menu. The
// variables the new steps give are computed before the command exists, so redo() and undo()
// only exchange them and cannot fail. The new table is not described yet: its descriptives and
// quick statistics are made again, while undo brings back those of the table before.

#include <functional>
#include <vector>

#include "session/prepared_table.h"
#include "session/session_commands.h"

namespace morvane {

class TablePreparationCommand : public SessionCommand {
 public:
  // Told after every exchange, so the views show the other table.
  using Changed = std::function<void()>;

  TablePreparationCommand(Session& session, PreparedTable& table, const std::string& name, prep::Preparation steps,
                          PreparedVariables prepared, Changed changed);

  void redo() override { exchange(); }
  void undo() override { exchange(); }

 private:
  void exchange();

  PreparedTable& table_;
  // What the work does not hold at present: the steps, their variables and what was made of them.
  prep::Preparation other_steps_;
  PreparedVariables other_prepared_;
  std::vector<StatvarPtr> other_desc_vars_;
  std::shared_ptr<QuickResults> other_quick_;
  bool other_gen_desc_ = false;
  bool other_gen_qstat_ = false;
  Changed changed_;
};

}  // namespace morvane
