/*
 * Checks the argument parser in two ways: a table of argument lists goes straight to the function,
 * then the built program runs through a shell and is judged by its standard output and exit
 * status.
 */
#include "desktop/command_line.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

using morvane::parse_desktop_arguments;

TEST(DesktopCommandLine, TakesOneFileAndRefusesWhatItDoesNotKnow) {
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> files;
    // Empty means the parser must report no error at all; otherwise it is a fragment the message
    // has to contain.
    std::string error_part;
  };
  // "--" ends the options, so "--odd name.csv" after it is a file, while "--bogus" alone is an
  // error.
  const std::vector<Case> cases{
      {{}, {}, ""},
      {{"survey.sav"}, {"survey.sav"}, ""},
      {{"--", "--odd name.csv"}, {"--odd name.csv"}, ""},
      {{"--bogus"}, {}, "bogus"},
      {{"a.csv", "b.csv"}, {}, "only one FILE"},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_desktop_arguments(c.arguments);
    EXPECT_EQ(parsed.files, c.files);
    if (c.error_part.empty()) {
      EXPECT_EQ(parsed.error, "");
    } else {
      EXPECT_NE(parsed.error.find(c.error_part), std::string::npos) << parsed.error;
    }
  }
}

TEST(DesktopCommandLine, HelpAndVersionAnswerWithoutADisplay) {
  for (const std::string option : {"--version", "--help"}) {
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                                std::string(MORVANE_DESKTOP) + " " + option + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> buffer;
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
    // pclose() returns a wait status, so the exit code has to be extracted.
    EXPECT_EQ(WEXITSTATUS(pclose(pipe)), 0) << option;
    EXPECT_NE(out.find(option == "--version" ? "morvane 1." : "[FILE]"), std::string::npos) << out;
  }
}
