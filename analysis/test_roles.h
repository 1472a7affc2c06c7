#pragma once
// What a chosen test takes: its items in role order, each a variable, a list of variables or
// a number, and whether it may be left out.

#include <optional>
#include <string>
#include <vector>

namespace morvane {

enum class ItemKind { Variable, VariableList, Number };

struct ItemRole {
  ItemKind kind;
  bool required = true;
  bool list_allowed = false;  // a variable role that also takes a list of variables

  bool accepts(ItemKind given) const { return given == kind || (list_allowed && given == ItemKind::VariableList); }
};

// The roles of the test with this name text; nothing for a name outside the catalogue.
std::optional<std::vector<ItemRole>> test_item_roles(const std::string& test);

// "a variable", "a list of variables", "a number".
std::string item_kind_text(ItemKind kind);

}  // namespace morvane
