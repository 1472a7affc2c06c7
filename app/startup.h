#pragma once
// The part of start-up that needs no window: log, "display_fig", configuration, derived
// paths and the settings registry. The desktop program continues with its windows.

#include <string>

#include "app/config.h"

namespace morvane {

struct StartupInfo {
  std::string app_dir;
  std::string files_dir;  // where "demo.log" is: see get_files_dir
  ConfigMap config;
  std::string version;
  std::string image_path;
  std::string icon_path;
  std::string icon_png_path;
  std::string version_url;  // DOMAIN followed by the version query path
};

// Reads the installed "config.json" of the application directory, then the user's own
// (user_config_path), whose keys win.
StartupInfo start_up(const std::string& app_dir);

// The settings the user chose: "config.json" in the user's config folder.
std::string user_config_path();

// The application directory joined with a configured path; an absolute path is kept.
std::string resolve_resource_path(const std::string& app_dir, const std::string& configured);

}  // namespace morvane
