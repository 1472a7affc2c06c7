#pragma once
// A project state that uses every field: variables of every value kind with missing cells,
// dropped rows and dates; analyses with every optional field, items of every kind, both
// forms of the pairwise and group statistics tables; objects shared between the lists.

#include "project/project_state.h"

namespace morvane::testing {

struct SampleState {
  ProjectState state;
  StatvarPtr only_in_analysis;  // a variable no list holds, referred to by an analysis
};

SampleState sample_state();

}  // namespace morvane::testing
