#include "data/identifier.h"

#include <gtest/gtest.h>

#include "analysis/statvar.h"
#include "data/classify.h"

namespace morvane {
namespace {

Column ints(std::vector<int64_t> values) { return Column::from_ints(std::move(values)); }

// 1..n in an order no sort gives: a key handed out at random.
Column shuffled_keys(size_t n) {
  std::vector<int64_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<int64_t>((i * 37) % n) + 1001;
  return ints(v);
}

Column sequence(int64_t from, size_t n) {
  std::vector<int64_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = from + static_cast<int64_t>(i);
  return ints(v);
}

Column texts_of(size_t n, const std::string& prefix) {
  std::vector<std::string> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = prefix + std::to_string(i);
  return Column::from_texts(v);
}

// Every variable of the table as the loader hands it over (a measure only where a statistics
// package declares one), with the type its first classification gives and the reason the
// card shows.
TEST(Identifier, ColumnsThatIdentifyRowsAreNotForStatistics) {
  const std::string kRows = "Identifier: the values are the row numbers";
  const std::string kDistinct = "Identifier: every value is different";
  std::vector<int64_t> repeated;
  for (int64_t s = 0; s < 40; ++s) repeated.insert(repeated.end(), {s, s, s});
  std::vector<int64_t> with_gap{1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
  std::vector<uint8_t> one_missing(60, 0);
  one_missing[7] = 1;

  struct Case {
    std::string name;
    Column column;
    DeclaredMeasure measure;
    std::string type;
    std::string reason;
  };
  const std::vector<Case> cases{
      {"rownames", sequence(1, 60), DeclaredMeasure::None, kLabel, kRows},         // R's row names
      {"Unnamed_0", sequence(0, 60), DeclaredMeasure::None, kLabel, kRows},        // a data frame's index
      {"dose", sequence(1, 60), DeclaredMeasure::None, kLabel, kRows},             // whatever its name
      {"patient_id", shuffled_keys(60), DeclaredMeasure::None, kLabel, kDistinct},
      {"subjectID", shuffled_keys(60), DeclaredMeasure::None, kLabel, kDistinct},
      {"recordId", texts_of(60, "r"), DeclaredMeasure::None, kLabel, kDistinct},
      {"ID", texts_of(60, "p"), DeclaredMeasure::None, kLabel, kDistinct},
      {"Case", shuffled_keys(60), DeclaredMeasure::None, kLabel, kDistinct},
      {"income", shuffled_keys(60), DeclaredMeasure::None, kContinuous, ""},       // different values, no id name
      {"paid", shuffled_keys(60), DeclaredMeasure::None, kContinuous, ""},         // "id" ends a word, not a name
      {"PID", shuffled_keys(60), DeclaredMeasure::None, kContinuous, ""},          // no lower-case letter before ID
      {"year", sequence(1937, 60), DeclaredMeasure::None, kContinuous, ""},        // a year series
      {"subject_id", ints(repeated), DeclaredMeasure::None, kContinuous, ""},      // repeated subject codes
      {"week", ints(with_gap), DeclaredMeasure::None, kContinuous, ""},            // not every row's number
      {"step", Column::from_ints(sequence(1, 60).int_data().to_vector(), one_missing), DeclaredMeasure::None,
       kContinuous, ""},                                                           // a missing row number
      {"row", Column::from_ints(sequence(1, 60).int_data().to_vector(), one_missing), DeclaredMeasure::None,
       kLabel, kDistinct},                                                         // but an id name
      {"two", sequence(1, 2), DeclaredMeasure::None, kBinary, ""},                 // too short to tell
      // A package's declared measure wins over the guess, but not over an identifier.
      {"region", shuffled_keys(60), DeclaredMeasure::Nominal, kCategorical, ""},
      {"rating", ints({1, 2, 3, 1, 2, 3, 3, 2}), DeclaredMeasure::Ordinal, kCategorical, ""},
      {"smoker", ints({0, 1, 0, 1, 1}), DeclaredMeasure::Nominal, kBinary, ""},
      {"visits", ints({1, 2, 3, 1, 2, 3, 3, 2}), DeclaredMeasure::Scale, kContinuous, ""},
      {"id", sequence(1, 60), DeclaredMeasure::Nominal, kLabel, kRows},
      {"city", texts_of(60, "c"), DeclaredMeasure::Nominal, kLabel, ""},            // free text stays a label
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(classify_variable(c.name, c.column, c.measure), c.type);
    EXPECT_EQ(identifier_reason(c.name, c.column).value_or(""), c.reason);
  }
}

TEST(Identifier, AVariableCardCanStillMakeItAVariable) {
  NamedColumn id{Value{std::string("patient_id")}, shuffled_keys(30)};
  Table table;
  table.columns.push_back(id);
  table.rows = 30;
  const StatvarPtr v = parse_dataframe(table).variables.at(0);
  ASSERT_TRUE(v->generate_descriptives());
  EXPECT_EQ(v->type, kLabel);
  v->change_type(kContinuous);
  EXPECT_EQ(v->type, kContinuous);
  EXPECT_EQ(v->descriptives["N"], 30);
}

}  // namespace
}  // namespace morvane
