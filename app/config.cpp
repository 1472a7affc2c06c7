/*
 * Builds the program's settings as a map from text to text: a fixed table of defaults, with JSON
 * members laid over it. A file passes through a size-bounded read, the parser and a check of each
 * member, and the caller's map is replaced at the end. A document that cannot be used makes the
 * text overlay throw; the file overlay turns that into a warning.
 */
#include "app/config.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>

#include "app/bounded_json.h"
#include "app/log.h"

namespace morvane {

// A key listed here is held to the stricter rule of known_key_text. A true or false setting placed
// here would have its JSON boolean refused, while a key outside the table keeps it as "true" or
// "false".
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

using Json = nlohmann::ordered_json;

constexpr char COMPONENT[] = "config";

std::string as_text(const Json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

// The whole text must be digits: "8082" passes, "80.5" and "" fail, and "70000" parses but exceeds
// the limit.
bool is_port_number(const std::string& text) {
  unsigned port = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
  return ec == std::errc() && end == text.data() + text.size() && port <= 65535;
}

// The text a member gives a key of the defaults table, or why it gives none.
std::optional<std::string> known_key_text(const std::string& key, const Json& value, std::string& why) {
  if (!value.is_string() && !value.is_number()) {
    why = std::string("should be a text, not ") + value.type_name();
    return std::nullopt;
  }
  std::string text = as_text(value);
  if (key == "DOCS_PORT" && !is_port_number(text)) {
    why = "should be a port number from 0 to 65535, not " + text;
    return std::nullopt;
  }
  return text;
}

std::string read_bounded(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  // One byte beyond the bound is requested, so a file of exactly kMaxConfigBytes passes and a
  // longer one is noticed without reading the rest.
  std::string text(kMaxConfigBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > kMaxConfigBytes)
    throw std::runtime_error("the file is larger than " + std::to_string(kMaxConfigBytes) + " bytes");
  return text;
}

}  // namespace

void overlay_config_text(ConfigMap& config, std::string_view text) {
  const Json parsed = read_json(text);
  if (!parsed.is_object()) throw std::runtime_error("the top level is not an object");
  // Members are merged into a copy, so an exception halfway leaves the caller's map as it was.
  ConfigMap merged = config;
  for (const auto& [key, value] : parsed.items()) {
    if (!Config::defaults().contains(key)) {
      merged[key] = as_text(value);
      continue;
    }
    std::string why;
    if (auto text = known_key_text(key, value, why)) merged[key] = std::move(*text);
    else log::warning(COMPONENT, log::escaped("Warning: config.json: " + key + " " + why + "; its default is kept"));
  }
  config = std::move(merged);
}

void overlay_config_file(ConfigMap& config, const std::string& path) {
  if (!std::filesystem::exists(path)) return;
  try {
    overlay_config_text(config, read_bounded(path));
    log::info(COMPONENT, "Config loaded: " + path);
  } catch (const std::exception& e) {
    log::warning(COMPONENT, "Warning: Failed to load config.json: " + log::escaped(e.what()));
  }
}

}  // namespace morvane
