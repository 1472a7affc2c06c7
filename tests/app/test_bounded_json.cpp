// The bounded JSON reader: the same tree as the library's own parser on ordinary text, and a
// clear refusal, without recursion, of text nested past the limit.

#include <gtest/gtest.h>

#include <string>

#include "app/bounded_json.h"

using morvane::JsonReadError;
using morvane::read_json;
using Json = nlohmann::ordered_json;

namespace {

// Wraps the number 1 in depth pairs; three levels with the object texts give {"k":{"k":{"k":1}}}.
std::string nested(size_t depth, const std::string& open = "[", const std::string& close = "]") {
  std::string text;
  for (size_t i = 0; i < depth; ++i) text += open;
  text += "1";
  for (size_t i = 0; i < depth; ++i) text += close;
  return text;
}

TEST(BoundedJson, ReadsWhatTheLibraryReadsInTheSameOrder) {
  // Includes the largest unsigned 64-bit number, which a signed reading would lose, along with
  // escapes, null and empty containers.
  const std::string text = R"({"data": [{"type": "bar", "x": ["a", "b"], "y": [3.5, -4, 18446744073709551615],
      "marker": {"color": "#0C2340", "line": null}, "visible": true}],
      "layout": {"title": {"text": "\u00e9t\u00e9"}, "width": 700, "empty": {}, "none": []}})";
  const Json ours = read_json(text);
  EXPECT_EQ(ours, Json::parse(text));
  EXPECT_EQ(ours.dump(), Json::parse(text).dump());  // member order included
  EXPECT_EQ(ours["data"][0].begin().key(), "type");
}

TEST(BoundedJson, ARepeatedKeyKeepsItsFirstPlaceAndLastValue) {
  const Json ours = read_json(R"({"a": 1, "b": 2, "a": [3]})");
  // "a" stays in front of "b" though its last value comes after it in the text.
  EXPECT_EQ(ours.dump(), R"({"a":[3],"b":2})");
  EXPECT_EQ(ours.dump(), Json::parse(R"({"a": 1, "b": 2, "a": [3]})").dump());
}

TEST(BoundedJson, NestingIsBoundedWhileReading) {
  // Exactly 512 levels are still read; 513, the first case below, are not.
  EXPECT_EQ(read_json(nested(512))[0].is_array(), true);
  EXPECT_EQ(read_json(nested(3, "{\"k\":", "}"))["k"]["k"]["k"], 1);
  // The last text is never closed. It is refused for its depth, so the reading stops at the limit
  // and does not get as far as the missing brackets.
  for (const std::string& deep : {nested(513), nested(100'000), nested(100'000, "{\"k\":", "}"), std::string(1'000'000, '[')}) {
    try {
      read_json(deep);
      // FAIL leaves the test by returning, not by throwing, so the handler below cannot swallow
      // it.
      FAIL() << "read text nested " << deep.size() / 2 << " deep";
    } catch (const JsonReadError& e) {
      EXPECT_STREQ(e.what(), "the JSON text nests arrays and objects deeper than 512 levels");
    }
  }
  // The limit can be passed in, and one level past it is enough. Going over a limit has its own
  // exception type, so callers can tell it from malformed text.
  EXPECT_THROW(read_json(nested(10), 9), morvane::JsonLimitError);
}

// Every value counts, containers and members included, and the count stops the reading.
TEST(BoundedJson, TheValueCountIsBoundedWhileReading) {
  // The ten are the outer object, two arrays, six numbers and the null; keys are not counted.
  const std::string text = R"({"x": [1, 2, 3], "y": [4, 5, 6], "n": null})";  // 10 values
  // A count equal to the limit is accepted; the 3 is the number of members of the outer object.
  EXPECT_EQ(read_json(text, 512, 10).size(), 3u);
  try {
    read_json(text, 512, 9);
    FAIL() << "read past the value limit";
  } catch (const morvane::JsonLimitError& e) {
    EXPECT_STREQ(e.what(), "the JSON text holds more than 9 values");
  }
  // 100,001 zeros in one flat array: the depth is 1, so only the value count can stop it.
  std::string many = "[0";
  for (int i = 0; i < 100'000; ++i) many += ",0";
  EXPECT_THROW(read_json(many + "]", 512, 1000), morvane::JsonLimitError);
}

TEST(BoundedJson, MalformedTextNamesWhereItBreaks) {
  // In turn: no text, two cut-off containers, a missing colon, a byte that is not UTF-8, text
  // after a complete value, and a cut-off literal.
  for (const std::string bad : {"", "{\"a\": 1,", "[1, 2", "{\"a\" 1}", "\xff", "[1] 2", "nul"}) {
    try {
      read_json(bad);
      FAIL() << "read " << bad;
    } catch (const JsonReadError& e) {
      EXPECT_NE(std::string(e.what()).find("parse error"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
