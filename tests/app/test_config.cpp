// The config.json overlay: bounded in size and nesting, and a wrong value of one key keeps that
// key's default with a warning while the other members still apply.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/config.h"
#include "app/user_settings.h"
#include "../desktop/log_capture.h"

namespace morvane::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(MORVANE_FIXTURES) / ".." / "fuzz" / "corpus" / "config";

// A file that lives as long as the object. The process id and test name keep tests apart, but two
// of these in one test share a path: the later one overwrites the earlier, so the earlier must be
// done with by then.
struct ConfigFile {
  fs::path path = fs::temp_directory_path() /
                  ("morvane_config_" + std::to_string(getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before anything reads it.
  explicit ConfigFile(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  // Removing a file that is already gone is not an error, which matters when two objects share the
  // path.
  ~ConfigFile() { fs::remove(path); }
};

TEST(ConfigOverlay, AWrongValueKeepsItsDefaultAndTheRestApplies) {
  LogCapture log;
  ConfigMap config = Config::defaults();
  // The seven members cover the outcomes: an object or null for a text and a port above 65535 keep
  // the defaults, the number 7 is taken as its text, a key without a default is kept as JSON text,
  // and the valid members around them still apply.
  overlay_config_text(config, R"({"VERSION": "2.0", "DOMAIN": {"nested": [1, 2]}, "DOCS_PORT": "80800",
                                  "ICON_PATH": null, "IMAGE_PATH": 7, "EXTRA": [true], "MIN_NR_CATEG": 4})");
  EXPECT_EQ(config.at("VERSION"), "2.0");
  EXPECT_EQ(config.at("DOMAIN"), Config::defaults().at("DOMAIN"));
  EXPECT_EQ(config.at("DOCS_PORT"), "8082");
  EXPECT_EQ(config.at("ICON_PATH"), Config::defaults().at("ICON_PATH"));
  EXPECT_EQ(config.at("IMAGE_PATH"), "7");
  EXPECT_EQ(config.at("EXTRA"), "[true]");
  EXPECT_EQ(config.at("MIN_NR_CATEG"), "4");
  EXPECT_TRUE(log.contains("WARNING:config:Warning: config.json: DOMAIN should be a text, not object; its default is kept"));
  EXPECT_TRUE(log.contains("config.json: DOCS_PORT should be a port number from 0 to 65535, not 80800"));
  EXPECT_TRUE(log.contains("config.json: ICON_PATH should be a text, not null"));
  // Port 0 is the low end of the range, and a JSON number is accepted as well as a text.
  overlay_config_text(config, R"({"DOCS_PORT": 0})");
  EXPECT_EQ(config.at("DOCS_PORT"), "0");
}

TEST(ConfigOverlay, HostileFilesChangeNothingAndSayWhy) {
  // Created before the first overlay, since only messages written during its life are collected.
  LogCapture log;
  const ConfigMap defaults = Config::defaults();
  ConfigMap config = defaults;
  overlay_config_file(config, (kCorpus / "config-deep-nesting-100k.json").string());
  EXPECT_EQ(config, defaults);
  EXPECT_TRUE(log.contains("WARNING:config:Warning: Failed to load config.json: the JSON text nests arrays and "
                           "objects deeper than 512 levels"));

  // The padding alone fills the allowed size, so the members around it push the file over. It is
  // valid JSON with a new VERSION, so a reader that ignored the size would change the config.
  ConfigFile large(R"({"VERSION": "3.0", "PAD": ")" + std::string(kMaxConfigBytes, 'x') + "\"}");
  overlay_config_file(config, large.path.string());
  EXPECT_EQ(config, defaults);
  EXPECT_TRUE(log.contains("Failed to load config.json: the file is larger than 1048576 bytes"));

  // In the file this is the JSON escape for a line break, so the parsed value holds a real one.
  // Written as it is, it would start a second line in the log that looks like a warning of its
  // own; it must appear as a backslash and an n.
  ConfigFile line_break("{\"DOCS_PORT\": \"1\\nWARNING:config:forged\"}");
  overlay_config_file(config, line_break.path.string());
  EXPECT_FALSE(log.contains("\n"));
  EXPECT_TRUE(log.contains("not 1\\nWARNING:config:forged"));
}

// Settings are written back into config.json: a deeply nested one is refused (and kept as it
// is) instead of being rewritten recursively; an ordinary one keeps its members and their order.
TEST(ConfigOverlay, SettingsAreStoredOnlyIntoAConfigReadWithBoundedNesting) {
  std::ifstream in(kCorpus / "config-deep-nesting-100k.json", std::ios::binary);
  // The empty braces are the end iterator, so the whole file is read as bytes, to be compared
  // after the refused write.
  const std::string deep{std::istreambuf_iterator<char>(in), {}};
  ConfigFile hostile(deep);
  UserSettings settings;
  try {
    store_user_settings(hostile.path.string(), settings);
    FAIL() << "rewrote a config nested 100,000 deep";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("so the settings were not written: the JSON text nests"), std::string::npos)
        << e.what();
  }
  std::ifstream after(hostile.path, std::ios::binary);
  // The refusal comes before the file is opened for writing, or its text would be lost.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), deep);

  // The members are deliberately out of alphabetical order, at the top and inside EXTRA, so a
  // rewrite that sorts its keys is noticed.
  ConfigFile ordinary(R"({"VERSION": "2.0", "DOMAIN": "http://127.0.0.1:1", "EXTRA": {"b": 1, "a": 2}})");
  store_user_settings(ordinary.path.string(), settings);
  std::ifstream stored(ordinary.path, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(stored), {}};
  EXPECT_LT(text.find("\"VERSION\""), text.find("\"DOMAIN\""));
  EXPECT_LT(text.find("\"b\""), text.find("\"a\""));
  // Shows that the settings really were added, and that the order above is not that of an
  // untouched file.
  EXPECT_NE(text.find("\"CHECK_FOR_UPDATES\""), std::string::npos);
}

}  // namespace
}  // namespace morvane::testing
