#pragma once
// A change of the table's preparation (a filter added or switched, a variable computed or
// recoded, missing-value codes, the weight) as an undo command named for the Edit menu. The
// variables the new steps give are computed before the command exists, so redo() and undo()
// only exchange them and cannot fail.

#include <QUndoCommand>
#include <functional>

#include "guiWidgets/prepared_table.h"

namespace morvane {

class PreparationCommand : public QUndoCommand {
 public:
  // Told after every exchange: the views show the new variables, and what was made of the
  // old ones is made again.
  using Changed = std::function<void()>;

  PreparationCommand(PreparedTable& table, const QString& name, prep::Preparation steps, PreparedVariables prepared,
                     Changed changed);

  void redo() override { exchange(); }
  void undo() override { exchange(); }

 private:
  void exchange();

  PreparedTable& table_;
  prep::Preparation other_steps_;  // what the table does not hold at present
  PreparedVariables other_prepared_;
  Changed changed_;
};

}  // namespace morvane
