// The preparation steps in a project: kept as defined, and a malformed step named by its place.

#include <gtest/gtest.h>

#include "project/gzip_stream.h"
#include "project/preparation_codec.h"
#include "project/project_codec.h"
#include "project/project_file.h"
#include "same_content.h"
#include "sample_state.h"

namespace morvane::testing {
namespace {

// Fills each kind of step the tests below look at, built afresh on each call, so a loaded copy can
// be compared with a second, untouched one. The tests reach into it by position: recodes[0] is the
// age bins, recodes[1] the reversal, filters[1] the filter that is switched off. Reordering the
// steps here breaks those checks and the places expected in the error messages.
prep::Preparation every_step() {
  prep::Preparation steps;
  // One text mixes a single code, -99, with a range, 990 to 999; the other variable has a code
  // that is a word.
  steps.missing_codes["income"] = prep::parse_missing_codes("-99,990..999");
  steps.missing_codes["answer"] = prep::parse_missing_codes("n/a");
  steps.computed = {{"bmi", "weight / (height / 100) ^ 2"}, {"adult", "age >= 18"}};
  prep::Recode bins;
  bins.source = "age";
  bins.target = "age_group";
  bins.rules = prep::parse_recode_rules("0..17=minor; 18..120=adult");
  bins.others_missing = true;
  // This recode has bounds 1 and 7 in place of rules and sets no target, so both shapes of a
  // recode go through the codec.
  prep::Recode reverse;
  reverse.kind = prep::Recode::Kind::Reverse;
  reverse.source = "item3";
  reverse.low = 1;
  reverse.high = 7;
  steps.recodes = {bins, reverse};
  steps.category_orders["age_group"] = prep::parse_category_order("minor,adult");
  // The last value in each brace is the active flag: a filter that is switched off has to be
  // stored too, not dropped.
  steps.filter.filters = {{"women", "sex == \"female\"", true}, {"2019", "cohort == 2019", false}};
  steps.filter.join = prep::FilterJoin::Any;
  steps.weight = "Freq";
  return steps;
}

TEST(PreparationRoundTrip, EveryStepIsKeptAsDefined) {
  SampleState saved = sample_state();
  saved.state.preparation = every_step();
  const ProjectState loaded = project_from_bytes(project_bytes(saved.state));
  const auto& p = loaded.preparation;
  // Comparing the encoded forms covers whatever the encoder writes, but a field it left out would
  // be missing on both sides and go unnoticed. The checks that follow therefore read the decoded
  // steps directly.
  EXPECT_EQ(encode_preparation(p), encode_preparation(every_step()));
  EXPECT_EQ(prep::missing_codes_text(p.missing_codes.at("income")), "-99,990..999");
  ASSERT_EQ(p.computed.size(), 2u);
  EXPECT_EQ(p.computed[0].expression, "weight / (height / 100) ^ 2");
  ASSERT_EQ(p.recodes.size(), 2u);
  EXPECT_EQ(p.recodes[0].result_name(), "age_group");
  EXPECT_TRUE(p.recodes[0].others_missing);
  EXPECT_EQ(p.recodes[1].kind, prep::Recode::Kind::Reverse);
  EXPECT_EQ(p.recodes[1].high, 7);
  EXPECT_EQ(p.category_orders.at("age_group"), (std::vector<std::string>{"minor", "adult"}));
  ASSERT_EQ(p.filter.filters.size(), 2u);
  EXPECT_FALSE(p.filter.filters[1].active);
  EXPECT_EQ(p.filter.join, prep::FilterJoin::Any);
  EXPECT_EQ(p.weight, "Freq");
}

// No steps means no "preparation" key at all, and a record without that key reads back as an empty
// preparation.
TEST(PreparationRoundTrip, AFileWithoutStepsHasNone) {
  const SampleState saved = sample_state();
  EXPECT_FALSE(encode_project(saved.state)["state"].contains("preparation"));
  EXPECT_TRUE(project_from_bytes(project_bytes(saved.state)).preparation.empty());
}

TEST(PreparationRoundTrip, AMalformedStepIsNamedByItsPlace) {
  SampleState saved = sample_state();
  saved.state.preparation = every_step();
  // Each entry pairs one change to the encoded steps with the text the error must contain. The
  // range 9..1 runs backwards, "minor,minor" names a category twice, and the second filter loses a
  // key it must have.
  const std::vector<std::pair<std::function<void(StoredJson&)>, std::string>> damages{
      {[](StoredJson& p) { p["recodes"][0]["rules"] = "0..17 minor"; }, "state.preparation.recodes[0].rules does not read"},
      {[](StoredJson& p) { p["missing_codes"]["income"] = "9..1"; }, "state.preparation.missing_codes.income does not read"},
      {[](StoredJson& p) { p["filters"][1].erase("active"); }, "state.preparation.filters[1]"},
      {[](StoredJson& p) { p["category_orders"]["age_group"] = "minor,minor"; },
       "state.preparation.category_orders.age_group does not read"},
      {[](StoredJson& p) { p["filter_join"] = "xor"; }, "state.preparation.filter_join should be \"and\" or \"or\""},
      {[](StoredJson& p) { p["weight"] = 3; }, "state.preparation.weight"},
  };
  for (const auto& [damage, place] : damages) {
    // Encoded anew for each entry, since damage left over from an earlier one could be reported
    // first and hide the place looked for.
    StoredJson record = encode_project(saved.state);
    damage(record["state"]["preparation"]);
    try {
      // The damaged record is packed by hand, because project_bytes takes a state and these faults
      // exist only in the encoded form.
      project_from_bytes(gzip_compress(StoredJson::to_cbor(record), 1));
      // Reached only if reading did not throw; it records the failure and lets the loop go on to
      // the other entries.
      ADD_FAILURE() << place;
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(place), std::string::npos) << e.what();
    }
  }
}

// The table as loaded, which the steps were applied to, is kept with them so they can be
// changed after reopening: each object once, the one a custom analysis made before the steps
// still refers to staying the same object; without steps it is the table itself and not kept.
TEST(PreparationRoundTrip, TheTableAsLoadedIsKeptOnceBesideTheSteps) {
  SampleState saved = sample_state();
  // A copy of the first variable with other data, so it cannot pass for the one in the table and
  // needs a record of its own.
  const auto as_loaded = std::make_shared<Statvar>(*saved.state.variables[0]);
  as_loaded->data = Column::from_doubles({4, 8, 15, 16});
  saved.state.unprepared = {as_loaded, saved.only_in_analysis};
  // Without steps the list is left out of the file even though the state has it filled.
  EXPECT_FALSE(encode_project(saved.state)["state"].contains("unprepared"));
  EXPECT_TRUE(project_from_bytes(project_bytes(saved.state)).unprepared.empty());

  saved.state.preparation = every_step();
  const StoredJson record = encode_project(saved.state);
  // Two variables are listed as loaded but the file grows by one: the analysis already brought in
  // only_in_analysis, so just as_loaded is new.
  EXPECT_EQ(record["variables"].size(), encode_project(sample_state().state)["variables"].size() + 1);
  const ProjectState loaded = project_from_bytes(project_bytes(saved.state));
  ASSERT_EQ(loaded.unprepared.size(), 2u);
  expect_same_variable(*loaded.unprepared[0], *as_loaded);
  // These are pointers, so this checks that the object is a separate one, whatever its content.
  for (const auto& v : loaded.variables) EXPECT_NE(v, loaded.unprepared[0]);
  EXPECT_EQ(loaded.unprepared[1], std::get<StatvarPtr>(loaded.cstats[0]->statvars[1]));

  StoredJson damaged = record;
  // Entries of "unprepared" are positions in the record's variables, and 99 lies past the end of
  // that list.
  damaged["state"]["unprepared"][1] = 99;
  try {
    project_from_bytes(gzip_compress(StoredJson::to_cbor(damaged), 1));
    ADD_FAILURE() << "a damaged position was read";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("state.unprepared[1] refers to variable 99"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace morvane::testing
