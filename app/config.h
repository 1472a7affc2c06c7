#pragma once
// The default configuration and the "config.json" overlay read at start-up.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace morvane {

using ConfigMap = std::map<std::string, std::string>;

struct Config {
  // The fixed defaults, all values text.
  static const ConfigMap& defaults();
};

// A configuration file larger than this is not read; no real one comes near it.
inline constexpr std::size_t kMaxConfigBytes = std::size_t{1} << 20;

// Lays the top-level members of the JSON object `text` over `config`, key by key. A member
// whose key has a default must hold a text (a number is taken as its text; DOCS_PORT must be a
// port number): any other value keeps the default and logs a warning, and the other members
// still apply. Members of other keys are kept as text. Text that is not such an object, or
// nests deeper than the JSON reader allows, throws and changes nothing.
void overlay_config_text(ConfigMap& config, std::string_view text);

// Reads the file at `path` (at most kMaxConfigBytes) and overlays it as above. A missing file
// changes nothing; a file that cannot be read or parsed logs a warning and changes nothing.
void overlay_config_file(ConfigMap& config, const std::string& path);

}  // namespace morvane
