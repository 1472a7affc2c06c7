/*
 * Applies one edited cell to a variable, undoably, by preparing a changed copy up front and
 * swapping it with the live variable on each redo and undo.
 */
#include "guiWidgets/cell_edit_command.h"

#include <utility>

#include "app/gui_settings.h"
#include "data/prep/cell_edit.h"
#include "guiWidgets/widget_kit.h"

namespace morvane {
namespace {

// The variable with the cell set, described and drawn again as it was before.
Statvar edited(const Statvar& variable, size_t position, const Value& value) {
  Statvar out = variable;
  out.data = prep::with_cell(variable.data, position, value);
  // A variable without a type keeps only the new data: no descriptives or figure are computed.
  if (out.type.empty()) return out;
  out.generate_descriptives();
  if (out.fig_height && out.fig_aspect_ratio)
    out.draw_desc_plot(*out.fig_height, *out.fig_aspect_ratio, out.setting.value_or(AppSettings::setting()));
  return out;
}

}  // namespace

CellEditCommand::CellEditCommand(StatvarPtr variable, size_t position, const Value& value, Changed changed)
    : variable_(std::move(variable)), other_(edited(*variable_, position, value)), changed_(std::move(changed)) {
  // The label counts from 0: label 4 reads "row 5".
  setText(q("Edit " + variable_->name + ", row " + std::to_string(variable_->data.label(position) + 1)));
}

void CellEditCommand::exchange() {
  // Swapping contents, not pointers, lets other holders of the variable see the change.
  std::swap(*variable_, other_);
  if (changed_) changed_(variable_);
}

}  // namespace morvane
