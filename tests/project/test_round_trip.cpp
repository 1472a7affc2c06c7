// A project read back holds the same fields, the same absent fields and the same sharing of
// objects as the state that was saved.

#include <gtest/gtest.h>

#include "project/gzip_stream.h"
#include "project/project_codec.h"
#include "project/project_file.h"
#include "same_content.h"
#include "sample_state.h"

namespace morvane::testing {
namespace {

// Saves the sample state and reads it back before each test. Members are initialised in the order
// they are declared, so saved has to stay above loaded. Each test gets a fixture of its own, which
// is why one of them may change a loaded variable without disturbing the others.
class RoundTrip : public ::testing::Test {
 protected:
  SampleState saved = sample_state();
  ProjectState loaded = project_from_bytes(project_bytes(saved.state));
};

TEST_F(RoundTrip, KeepsEveryFieldOfEveryVariable) {
  // A different count ends the test here, since the loop uses one index for both lists.
  ASSERT_EQ(loaded.variables.size(), saved.state.variables.size());
  for (size_t i = 0; i < loaded.variables.size(); ++i)
    expect_same_variable(*saved.state.variables[i], *loaded.variables[i]);
  // A variable without figure or font table stays without them.
  EXPECT_FALSE(loaded.variables[1]->figure);
  EXPECT_FALSE(loaded.variables[1]->setting);
  EXPECT_FALSE(loaded.variables[1]->fig_height);
}

TEST_F(RoundTrip, KeepsCellKindsMissingCellsAndRowLabels) {
  const Column& count = loaded.variables[0]->data;
  // label() takes a position and gives that row's label: position 2 carries 5, so labels that were
  // renumbered from 0 on loading would fail.
  EXPECT_EQ(count.label(2), 5);
  EXPECT_TRUE(count.is_missing(1));
  const Column& answer = loaded.variables[1]->data;
  EXPECT_FALSE(answer.is_missing(1));  // an empty text is not a missing cell
  EXPECT_TRUE(answer.is_missing(2));
  EXPECT_EQ(answer.text(3), "née");
  const Column& visit = loaded.variables[4]->data;
  // One day before the Unix epoch, where a count from 1970 turns negative.
  EXPECT_EQ(to_text(visit.at(1)), "1969-12-31");
  EXPECT_EQ(visit.label(1), 3);
  // Midnight must still read as a date with a time and not shrink to a plain date.
  EXPECT_EQ(to_text(loaded.variables[5]->data.at(0)), "1969-12-31 00:00:00");
  // signbit tells -0.0 from 0.0, which a comparison with == treats as equal.
  EXPECT_TRUE(std::signbit(loaded.variables[2]->data.number(2)));
}

TEST_F(RoundTrip, KeepsEveryFieldOfEveryAnalysis) {
  ASSERT_EQ(loaded.qstats.size(), 2u);
  ASSERT_EQ(loaded.cstats.size(), 2u);
  expect_same_analysis(*saved.state.qstats[0], *loaded.qstats[0]);
  expect_same_analysis(*saved.state.qstats[1], *loaded.qstats[1]);
  // The second custom analysis needs no comparison here: it is the same object as qstats[1], as
  // the sharing test checks.
  expect_same_analysis(*saved.state.cstats[0], *loaded.cstats[0]);
  const StatAnalysis& bare = *loaded.cstats[0];
  // For sig_p this asks whether a value is present, not whether it is true. A failure says that
  // some field appeared, not which one.
  EXPECT_FALSE(bare.test || bare.image_path || bare.report_text || bare.sig_p || bare.figure || bare.v2 ||
               bare.contingency_table || bare.group_statistics || bare.pairwise_table || bare.kmf_dict);
  EXPECT_EQ(bare.v1, nullptr);
  // Present and false differs from absent.
  ASSERT_TRUE(loaded.qstats[0]->sig_p.has_value());
  EXPECT_FALSE(*loaded.qstats[0]->sig_p);
  // Entries of statvars differ in kind: here the first is a variable, the second a list of
  // variables and the third a number. std::get throws if another kind came back.
  EXPECT_EQ(std::get<double>(loaded.qstats[0]->statvars[2]), 3.0);
  EXPECT_EQ(loaded.qstats[0]->kmf_dict->begin().key(), "z");  // curves keep their order
}

TEST_F(RoundTrip, KeepsFlagsAndListOrder) {
  EXPECT_TRUE(loaded.gen_desc);
  EXPECT_FALSE(loaded.gen_qstat);
  EXPECT_TRUE(loaded.gen_cstat);
  ASSERT_EQ(loaded.desc_vars.size(), 2u);
  // In the table count comes before answer, so a list rebuilt in table order would fail here.
  EXPECT_EQ(loaded.desc_vars[0]->name, "answer");
  EXPECT_EQ(loaded.desc_vars[1]->name, "count");
}

TEST(RandomSeed, IsKeptAndAFileWithoutOneGetsTheDefault) {
  SampleState saved = sample_state();
  saved.state.random_seed = 0xFEDCBA9876543210ull;  // above the signed range too
  EXPECT_EQ(project_from_bytes(project_bytes(saved.state)).random_seed, 0xFEDCBA9876543210ull);

  StoredJson record = encode_project(saved.state);
  // Encoding the state writes a seed, so the file without one is made by erasing the key.
  record["state"].erase("random_seed");
  const auto bytes = gzip_compress(StoredJson::to_cbor(record), 1);
  EXPECT_EQ(project_from_bytes(bytes).random_seed, global_settings::kDefaultRandomSeed);
}

// Three cases have to stay apart: no options at all, options with choices made, and options
// present with each choice left open.
TEST(LoadOptions, TheImportChoicesAreKeptAndOlderFilesHaveNone) {
  SampleState saved = sample_state();
  EXPECT_FALSE(project_from_bytes(project_bytes(saved.state)).load_options.has_value());
  LoadOptions chosen;
  chosen.delimiter = '\t';
  chosen.decimal = ',';
  chosen.thousands = Thousands::Space;
  chosen.encoding = TextEncoding::Windows1252;
  chosen.date_order = DateOrder::DayFirst;
  chosen.sheet = "Daten";
  chosen.skip_lines = 3;
  saved.state.load_options = chosen;
  EXPECT_EQ(project_from_bytes(project_bytes(saved.state)).load_options, chosen);
  // Choices left to the loader stay absent.
  saved.state.load_options = LoadOptions{};
  // An empty optional never equals a value, so this fails if options without choices were read
  // back as no options.
  EXPECT_EQ(project_from_bytes(project_bytes(saved.state)).load_options, LoadOptions{});

  StoredJson record = encode_project(saved.state);
  // The options hold no choices by now, so this adds a decimal sign to the record instead of
  // replacing one. The comma above is accepted, the semicolon must be refused.
  record["state"]["load_options"]["decimal"] = ";";
  try {
    project_from_bytes(gzip_compress(StoredJson::to_cbor(record), 1));
    ADD_FAILURE();
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("state.load_options.decimal"), std::string::npos) << e.what();
  }
}

// Comparing the pointers checks identity: a copy with equal content would fail. The sharing
// matters because a later change to a variable has to reach the analyses that use it.
TEST_F(RoundTrip, RestoresOneObjectWhereTheStateSharedOne) {
  const auto& vars = loaded.variables;
  EXPECT_EQ(loaded.desc_vars[0], vars[1]);
  EXPECT_EQ(loaded.desc_vars[1], vars[0]);
  EXPECT_EQ(loaded.qstats[1], loaded.cstats[1]);

  const StatAnalysis& full = *loaded.qstats[0];
  EXPECT_EQ(std::get<StatvarPtr>(full.statvars[0]), vars[0]);
  EXPECT_EQ(full.v1, vars[0]);
  EXPECT_EQ(std::get<std::vector<StatvarPtr>>(full.statvars[1])[1], vars[2]);
  EXPECT_EQ(std::get<std::vector<StatvarPtr>>(*full.v2)[0], vars[1]);
  EXPECT_EQ(std::get<StatvarPtr>(*full.v3), vars[3]);

  // A variable only an analysis refers to is restored too, once.
  const auto hidden = std::get<StatvarPtr>(loaded.cstats[0]->statvars[1]);
  EXPECT_EQ(hidden->name, "hidden");
  expect_same_variable(*saved.only_in_analysis, *hidden);
  // Being restored for an analysis must not put the variable into the table.
  for (const auto& v : vars) EXPECT_NE(v, hidden);

  // A variable changed after loading is changed in its analyses as well.
  vars[3]->type = kCategorical;
  // Two analyses reach vars[3] by different fields, statvars and v3, and both have to see the new
  // type.
  EXPECT_EQ(std::get<StatvarPtr>(loaded.cstats[1]->statvars[0])->type, kCategorical);
  EXPECT_EQ(std::get<StatvarPtr>(*loaded.qstats[0]->v3)->type, kCategorical);
}

// This holds only while encoding depends on nothing but the state: a clock time in the output, a
// changed order of variables or an object stored twice after loading would make the bytes differ.
TEST_F(RoundTrip, SavesTheSameBytesAgain) {
  EXPECT_EQ(project_bytes(loaded), project_bytes(saved.state));
}

// Covers lists of length zero and flags that are all off, which the sample state does not have.
TEST(RoundTripEdges, EmptyStateStaysEmpty) {
  const ProjectState loaded = project_from_bytes(project_bytes(ProjectState{}));
  EXPECT_TRUE(loaded.variables.empty() && loaded.desc_vars.empty() && loaded.qstats.empty() && loaded.cstats.empty());
  EXPECT_FALSE(loaded.gen_desc || loaded.gen_qstat || loaded.gen_cstat);
}

}  // namespace
}  // namespace morvane::testing
