#pragma once
// One cell typed into the Data view, as an undo command named for the Edit menu
// ("Edit Ozone, row 5"). The variable's new state (data, descriptives, figure) is computed
// before the command exists, so redo() and undo() only exchange two states and cannot fail.

#include <QUndoCommand>
#include <functional>

#include "analysis/statvar.h"

namespace morvane {

class CellEditCommand : public QUndoCommand {
 public:
  // Told after every exchange, so the views show the variable again.
  using Changed = std::function<void(const StatvarPtr&)>;

  // Throws what computing the variable's new descriptives or figure throws; nothing changes then.
  CellEditCommand(StatvarPtr variable, size_t position, const Value& value, Changed changed);

  void redo() override { exchange(); }
  void undo() override { exchange(); }

 private:
  void exchange();

  StatvarPtr variable_;
  Statvar other_;  // the state the variable does not have at present
  Changed changed_;
};

}  // namespace morvane
