// The command-line conventions of morvane-cli, through the program itself: help and version on
// standard output with status 0, usage errors as one line with status 2, output that cannot be
// written as a failure.

#include <gtest/gtest.h>

#include <string>

#include "cli_outcome.h"

namespace {

const std::string kTable = std::string(MORVANE_FIXTURES) + "/statanalysis/chosen_tests.csv";

using Outcome = morvane::testing::CliOutcome;

// With a target named, the out field of the result stays empty and only status and err can be
// checked.
Outcome run_cli(const std::string& args, const std::string& out_target = "") {
  return morvane::testing::run_morvane_cli(args, out_target);
}

// A text without a line break is returned whole, since substr takes npos as "to the end".
std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

TEST(CommandLine, HelpVersionAndUsageErrorsFollowTheConventions) {
  struct Case {
    std::string args;
    int status;
    bool on_stdout;
    std::string first_line_part;
  };
  // The pairs show the parsing rules: "--figures=" counts as a missing value just like "--figures"
  // at the end, "--name=value" equals "--name value", "--" ends the options, and --test may stand
  // once while --item may be repeated.
  const std::vector<Case> cases{
      {"--help", 0, true, "usage: morvane-cli COMMAND"},
      {"-h", 0, true, "usage: morvane-cli COMMAND"},
      {"--version", 0, true, "morvane-cli 1."},
      {"", 2, false, "a command is missing"},
      {"bogus", 2, false, "unknown command 'bogus'"},
      {"load --help", 0, true, "usage: morvane-cli load FILE"},
      {"render --help", 0, true, "usage: morvane-cli render FIGURE.json OUT"},
      {"describe " + kTable + " --bogus", 2, false, "unknown option '--bogus'"},
      {"describe " + kTable + " --figures", 2, false, "option '--figures' needs a value (DIR)"},
      {"describe " + kTable + " --figures=", 2, false, "option '--figures' needs a value (DIR)"},
      {"describe --figures x", 2, false, "'describe' takes FILE (0 given)"},
      {"load " + kTable + " " + kTable, 2, false, "'load' takes FILE (2 given)"},
      {"load " + kTable + " --width 5", 2, false, "unknown option '--width'"},
      {"run " + kTable + " --test T-Test --test T-Test --item score --item sex", 2, false, "more than once"},
      {"quick " + kTable + " --width=abc", 2, false, "--width needs a number"},
      {"render a.json b.png --scale=0", 2, false, "--scale must be a number"},
      {"load -- " + kTable, 0, true, "{\"rows\""},
      {"run " + kTable + " --test=T-Test --item=score --item sex", 0, true, "{\"analysis\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome run = run_cli(c.args);
    EXPECT_EQ(run.status, c.status);
    const std::string& stream = c.on_stdout ? run.out : run.err;
    EXPECT_NE(first_line(stream).find(c.first_line_part), std::string::npos) << stream;
    // The text goes to one stream only, so help can be piped and an error never mixes with
    // results.
    EXPECT_TRUE((c.on_stdout ? run.err : run.out).empty()) << "the other stream holds: " << run.out << run.err;
    // The first line break must also be the last character, which means exactly one line.
    if (c.status == 2) EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  }
}

TEST(CommandLine, EveryCommandHasHelpAndRunListsItsTests) {
  for (const char* command : {"load", "describe", "quick", "run", "project", "render", "gallery"}) {
    const Outcome run = run_cli(std::string(command) + " --help");
    EXPECT_EQ(run.status, 0) << command;
    EXPECT_NE(run.out.find("usage: morvane-cli " + std::string(command)), std::string::npos) << command;
    EXPECT_NE(run.out.find("--help"), std::string::npos) << command;
  }
  const std::string run_help = run_cli("run --help").out;
  // The names are searched with their indent and both line breaks, so a name that is merely part
  // of a longer one does not count.
  for (const char* test : {"Chi-Squared Test", "Kaplan-Meier Analysis", "Multiple Multinomial Regression"})
    EXPECT_NE(run_help.find("\n  " + std::string(test) + "\n"), std::string::npos) << test;
}

TEST(CommandLine, OutputThatCannotBeWrittenIsAFailure) {
  // On Linux, writing to /dev/full fails as if the disk had no room. With buffered output the
  // failure may appear only at the flush, so the program has to check its stream after the last
  // write.
  const Outcome full = run_cli("load " + kTable, "/dev/full");
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("the output could not be written"), std::string::npos) << full.err;
}
