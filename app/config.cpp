/*
 * Supplies the built-in settings as a table of text values and lays a JSON file over a table the
 * caller owns. Keys in the file replace equal keys and add new ones, while keys it lacks keep
 * their value.
 */
#include "app/config.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/log.h"

namespace morvane {

const ConfigMap& Config::defaults() {
  static const ConfigMap table{
      {"DOMAIN", "https://updates.morvane.app"},
      {"VERSION", "1.4"},
      {"IMAGE_PATH", "src/img/morvane2_500x500.png"},
      {"ICON_PATH", "src/img/icon.ico"},
      {"ICON_PNG_PATH", "src/img/icon.png"},
      {"SERVER_CHECK_VERSION_p", "/check_version"},
      {"DOCS_PORT", "8082"},
      {"DOCS_DIR", "docs"},
  };
  return table;
}

namespace {

std::string as_text(const nlohmann::json& value) {
  // Strings lose their JSON quotes and other values keep their JSON text, so both 8082 and "8082"
  // give the text 8082, and true gives the text true.
  return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace

void overlay_config_file(ConfigMap& config, const std::string& path) {
  if (!std::filesystem::exists(path)) return;
  try {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const auto parsed = nlohmann::json::parse(buffer.str());
    if (!parsed.is_object()) throw std::runtime_error("the top level is not an object");
    // Merging into a copy means an exception in the loop leaves the caller's table as it was.
    ConfigMap merged = config;
    for (const auto& [key, value] : parsed.items()) merged[key] = as_text(value);
    config = std::move(merged);
    log::info("config", "Config loaded: " + path);
  } catch (const std::exception& e) {
    log::warning("config", std::string("Warning: Failed to load config.json: ") + e.what());
  }
}

}  // namespace morvane
