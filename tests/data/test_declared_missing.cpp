// The missing-value codes SPSS files declare, from the file to the variables' descriptives,
// checked against R's haven (missing_codes.R beside the fixtures writes the reference).

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "analysis/prepared_variables.h"
#include "data/fileloader.h"
#include "data/prep/missing_codes.h"

using namespace morvane;

namespace {

const std::string kFixtures = std::string(MORVANE_FIXTURES) + "/statfiles/";

const nlohmann::json& reference() {
  // Parsed on the first call and shared by the tests afterwards; a missing or malformed reference
  // file makes the parse throw.
  static const nlohmann::json r = [] {
    std::ifstream in(kFixtures + "missing_codes_reference.json");
    return nlohmann::json::parse(in);
  }();
  return r;
}

// The file's variables, prepared with its declared codes after `given` ones.
std::map<std::string, StatvarPtr> prepared(const std::string& file, std::map<std::string, prep::MissingCodes> given = {}) {
  Table table = FileLoader().load(kFixtures + file);
  prep::Preparation steps;
  // The declared codes must be read before the table is moved away below. An entry in `given`
  // replaces the declared codes of that variable, even when it is empty.
  steps.missing_codes = prep::with_declared_codes(prep::declared_missing_codes(table), given);
  std::map<std::string, StatvarPtr> out;
  for (const auto& v : prepare_variables(std::move(table), steps).described.variables) out[v->name] = v;
  return out;
}

// Count of each shown value, and "missing": the form of the reference.
nlohmann::json counts(const Statvar& v) {
  // Starts as an object, not null: value() throws on null, and a variable without any shown value
  // must equal an empty object. Cells "a", "a", "b" give {"a": 2, "b": 1}.
  nlohmann::json out = nlohmann::json::object();
  for (size_t i = 0; i < v.data.size(); ++i)
    if (!v.data.is_missing(i)) out[to_text(v.data.at(i))] = out.value(to_text(v.data.at(i)), 0) + 1;
  return out;
}

// Changes the variable it checks: the type is set first so that the descriptives are those of a
// number. Counts must match exactly, while mean and deviation may differ by rounding. A failed
// ASSERT leaves only this helper, not the calling test.
void expect_numbers(Statvar& v, const nlohmann::json& r) {
  v.type = "continuous";
  ASSERT_TRUE(v.generate_descriptives());
  EXPECT_EQ(v.descriptives["N"], r["N"]);
  EXPECT_EQ(v.descriptives["missing"], r["missing"]);
  EXPECT_NEAR(v.descriptives["mean"].get<double>(), r["mean"].get<double>(), 1e-12);
  EXPECT_NEAR(v.descriptives["STD"].get<double>(), r["sd"].get<double>(), 1e-12);
}

}  // namespace

TEST(DeclaredMissing, SurveyCodesArePreFilledAndCountAsMissingAsInR) {
  const auto codes = prep::declared_missing_codes(FileLoader().load(kFixtures + "survey.sav"));
  ASSERT_EQ(codes.size(), 2u);
  const auto& declared = reference()["survey"]["declared"];
  EXPECT_EQ(prep::missing_codes_text(codes.at("sex")), std::to_string(declared["sex"]["values"].get<int>()));
  // The expected text joins the single code and the range in the form "value,low..high".
  EXPECT_EQ(prep::missing_codes_text(codes.at("score")),
            std::to_string(declared["score"]["values"].get<int>()) + "," +
                std::to_string(declared["score"]["range"][0].get<int>()) + ".." +
                std::to_string(declared["score"]["range"][1].get<int>()));

  auto coded = prepared("survey.sav");
  expect_numbers(*coded.at("score"), reference()["survey"]["score_coded"]);
  // A copy, so that erasing "missing" leaves the shared reference intact. counts() skips missing
  // cells, so their number is compared separately.
  auto sex = reference()["survey"]["sex_coded"];
  const auto sex_missing = sex["missing"];
  sex.erase("missing");
  EXPECT_EQ(counts(*coded.at("sex")), sex);  // "Refused", the code 9, is missing
  EXPECT_EQ(coded.at("sex")->data.missing_count(), sex_missing.get<size_t>());

  // Codes taken back: the values count again.
  auto values = prepared("survey.sav", {{"score", {}}, {"sex", {}}});
  // The empty entries for both variables override the declared codes, so the figures are those of
  // the uncoded values.
  expect_numbers(*values.at("score"), reference()["survey"]["score_values"]);
  EXPECT_EQ(counts(*values.at("sex")), reference()["survey"]["sex_values"]);
}

TEST(DeclaredMissing, StringCodesLabelledRangesAndLabelsThatCannotTellCodesApart) {
  Table table = FileLoader().load(kFixtures + "codes.sav");
  ASSERT_EQ(table.declared_missing.size(), 3u);
  // The flag tells who handles the codes: false leaves the cells to the preparation steps, true
  // means the reader has already emptied them.
  EXPECT_FALSE(table.declared_missing[0].applied);  // answer
  EXPECT_FALSE(table.declared_missing[1].applied);  // opinion
  // rating: 8 and 9 are both "Unknown", only 9 a code; the reader made the 9s missing itself.
  EXPECT_TRUE(table.declared_missing[2].applied);
  // Codes already applied are not offered again; as text, "Unknown" would also take the 8s, which
  // are real answers.
  EXPECT_EQ(prep::declared_missing_codes(table).count("rating"), 0u);

  const auto& r = reference()["codes"];
  auto coded = prepared("codes.sav");
  // A std::string, not a character pointer, so that the suffix can be appended to form the
  // reference key.
  for (const std::string name : {"answer", "opinion"}) {
    SCOPED_TRACE(name);
    auto expected = r[name + "_coded"];
    const auto missing = expected["missing"].get<size_t>();
    expected.erase("missing");
    EXPECT_EQ(counts(*coded.at(name)), expected);
    EXPECT_EQ(coded.at(name)->data.missing_count(), missing);
  }
  EXPECT_EQ(coded.at("rating")->data.missing_count(), r["rating_coded"]["missing"].get<size_t>());
  // Only the codes of `opinion` are taken back here, and its values must all return to the counts.
  EXPECT_EQ(counts(*prepared("codes.sav", {{"opinion", {}}}).at("opinion")), r["opinion_values"]);
}

TEST(DeclaredMissing, OpenEndedRangesReadAsLoAndHiAndMeetTheirCells) {
  const auto codes = prep::declared_missing_codes(FileLoader().load(kFixtures + "open_ranges.sav"));
  ASSERT_EQ(codes.size(), 2u);
  // An end without a bound is written LO or HI, so this range takes every value up to -90, and the
  // next one every value from 900.
  EXPECT_EQ(prep::missing_codes_text(codes.at("income")), "LO..-90");
  EXPECT_EQ(prep::missing_codes_text(codes.at("age")), "900..HI");
  auto coded = prepared("open_ranges.sav");
  EXPECT_EQ(coded.at("income")->data.missing_count(), 2u);  // -99 and -98
  EXPECT_EQ(coded.at("age")->data.missing_count(), 2u);     // 999 and 998
}
