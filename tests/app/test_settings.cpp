/*
 * Runs start_up in throwaway application directories and checks what it returns, what it leaves in
 * global_settings, which folders it makes and what it writes to demo.log. AppDir comes first in
 * those tests, because the XDG variables must point below it before the user's folders are looked
 * up. Its destructor closes the log, puts the variables back and removes the directory. The last
 * test works on shared static settings instead and sets the two sizes it changed by hand.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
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

// A fresh application directory with an optional config.json, and fresh user folders
// (state, config, cache) below it.
struct AppDir {
  fs::path path;
  explicit AppDir(const std::string& config = "", bool with_config = false) {
    // The process id and the test name keep parallel runs apart. current_test_info() is null
    // outside a running test, so an AppDir can be made only inside one.
    path = fs::temp_directory_path() /
           ("morvane_app_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed may have left a directory of the same name, whose config.json would be
    // read as this test's own.
    fs::remove_all(path);
    fs::create_directories(path);
    // The flag tells a missing config.json from an empty one, which the text alone could not.
    if (with_config) std::ofstream(path / "config.json") << config;
    for (const char* name : {"XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
      const char* old = std::getenv(name);
      // The old value is copied before setenv, which may invalidate the pointer getenv gave.
      // nullopt stands for a variable that was not set, so the destructor can unset it rather than
      // leave it empty.
      saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      ::setenv(name, (path / "user" / name).c_str(), 1);
    }
  }
  ~AppDir() {
    log::close();
    for (const auto& [name, old] : saved_) {
      if (old) ::setenv(name.c_str(), old->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
    fs::remove_all(path);
  }
  fs::path state() const { return path / "user" / "XDG_STATE_HOME" / "morvane"; }
  fs::path user_config() const { return path / "user" / "XDG_CONFIG_HOME" / "morvane" / "config.json"; }
  // A log that was never written gives an empty text, so a search in it fails as a plain mismatch.
  std::string log_text() const {
    std::ifstream in(state() / "demo.log");
    return {std::istreambuf_iterator<char>(in), {}};
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

TEST(Startup, DefaultsWithoutConfigFile) {
  AppDir dir;
  const auto info = start_up(dir.path.string());
  EXPECT_EQ(info.version, "1.4");
  // The default image path is relative and is joined to the application directory; an absolute
  // path from config.json is kept as it is, as PartialConfigReplacesOnlyItsKeys checks.
  EXPECT_EQ(info.image_path, (dir.path / "src/img/morvane2_500x500.png").string());
  EXPECT_EQ(global_settings::get_icon_png_path(), (dir.path / "src/img/icon.png").string());
  EXPECT_EQ(global_settings::get_docs_port(), 8082);
  EXPECT_EQ(info.version_url, Config::defaults().at("DOMAIN") + "/check_version");
  // The program's own files are in the user's folders, never beside the program.
  EXPECT_EQ(info.files_dir, dir.state().string());
  EXPECT_TRUE(fs::is_directory(dir.path / "user" / "XDG_CACHE_HOME" / "morvane" / "display_fig"));
  EXPECT_FALSE(fs::exists(dir.path / "demo.log"));
  EXPECT_FALSE(fs::exists(dir.path / "display_fig"));
  // The test has not closed the log here, so the lines must have reached the disk by the time
  // start_up returns.
  const auto text = dir.log_text();
  EXPECT_NE(text.find("INFO:startup:Start main\n"), std::string::npos);
  EXPECT_NE(text.find("INFO:startup:Make display_fig\n"), std::string::npos);
  EXPECT_NE(text.find("Config file: " + (dir.path / "config.json").string()), std::string::npos);
  EXPECT_EQ(text.find("Config loaded"), std::string::npos);
}

// The settings the user chose (the settings window writes them to the user's config folder)
// win over the installed config.json.
TEST(Startup, TheUsersConfigFileWinsOverTheInstalledOne) {
  AppDir dir(R"({"VERSION": "2.0", "DOCS_PORT": "9000"})", true);
  fs::create_directories(dir.user_config().parent_path());
  std::ofstream(dir.user_config()) << R"({"DOCS_PORT": "9100"})";
  EXPECT_EQ(user_config_path(), dir.user_config().string());
  const auto info = start_up(dir.path.string());
  // The files are merged key by key: the user's file names only DOCS_PORT, so VERSION still comes
  // from the installed one, while the port goes from 9000 to 9100.
  EXPECT_EQ(info.version, "2.0");
  EXPECT_EQ(global_settings::get_docs_port(), 9100);
  EXPECT_NE(dir.log_text().find("User config file: " + dir.user_config().string()), std::string::npos);
}

TEST(Startup, PartialConfigReplacesOnlyItsKeys) {
  AppDir dir(R"({"VERSION": "2.0", "IMAGE_PATH": "/abs/splash.png", "EXTRA": 5})", true);
  const auto info = start_up(dir.path.string());
  EXPECT_EQ(info.version, "2.0");
  EXPECT_EQ(info.image_path, "/abs/splash.png");
  // A key the program has no default for is kept too, and the JSON number 5 arrives as text.
  EXPECT_EQ(info.config.at("EXTRA"), "5");
  EXPECT_EQ(info.config.at("DOCS_PORT"), "8082");
  EXPECT_NE(dir.log_text().find("Config loaded: " + (dir.path / "config.json").string()),
            std::string::npos);
}

TEST(Startup, BrokenConfigChangesNothing) {
  // An object that is cut off, valid JSON that is no object, and bytes that are not UTF-8. The
  // first holds a readable VERSION before the break, so a half-applied file would show as 9.9.
  for (const std::string broken : {R"({"VERSION": "9.9", )", "[1, 2]", "\xff\xfe"}) {
    // A new directory in each round keeps the warning of one broken file from satisfying the check
    // for the next.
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
  fs::create_directories(dir.state());
  const auto file = (dir.state() / "demo.log").string();
  log::open(file);
  log::debug("x", "hidden");
  log::info("loader", "shown");
  log::error("analysis", "An error occurred:");
  log::close();
  // regex_match must cover the whole text, so a debug line or any other extra line fails the test.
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
  // The parentheses keep the preprocessor from splitting the braced value at its commas.
  EXPECT_EQ(fonts.at("intro_font_bold"), (FontSpec{"DejaVu Sans Mono", 20, {"bold"}}));
  EXPECT_EQ(fonts.at("result_text_font"), (FontSpec{"Courier", 12, {"normal"}}));
  EXPECT_EQ(fonts.at("text_font_italic_bold").styles, (std::vector<std::string>{"bold", "italic"}));

  // A narrow screen changes the figure sizes but not the font table computed before.
  GUISettings::apply_screen_width(1400);
  EXPECT_EQ(GUISettings::LARGE_TEXT, 12);
  EXPECT_EQ(GUISettings::SMALL_TEXT, 8);
  EXPECT_EQ(AppSettings::setting().at("title_font").size, 16);
  // The sizes are static and outlive the test, so the narrow-screen values would reach later tests
  // of the same process.
  GUISettings::LARGE_TEXT = 16;
  GUISettings::SMALL_TEXT = 12;
}
