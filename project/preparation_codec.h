#pragma once
// The preparation steps in a project file, as the user defined them (expression texts, rules
// and codes in the forms they are typed in), so reopening shows and redoes them:
//
//   {"missing_codes": {"Day": "1..5,31"},
//    "computed": [{"name": "bmi", "expression": "weight / height ^ 2"}],
//    "recodes": [{"kind": "map" | "reverse", "source", "target", "rules": "1,2=low; 3=high",
//                 "others_missing", "low", "high"}],
//    "filters": [{"name", "expression", "active"}], "filter_join": "and" | "or",
//    "weight": "Freq"}                                  (each member only when it is used)

#include "data/prep/preparation.h"
#include "project/stored_node.h"

namespace morvane {

StoredJson encode_preparation(const prep::Preparation& steps);
// Throws DamagedProject naming the place of a member that is missing, of the wrong kind, or
// malformed (codes or rules that do not read).
prep::Preparation decode_preparation(const StoredNode& node);

}  // namespace morvane
