/*
 * Makes a changed copy of a variable for a cell edit, leaving the original as it was, and builds
 * the edit's name.
 */
#include "guiWidgets/edited_variable.h"

#include "app/gui_settings.h"
#include "data/prep/cell_edit.h"

namespace morvane {

Statvar with_edited_cell(const Statvar& variable, size_t position, const Value& value) {
  Statvar out = variable;
  out.data = prep::with_cell(variable.data, position, value);
  // A variable without a type gets its new data only, with no descriptives or figure.
  if (out.type.empty()) return out;
  out.generate_descriptives();
  if (out.fig_height && out.fig_aspect_ratio)
    out.draw_desc_plot(*out.fig_height, *out.fig_aspect_ratio, out.setting.value_or(AppSettings::setting()));
  return out;
}

std::string cell_edit_name(const Statvar& variable, size_t position) {
  return "Edit " + variable.name + ", row " + std::to_string(variable.data.label(position) + 1);
}

}  // namespace morvane
