// A save that fails reports "Error Saving Project" and leaves the previous project as it was,
// with no partial file beside it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "project/project_file.h"
#include "sample_state.h"
#include "test_folder.h"

namespace morvane::testing {
namespace {

namespace fs = std::filesystem;

// Provokes saves that fail beside or over an existing project, then checks both the error raised
// and the folder left behind. Each test starts from a freshly saved sample state whose bytes are
// remembered. A failing save goes through a helper that requires a ProjectError with the right
// title and text, after which the old file must be byte for byte the same, alone in its folder and
// loadable. The closing cases cover a save that succeeds and the opening of a path that does not
// exist.
class SaveFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    save_project_file(previous, target);
    previous_bytes = file_bytes(target);
  }

  static std::vector<uint8_t> file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // The previous project is still there, whole, and nothing else is.
  void expect_previous_intact() const {
    EXPECT_EQ(file_bytes(target), previous_bytes);
    // Counts the folder's entries, so a leftover temporary file would make it 2. A test that adds
    // entries of its own has to remove them before calling this.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
    EXPECT_EQ(load_project_file(target).variables.size(), previous.variables.size());
  }

  static void expect_save_error(const ProjectState& state, const fs::path& path, const std::string& expected) {
    try {
      save_project_file(state, path);
      // FAIL() records the failure and returns from this helper only; the calling test goes on.
      FAIL() << "saved";
    } catch (const ProjectError& e) {
      EXPECT_EQ(e.title, "Error Saving Project");
      EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
    }
  }

  TestFolder folder;
  fs::path target = folder / "work.tavrel";
  ProjectState previous = sample_state().state;
  std::vector<uint8_t> previous_bytes;
};

TEST_F(SaveFailure, AnObjectThatCannotBeStoredLeavesThePreviousFile) {
  ProjectState broken = previous;
  // Only the copy's list grows; previous keeps its own list, which expect_previous_intact() still
  // relies on.
  broken.qstats.push_back(nullptr);
  expect_save_error(broken, target, "The project cannot be saved: a list holds no analysis");
  expect_previous_intact();

  // Copies the variable itself, because a copied ProjectState would share it through the pointer
  // and the bad figure would end up in previous too.
  auto figure_is_text = std::make_shared<Statvar>(*previous.variables[0]);
  figure_is_text->figure = "not a figure";
  ProjectState one_variable;
  one_variable.variables = {figure_is_text};
  expect_save_error(one_variable, target, "the figure of variable count is not an object");
  expect_previous_intact();

  auto ragged = std::make_shared<StatAnalysis>(*previous.qstats[0]);
  // Taking one cell from a row of 6 gives the 5 cells under 6 columns named in the message.
  ragged->anova_analysis->rows[0].pop_back();
  ProjectState ragged_table = previous;
  ragged_table.cstats = {ragged};
  expect_save_error(ragged_table, target, "a table row has 5 cells under 6 columns");
  expect_previous_intact();
}

TEST_F(SaveFailure, AFolderInTheWayOfTheRenameLeavesItIntact) {
  const fs::path in_the_way = folder / "taken.tavrel";
  fs::create_directory(in_the_way);
  // Gives the folder some content, so that its replacement or clearing would show in the check
  // below.
  fs::create_directory(in_the_way / "inside");
  expect_save_error(previous, in_the_way, "Cannot write " + in_the_way.string());
  EXPECT_TRUE(fs::is_directory(in_the_way / "inside"));
  // Has to come before the last check, which allows a single entry in the folder.
  fs::remove_all(in_the_way);
  expect_previous_intact();
}

TEST_F(SaveFailure, AMissingFolderIsNamed) {
  expect_save_error(previous, folder / "no such folder" / "work.tavrel", "No such file or directory");
  expect_previous_intact();
}

TEST_F(SaveFailure, ASuccessfulSaveReplacesThePreviousFile) {
  ProjectState other;
  other.gen_cstat = true;
  save_project_file(other, target);
  EXPECT_NE(file_bytes(target), previous_bytes);
  EXPECT_TRUE(load_project_file(target).gen_cstat);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(OpenFailure, AMissingFileIsNamed) {
  try {
    load_project_file("/nonexistent/morvane/work.tavrel");
    FAIL() << "opened";
  } catch (const ProjectError& e) {
    EXPECT_EQ(e.title, "Error Loading Project");
    EXPECT_NE(std::string(e.what()).find("/nonexistent/morvane/work.tavrel"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace morvane::testing
