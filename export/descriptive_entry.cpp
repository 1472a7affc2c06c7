/*
 * Turns variables into document records; each record borrows its figure from the variable, which
 * must therefore outlive the record.
 */
#include "export/descriptive_entry.h"

namespace morvane {

std::vector<DescriptiveEntry> descriptive_entries(const std::vector<StatvarPtr>& variables) {
  std::vector<DescriptiveEntry> entries;
  entries.reserve(variables.size());
  for (const auto& v : variables)
    entries.push_back({v->name, v->label, v->get_stats_labels(), v->figure ? &*v->figure : nullptr});
  return entries;
}

}  // namespace morvane
