#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/global_settings.h"
#include "app/gui_settings.h"
#include "app/log.h"
#include "app/platform.h"
#include "app/startup.h"

using namespace morvane;
namespace fs = std::filesystem;

namespace {

// A fresh application directory with an optional config.json.
struct AppDir {
  fs::path path;
  explicit AppDir(const std::string& config = "", bool with_config = false) {
    path = fs::temp_directory_path() /
           ("morvane_app_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path);
    fs::create_directories(path);
    if (with_config) std::ofstream(path / "config.json") << config;
  }
  ~AppDir() {
    log::close();
    fs::remove_all(path);
  }
  std::string log_text() const {
    std::ifstream in(path / "demo.log");
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

}  // namespace

TEST(Startup, DefaultsWithoutConfigFile) {
  AppDir dir;
  const auto info = start_up(dir.path.string());
  EXPECT_EQ(info.version, "1.4");
  EXPECT_EQ(info.image_path, (dir.path / "src/img/morvane2_500x500.png").string());
  EXPECT_EQ(global_settings::get_icon_png_path(), (dir.path / "src/img/icon.png").string());
  EXPECT_EQ(global_settings::get_docs_port(), 8082);
  EXPECT_EQ(info.version_url, Config::defaults().at("DOMAIN") + "/check_version");
  EXPECT_TRUE(fs::is_directory(dir.path / "display_fig"));
  const auto text = dir.log_text();
  EXPECT_NE(text.find("INFO:startup:Start main\n"), std::string::npos);
  EXPECT_NE(text.find("INFO:startup:Make display_fig\n"), std::string::npos);
  EXPECT_NE(text.find("Config file: " + (dir.path / "config.json").string()), std::string::npos);
  EXPECT_EQ(text.find("Config loaded"), std::string::npos);
}

// An application directory the program may not write to (here: below a regular file, which
// even root cannot create anything in) sends the log and display_fig to the user's data folder.
TEST(Startup, UnwritableApplicationDirectoryUsesTheUserDataFolder) {
  AppDir dir;
  std::ofstream(dir.path / "plain_file") << "x";
  const fs::path app_dir = dir.path / "plain_file" / "bin";
  const std::string old_xdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  setenv("XDG_DATA_HOME", (dir.path / "data").c_str(), 1);
  const auto info = start_up(app_dir.string());
  log::info("startup", "after");
  if (old_xdg.empty()) unsetenv("XDG_DATA_HOME");
  else setenv("XDG_DATA_HOME", old_xdg.c_str(), 1);

  EXPECT_EQ(info.files_dir, (dir.path / "data" / "morvane").string());
  EXPECT_TRUE(fs::is_directory(dir.path / "data" / "morvane" / "display_fig"));
  std::ifstream in(dir.path / "data" / "morvane" / "demo.log");
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  EXPECT_NE(text.find("INFO:startup:Start main\n"), std::string::npos);
  // A writable application directory keeps them.
  EXPECT_EQ(get_files_dir(dir.path.string()), dir.path.string());
}

TEST(Startup, PartialConfigReplacesOnlyItsKeys) {
  AppDir dir(R"({"VERSION": "2.0", "IMAGE_PATH": "/abs/splash.png", "EXTRA": 5})", true);
  const auto info = start_up(dir.path.string());
  EXPECT_EQ(info.version, "2.0");
  EXPECT_EQ(info.image_path, "/abs/splash.png");
  EXPECT_EQ(info.config.at("EXTRA"), "5");
  EXPECT_EQ(info.config.at("DOCS_PORT"), "8082");
  EXPECT_NE(dir.log_text().find("Config loaded: " + (dir.path / "config.json").string()),
            std::string::npos);
}

TEST(Startup, BrokenConfigChangesNothing) {
  for (const std::string broken : {R"({"VERSION": "9.9", )", "[1, 2]", "\xff\xfe"}) {
    AppDir dir(broken, true);
    const auto info = start_up(dir.path.string());
    EXPECT_EQ(info.version, "1.4") << broken;
    EXPECT_NE(dir.log_text().find("WARNING:config:Warning: Failed to load config.json: "),
              std::string::npos)
        << broken;
  }
}

TEST(Log, WritesInfoAndAboveOnly) {
  AppDir dir;
  const auto file = (dir.path / "demo.log").string();
  log::open(file);
  log::debug("x", "hidden");
  log::info("loader", "shown");
  log::error("analysis", "An error occurred:");
  log::close();
  const std::regex expected(R"((\S+Z INFO:loader:shown\n)(\S+Z ERROR:analysis:An error occurred:\n))");
  EXPECT_TRUE(std::regex_match(dir.log_text(), expected)) << dir.log_text();
}

TEST(Settings, RegistryAndFontTable) {
  EXPECT_EQ(global_settings::get_min_nr_categ(), 5);
  EXPECT_EQ(global_settings::get_max_nr_categ(), 20);
  EXPECT_EQ(global_settings::get_docs_dir(), "docs");
  EXPECT_FALSE(global_settings::is_editor_window_open());
  global_settings::open_editor_window();
  EXPECT_TRUE(global_settings::is_editor_window_open());
  global_settings::close_editor_window();
  EXPECT_FALSE(global_settings::is_editor_window_open());

  const auto& fonts = AppSettings::setting();
  EXPECT_EQ(fonts.at("intro_font_bold"), (FontSpec{"DejaVu Sans Mono", 20, {"bold"}}));
  EXPECT_EQ(fonts.at("result_text_font"), (FontSpec{"Courier", 12, {"normal"}}));
  EXPECT_EQ(fonts.at("text_font_italic_bold").styles, (std::vector<std::string>{"bold", "italic"}));

  // A narrow screen changes the figure sizes but not the font table computed before.
  GUISettings::apply_screen_width(1400);
  EXPECT_EQ(GUISettings::LARGE_TEXT, 12);
  EXPECT_EQ(GUISettings::SMALL_TEXT, 8);
  EXPECT_EQ(AppSettings::setting().at("title_font").size, 16);
  GUISettings::LARGE_TEXT = 16;
  GUISettings::SMALL_TEXT = 12;
}
