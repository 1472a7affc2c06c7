#pragma once
// How a variable is stored: every field, the optional ones only when present.

#include "analysis/statvar.h"
#include "project/stored_node.h"

namespace morvane {

// Throws std::invalid_argument for a variable whose figure or descriptives are not objects.
StoredJson encode_statvar(const Statvar& variable);
// Moves the figure and descriptives out of the decoded tree.
Statvar decode_statvar(const StoredNode& node);

}  // namespace morvane
