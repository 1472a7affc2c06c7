/*
 * Brings the program up to the point where windows can be made. The order matters: the log opens
 * before the configuration is read so that its warnings reach the file, both configuration files
 * are overlaid before any value is taken out, and the derived values then go to the returned
 * StartupInfo and the settings registry.
 */
#include "app/startup.h"

#include <charconv>
#include <filesystem>

#include "app/global_settings.h"
#include "app/gui_settings.h"
#include "app/log.h"
#include "app/platform.h"
#include "app/user_settings.h"

namespace morvane {

namespace fs = std::filesystem;

std::string user_config_path() { return (fs::path(get_user_config_dir()) / "config.json").string(); }

std::string resolve_resource_path(const std::string& app_dir, const std::string& configured) {
  const fs::path p(configured);
  return p.is_absolute() ? configured : (fs::path(app_dir) / p).string();
}

namespace {

// The overlay has already held DOCS_PORT to 0 to 65535, so just the parse is checked here. Text
// that fails it leaves the registry's port unchanged.
void store_docs_port(const std::string& text) {
  int port = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (ec == std::errc() && end == text.data() + text.size()) {
    global_settings::set_docs_port(port);
  } else {
    log::warning("startup", "DOCS_PORT is not a port number: " + text);
  }
}

}  // namespace

StartupInfo start_up(const std::string& app_dir) {
  StartupInfo info;
  info.config = Config::defaults();
  info.app_dir = app_dir;
  AppSettings::setting();  // the font table takes the base sizes as they are now

  info.files_dir = get_files_dir();
  log::open((fs::path(info.files_dir) / "demo.log").string());
  log::info("startup", "Start main");

  std::error_code ec;
  // An error is ignored: start-up goes on without the folder.
  fs::create_directories(fs::path(get_user_cache_dir()) / "display_fig", ec);
  log::info("startup", "Make display_fig");

  // The installed configuration, then what the user chose in the settings window.
  const auto config_path = (fs::path(app_dir) / "config.json").string();
  log::info("startup", "Config file: " + config_path);
  overlay_config_file(info.config, config_path);
  const auto user_config = user_config_path();
  // The overlay skips a missing file by itself; this test keeps the log from naming a user file
  // that is not there. The error_code form does not throw.
  if (fs::exists(user_config, ec)) {
    log::info("startup", "User config file: " + user_config);
    overlay_config_file(info.config, user_config);
  }

  // The map began as a copy of the defaults and overlays do not remove keys, so at() finds each
  // key used below.
  info.version = info.config.at("VERSION");
  info.image_path = resolve_resource_path(app_dir, info.config.at("IMAGE_PATH"));
  info.icon_path = resolve_resource_path(app_dir, info.config.at("ICON_PATH"));
  info.icon_png_path = resolve_resource_path(app_dir, info.config.at("ICON_PNG_PATH"));
  // The two texts are simply joined, so the slash between them must come from one of the values,
  // as it does from the default path.
  info.version_url = info.config.at("DOMAIN") + info.config.at("SERVER_CHECK_VERSION_p");

  global_settings::set_icon_path(info.icon_path);
  global_settings::set_icon_png_path(info.icon_png_path);
  global_settings::set_image_path(info.image_path);
  store_docs_port(info.config.at("DOCS_PORT"));
  // Runs after both overlays so the user's values count. It rebuilds the font table made above if
  // a chosen size differs from the one held.
  apply_user_settings(user_settings_from(info.config));
  return info;
}

}  // namespace morvane
