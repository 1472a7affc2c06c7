// Quick statistics kept as their numbers come back from a project as they were saved: the
// same results, texts built again byte for byte, an edited analysis whole, and a damaged
// field named.

#include <gtest/gtest.h>

#include "analysis/quick_battery.h"
#include "analysis/workers.h"
#include "data/fileloader.h"
#include "project/project_codec.h"
#include "project/project_file.h"

namespace morvane {
namespace {

const std::string kSample = std::string(MORVANE_FIXTURES) + "/../../examples/sample.csv";

struct Saved {
  ProjectState state;
  QuickRun run;
};

// Loads the sample table, runs the battery over its pairs and puts a copy of the results into the
// state. The edit comes after the copy because keep() has to act on the results that will be
// saved. It takes index 2, so the sample must give at least three results, and the tests below
// rely on that index.
Saved quick_state() {
  Saved saved;
  saved.state.variables = describe_variables(FileLoader().load(kSample), 300).variables;
  saved.run = quick_battery(saved.state.variables, QuickPairs(saved.state.variables), 800);
  saved.state.quick = std::make_shared<QuickResults>(saved.run.results.copy());
  // The plot editor changed this one's figure: it is stored whole.
  auto edited = saved.state.quick->keep(2);
  (*edited->figure)["layout"]["title"]["text"] = "Edited";
  saved.state.gen_qstat = true;
  return saved;
}

// The last analysis is asked for rather than index 2, which is stored whole and so would not show
// that the lines reach a text built after opening.
TEST(QuickResultsInProjects, KeepTheLinesOfHowTheTableWasPrepared) {
  Saved saved = quick_state();
  saved.state.quick->set_lines({"Analysis of 30 of 40 rows: Age >= 18"});
  const ProjectState loaded = project_from_bytes(project_bytes(saved.state));
  ASSERT_TRUE(loaded.quick);
  EXPECT_EQ(loaded.quick->lines(), saved.state.quick->lines());
  // Built again after opening, an analysis says so under its texts.
  EXPECT_NE(loaded.quick->analysis(loaded.quick->size() - 1)->result_text.find("Analysis of 30 of 40 rows"),
            std::string::npos);
}

TEST(QuickResultsInProjects, ComeBackAsSavedWithTheirTextsAndTheEditedFigure) {
  const Saved saved = quick_state();
  const ProjectState loaded = project_from_bytes(project_bytes(saved.state));
  ASSERT_TRUE(loaded.quick);
  // The quick results stay in their own store and are not unfolded into the list of analyses.
  EXPECT_TRUE(loaded.qstats.empty());
  const QuickResults& before = *saved.state.quick;
  const QuickResults& after = *loaded.quick;
  // The loop indexes both sides by k, so a different count has to end the test here.
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.q_tests(), before.q_tests());
  for (size_t k = 0; k < after.size(); ++k) {
    EXPECT_EQ(after.first(after[k]).name, before.first(before[k]).name);
    EXPECT_EQ(after.second(after[k]).name, before.second(before[k]).name);
    EXPECT_EQ(after[k].test, before[k].test);
    EXPECT_EQ(after[k].sig_p, before[k].sig_p);
    // Compared exactly, with no tolerance: a value rounded on its way into the file would fail,
    // and the rebuilt texts could change with it.
    EXPECT_EQ(after[k].p_value, before[k].p_value);
    EXPECT_EQ(after[k].q_value, before[k].q_value);
    const auto a = after.analysis(k), b = before.analysis(k);
    EXPECT_EQ(a->result_text, b->result_text);
    EXPECT_EQ(a->report_text, b->report_text);
    EXPECT_EQ(a->q_value, b->q_value);
    // Index 2 goes through this as well, with the edited title in both dumps.
    EXPECT_EQ(a->figure->dump(), b->figure->dump());
  }
  // The rebuilt analyses pair the loaded variables themselves.
  EXPECT_NE(std::find(loaded.variables.begin(), loaded.variables.end(), after.analysis(0)->v1), loaded.variables.end());
  EXPECT_EQ((*after.analysis(2)->figure)["layout"]["title"]["text"], "Edited");
  // The loop above asked for every analysis, yet only the edited one counts as kept; asking for
  // one does not make it stored whole.
  ASSERT_EQ(after.kept().size(), 1u);
  EXPECT_EQ(after.kept()[0].first, 2u);
}

// Damages one column at a time, each in a fresh encoding, and hands the record straight to
// decode_project without packing it. Only DamagedProject is caught, so an exception of another
// type fails the test.
TEST(QuickResultsInProjects, ADamagedFieldIsNamed) {
  const Saved saved = quick_state();
  StoredJson record = encode_project(saved.state);
  auto& quick = record["state"]["quick"];
  auto test = quick["test"].get_binary();
  test[1] = 9;
  quick["test"] = StoredJson::binary_t(test);
  try {
    decode_project(record);
    FAIL() << "a test byte out of range must be refused";
  } catch (const DamagedProject& e) {
    EXPECT_NE(std::string(e.what()).find("state.quick.test"), std::string::npos) << e.what();
  }
  StoredJson short_record = encode_project(saved.state);
  // Three bytes replace the whole column, so its length no longer fits the number of results.
  short_record["state"]["quick"]["p"] = StoredJson::binary_t(std::vector<uint8_t>(3));
  EXPECT_THROW(decode_project(short_record), DamagedProject);
  StoredJson far_record = encode_project(saved.state);
  auto first = far_record["state"]["quick"]["first"].get_binary();
  // Two bytes of 0xff give a position far past the last variable, whichever byte order they are
  // read in.
  first[0] = 0xff;
  first[1] = 0xff;
  far_record["state"]["quick"]["first"] = StoredJson::binary_t(first);
  EXPECT_THROW(decode_project(far_record), DamagedProject);
}

}  // namespace
}  // namespace morvane
