#pragma once
// The default configuration and the "config.json" overlay read at start-up.

#include <map>
#include <string>

namespace morvane {

using ConfigMap = std::map<std::string, std::string>;

struct Config {
  // The fixed defaults, all values text.
  static const ConfigMap& defaults();
};

// Lays the top-level members of the JSON file at `path` over `config`, key by key.
// A missing file changes nothing; a file that cannot be read or parsed logs a warning and
// changes nothing (the whole file is parsed before anything is merged).
void overlay_config_file(ConfigMap& config, const std::string& path);

}  // namespace morvane
