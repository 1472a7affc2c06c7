#pragma once
// The state record of a project file as one decoded tree:
//
//   {"format": "Morvane project", "version": 1,
//    "variables": [variable, ...],   every variable once, in order of first use
//    "analyses":  [analysis, ...],   every analysis once
//    "state": {"variables", "desc_vars": [variable position, ...],
//              "qstats", "cstats": [analysis position, ...],
//              "gen_desc", "gen_qstat", "gen_cstat": boolean,
//              "quick": quick results kept as their numbers (quick_codec.h), when present,
//              "preparation": the preparation steps (preparation_codec.h), when there are any,
//              "unprepared": [variable position, ...], the variables as loaded that the steps
//                            were applied to, so they can be changed again (with the steps)}}
//
// Storing each object once and referring to it by position keeps the sharing of the main
// window's lists: after reading, the lists and the analyses hold the same objects again.

#include "project/project_state.h"
#include "project/stored_node.h"

namespace morvane {

inline constexpr const char* kProjectFormatName = "Morvane project";
inline constexpr int kProjectFormatVersion = 1;

// Throws std::invalid_argument for a state that cannot be stored (a list holding no object,
// a figure that is not an object, a ragged table).
StoredJson encode_project(const ProjectState& state);
// Throws DamagedProject naming what is wrong; moves figures out of `record`. Creates data
// only: nothing stored in the record is run.
ProjectState decode_project(StoredJson& record);
// Checks the record's format name and version, the entries it begins with; throws
// DamagedProject. Called on the head of a record before the rest is decoded.
void check_project_head(StoredJson& head);

}  // namespace morvane
