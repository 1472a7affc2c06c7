#pragma once
// The changes a user makes to the work, as undo commands on the Session's stack. Each is
// named for the Edit menu ("Undo Remove Outliers (Ozone)").
//
// Adding a change: derive from SessionCommand, do the change in redo() and take it back in
// undo() through the protected edits below (they emit the session's signals), and keep in the
// command what undo() needs. Compute anything that can fail before the command is pushed, so
// redo() cannot fail; then offer it as a Session operation that pushes it:
//
//   session.undo_stack().push(new MyCommand(session, ...));
//
// Data changes that make analyses stale go through swap_variable(): it keeps the variable's
// version, which decides what is "out of date", and undoing brings the old version back.

#include <QUndoCommand>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "session/session.h"

namespace morvane {

class SessionCommand : public QUndoCommand {
 protected:
  SessionCommand(Session& session, const std::string& name);

  Session& session() { return session_; }
  // Exchanges the variable's whole state with `other` (and their versions), drops the
  // variable's quick pairs for computing again and tells the windows.
  void swap_variable(const StatvarPtr& variable, Statvar& other, uint64_t& other_version) {
    session_.swap_variable(variable, other, other_version);
  }
  // Takes the variable's quick analyses out (and its pairs still waiting) and lists their
  // pairs for computing again.
  DroppedQuick drop_quick_pairs_of(const StatvarPtr& variable) { return session_.drop_quick_pairs_of(variable); }
  // Undoes drop_quick_pairs_of(): what was computed for the variable since goes.
  void put_back_quick(const StatvarPtr& variable, const DroppedQuick& dropped) {
    session_.put_back_quick(variable, dropped);
  }
  // A new variable (its descriptives done) at `index` of the variables, and in the same order
  // among the described ones; and taking it out again.
  void insert_variable(size_t index, const StatvarPtr& variable) { session_.insert_variable(index, variable); }
  void erase_variable(const StatvarPtr& variable) { session_.erase_variable(variable); }
  const std::vector<StatvarPtr>& variables() const { return session_.variables(); }
  void insert_analysis(std::vector<StatAnalysisPtr>& list, size_t index, const StatAnalysisPtr& analysis) {
    session_.insert_analysis(list, index, analysis);
  }
  void erase_analysis(std::vector<StatAnalysisPtr>& list, const StatAnalysisPtr& analysis) {
    session_.erase_analysis(list, analysis);
  }
  // A quick result out of the store and back into its place (with its analysis, which the
  // store keeps whole for good when `kept`).
  void erase_quick(const QuickResult& result) { session_.erase_quick(result); }
  void insert_quick(const QuickResult& result, const StatAnalysisPtr& analysis, bool kept) {
    session_.insert_quick(result, analysis, kept);
  }
  const QuickResults* quick() const { return session_.state_.quick.get(); }
  // The whole work, for a step that replaces the table's variables (a preparation step), and
  // the signals that tell the windows its lists are new.
  ProjectState& work() { return session_.state_; }
  void announce_lists() {
    emit session_.descVarsChanged();
    emit session_.qstatsChanged();
  }
  std::vector<StatAnalysisPtr>& cstats() { return session_.state_.cstats; }
  // A data version no state has had yet.
  uint64_t new_version() { return session_.next_version_++; }
  // The variable versions the analysis was computed on (see Session::is_stale).
  VersionStamp& stamp_of(const StatAnalysis& analysis) { return session_.computed_on_[&analysis]; }
  VersionStamp current_stamp(const StatAnalysis& analysis) const { return session_.current_stamp(analysis); }
  void announce(const StatAnalysisPtr& analysis) { emit session_.analysisChanged(analysis); }
  void announce(const StatvarPtr& variable) { emit session_.variableChanged(variable); }

 private:
  Session& session_;
};

// What keeps a type change or outlier removal in force when the preparation steps make the
// variables anew from the table as loaded: the same change of the loaded variable a prepared
// one comes from (none for a variable a step makes, or with no step, when the variable is the
// loaded one itself), and the preparation's record of the user's changes with this one.
struct LastingChange {
  StatvarPtr loaded;
  Statvar loaded_changed;
  std::map<std::string, std::string> types;
  std::vector<prep::RemovedCells> removed;
};

// A variable's type change, outlier removal or cell edit: the variable before and after,
// computed before the push. Its quick pairs are dropped (and computed again by the window);
// undo brings the dropped analyses back.
class VariableChangeCommand : public SessionCommand {
 public:
  VariableChangeCommand(Session& session, const std::string& name, StatvarPtr variable, Statvar changed,
                        std::optional<LastingChange> lasting = std::nullopt);
  void redo() override;
  void undo() override;

 private:
  void exchange_lasting();

  StatvarPtr variable_;
  Statvar other_;  // the state the variable does not have at present
  uint64_t other_version_;
  DroppedQuick dropped_;
  std::optional<LastingChange> lasting_;  // its other state, as other_
  uint64_t other_loaded_version_ = 0;
};

// A figure saved from the plot editor for a variable: the data stay as they are.
class VariableFigureCommand : public SessionCommand {
 public:
  VariableFigureCommand(Session& session, StatvarPtr variable, Figure figure, std::string fig_type);
  void redo() override;
  void undo() override { redo(); }

 private:
  StatvarPtr variable_;
  std::optional<Figure> other_;
  std::optional<std::string> other_type_;
};

// A custom analysis taken out of its list.
class RemoveAnalysisCommand : public SessionCommand {
 public:
  RemoveAnalysisCommand(Session& session, StatAnalysisPtr analysis);
  void redo() override;
  void undo() override;

 private:
  StatAnalysisPtr analysis_;
  size_t index_;
};

// A quick result taken out of the store. A removed quick result keeps the q-values of the
// others: hiding a result does not take back the test that was run.
class RemoveQuickResultCommand : public SessionCommand {
 public:
  RemoveQuickResultCommand(Session& session, StatAnalysisPtr analysis);
  void redo() override { erase_quick(result_); }
  void undo() override { insert_quick(result_, analysis_, kept_); }

 private:
  StatAnalysisPtr analysis_;
  QuickResult result_;
  bool kept_ = false;
};

class AddCustomAnalysesCommand : public SessionCommand {
 public:
  AddCustomAnalysesCommand(Session& session, std::vector<StatAnalysisPtr> analyses);
  void redo() override;
  void undo() override;

 private:
  std::vector<StatAnalysisPtr> analyses_;
};

// An analysis's results exchanged with another set (a saved figure, a run again): the
// fields of StatAnalysis that a run or an edit sets, never its variables.
class AnalysisResultsCommand : public SessionCommand {
 public:
  // `rerun`: the other results are computed on the present data, so they are up to date.
  AnalysisResultsCommand(Session& session, const std::string& name, StatAnalysisPtr analysis, StatAnalysis other,
                         bool rerun);
  void redo() override;
  void undo() override { redo(); }

 private:
  StatAnalysisPtr analysis_;
  StatAnalysis other_;
  VersionStamp other_stamp_;
};

}  // namespace morvane
