#pragma once
// How the project's data file was read (the import preview's choices), as a project stores
// them: each choice by its name, absent when the loader was left to find it.

#include "data/load_options.h"
#include "project/stored_node.h"

namespace morvane {

StoredJson encode_load_options(const LoadOptions& options);
// Throws DamagedProject naming the choice whose value this program does not write.
LoadOptions decode_load_options(const StoredNode& node);

}  // namespace morvane
