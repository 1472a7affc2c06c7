// Distinct values of a column, which classification compares with its limits: counted
// against a set of the same cells.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "data/classify.h"

using namespace morvane;

TEST(DistinctCount, TextsNumbersAndMissingCellsAcrossManyValues) {
  // Enough distinct texts to grow the table several times, each repeated, with missing cells.
  std::vector<std::string> texts;
  std::set<std::string> expected;
  for (int i = 0; i < 5000; ++i) {
    const std::string t = "id" + std::to_string((i * 37) % 3001);
    texts.push_back(t);
    expected.insert(t);
  }
  Column text_column = Column::from_texts(texts);
  EXPECT_EQ(distinct_count(text_column), expected.size());
  EXPECT_EQ(distinct_count(Column::from_texts({"a", "a", "b", ""})), 3u);

  // 0.0 and -0.0 are one number; missing cells (NaN) are none.
  EXPECT_EQ(distinct_count(Column::from_doubles({0.0, -0.0, 1.5, 1.5, NAN, 2})), 3u);
  std::vector<double> many;
  for (int i = 0; i < 4000; ++i) many.push_back((i % 2500) * 0.25);
  EXPECT_EQ(distinct_count(Column::from_doubles(many)), 2500u);
  EXPECT_EQ(distinct_count(Column::from_ints({3, 1, 3, 2, 1}, {0, 0, 0, 0, 1})), 3u);
  EXPECT_EQ(distinct_count(Column::from_doubles({NAN, NAN})), 0u);
}
