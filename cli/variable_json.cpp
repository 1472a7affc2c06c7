/*
 * Turns a variable into a JSON object whose keys keep the order written here.
 */
#include "cli/variable_json.h"

namespace morvane::cli {

nlohmann::ordered_json variable_json(const Statvar& v) {
  // Made an array explicitly, so that a variable without rows gives [] and not null.
  auto summary = nlohmann::ordered_json::array();
  for (const auto& [label, value] : v.get_stats_labels()) summary.push_back({label, value});
  return {{"name", v.name},
          {"label", v.label.empty() ? nullptr : nlohmann::ordered_json(v.label)},
          {"type", v.type},
          {"descriptives", v.descriptives},
          {"summary", std::move(summary)},
          {"fig_type", v.fig_type ? nlohmann::ordered_json(*v.fig_type) : nullptr}};
}

}  // namespace morvane::cli
