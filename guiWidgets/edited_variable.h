#pragma once
// A variable with one cell typed into the Data view: its new data, described and drawn again as
// it was, ready for the session's variable change command (computed before the push, so the
// command cannot fail).

#include "analysis/statvar.h"

namespace morvane {

// Throws what describing or drawing the changed variable throws.
Statvar with_edited_cell(const Statvar& variable, size_t position, const Value& value);

// "Edit Ozone, row 5": the command's name, the row counted from 1 in the loaded file.
std::string cell_edit_name(const Statvar& variable, size_t position);

}  // namespace morvane
