/*
 * Carries out the undoable edits of the session. QUndoStack calls redo() as soon as a command is
 * pushed, so constructors only gather what is needed and change nothing in the work. Commands that
 * replace contents hold the other side of the change and swap it with the live object, so the same
 * exchange serves both directions; those that add or remove keep the object and, where needed, its
 * place.
 */
#include "session/session_commands.h"

#include <QString>
#include <algorithm>

namespace morvane {

SessionCommand::SessionCommand(Session& session, const std::string& name) : session_(session) {
  setText(QString::fromStdString(name));
}

// --- a variable's data or type ---------------------------------------------------------------

VariableChangeCommand::VariableChangeCommand(Session& session, const std::string& name, StatvarPtr variable,
                                             Statvar changed, std::optional<LastingChange> lasting)
    : SessionCommand(session, name), variable_(std::move(variable)), other_(std::move(changed)),
      other_version_(new_version()), lasting_(std::move(lasting)) {
  if (lasting_ && lasting_->loaded) other_loaded_version_ = new_version();
}

// Its own inverse: a second call restores the loaded variable, its version and the record of the
// steps.
void VariableChangeCommand::exchange_lasting() {
  if (!lasting_) return;
  // Custom analyses made before the first step use the loaded variable: its version marks
  // them out of date.
  if (lasting_->loaded) swap_variable(lasting_->loaded, lasting_->loaded_changed, other_loaded_version_);
  prep::Preparation& steps = work().preparation;
  std::swap(steps.types, lasting_->types);
  std::swap(steps.removed, lasting_->removed);
}

void VariableChangeCommand::redo() {
  // The swap must come first: drop_quick_pairs_of() queues the pairs with the versions it finds,
  // and these must be the new ones.
  swap_variable(variable_, other_, other_version_);
  exchange_lasting();
  dropped_ = drop_quick_pairs_of(variable_);
}

void VariableChangeCommand::undo() {
  // Brings back the old version before the quick pairs return, as their noted versions refer to
  // it.
  swap_variable(variable_, other_, other_version_);
  exchange_lasting();
  put_back_quick(variable_, dropped_);
}

// --- a variable's figure ---------------------------------------------------------------------

VariableFigureCommand::VariableFigureCommand(Session& session, StatvarPtr variable, Figure figure,
                                             std::string fig_type)
    : SessionCommand(session, "Edit Plot (" + variable->name + ")"), variable_(std::move(variable)),
      other_(std::move(figure)), other_type_(std::move(fig_type)) {}

void VariableFigureCommand::redo() {
  std::swap(variable_->figure, other_);
  std::swap(variable_->fig_type, other_type_);
  announce(variable_);
}

// --- analyses --------------------------------------------------------------------------------

namespace {
std::string analysis_name(const StatAnalysis& a) {
  std::string items;
  // A test "T" on age and height gives "T (age, height)"; with no test and no variables the name
  // is "Statistic". Null entries and other kinds of items are skipped.
  for (const auto& v : a.statvars)
    if (const auto* one = std::get_if<StatvarPtr>(&v); one && *one) items += (items.empty() ? "" : ", ") + (*one)->name;
  return a.test.value_or("Statistic") + (items.empty() ? "" : " (" + items + ")");
}
}  // namespace

RemoveAnalysisCommand::RemoveAnalysisCommand(Session& session, StatAnalysisPtr analysis)
    : SessionCommand(session, "Remove Statistic " + analysis_name(*analysis)), analysis_(std::move(analysis)) {
  // Noted while the analysis is still in the list, so that undo can put it back in the same place.
  index_ = static_cast<size_t>(std::find(cstats().begin(), cstats().end(), analysis_) - cstats().begin());
}

void RemoveAnalysisCommand::redo() { erase_analysis(cstats(), analysis_); }

void RemoveAnalysisCommand::undo() { insert_analysis(cstats(), index_, analysis_); }

RemoveQuickResultCommand::RemoveQuickResultCommand(Session& session, StatAnalysisPtr analysis)
    : SessionCommand(session, "Remove Statistic " + analysis_name(*analysis)), analysis_(std::move(analysis)) {
  // The analysis must be in the quick store, as the lookup is not checked. The numbers and the
  // kept mark are read now, before the result is removed.
  const size_t k = *quick()->find(*analysis_);
  result_ = (*quick())[k];
  kept_ = quick()->is_kept(k);
}

AddCustomAnalysesCommand::AddCustomAnalysesCommand(Session& session, std::vector<StatAnalysisPtr> analyses)
    : SessionCommand(session, analyses.size() == 1 ? "Add " + analysis_name(*analyses.front())
                                                   : "Add " + std::to_string(analyses.size()) + " Statistics"),
      analyses_(std::move(analyses)) {}

void AddCustomAnalysesCommand::redo() {
  for (const auto& a : analyses_) {
    // Stamped before the insertion, whose signal may make a listener ask is_stale().
    stamp_of(*a) = current_stamp(*a);
    insert_analysis(cstats(), cstats().size(), a);
  }
}

void AddCustomAnalysesCommand::undo() {
  for (const auto& a : analyses_) erase_analysis(cstats(), a);
}

// A rerun brings the present versions, a figure edit the existing stamp. For an analysis stamped
// A: 0 with A now at 3, the rerun gives A: 3 and is current; the edit leaves A: 0 and it stays out
// of date.
AnalysisResultsCommand::AnalysisResultsCommand(Session& session, const std::string& name, StatAnalysisPtr analysis,
                                               StatAnalysis other, bool rerun)
    : SessionCommand(session, name), analysis_(std::move(analysis)), other_(std::move(other)),
      other_stamp_(rerun ? current_stamp(*analysis_) : stamp_of(*analysis_)) {}

void AnalysisResultsCommand::redo() {
  std::swap(*analysis_, other_);
  std::swap(stamp_of(*analysis_), other_stamp_);
  announce(analysis_);
}

}  // namespace morvane
