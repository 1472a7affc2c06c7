#include <cmath>

#include <gtest/gtest.h>

#include "reference_fixture.h"
#include "stats/statistical_functions/contingency.h"

namespace morvane {
namespace {

TEST(ContingencyTable, CountsPairedRowsInAscendingOrderAndSkipsMissing) {
  Column first = Column::from_ints({2, 1, 2, 1, 2}, {0, 0, 0, 0, 1});
  Column second = Column::from_texts({"y", "x", "x", "x", "y"});
  const DataTable table = contingency_table(first, second);
  EXPECT_EQ(table.columns, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(table.index, (std::vector<Value>{int64_t{1}, int64_t{2}}));
  EXPECT_EQ(table.rows, (std::vector<std::vector<Value>>{{int64_t{2}, int64_t{0}}, {int64_t{1}, int64_t{1}}}));
  EXPECT_EQ(contingency_table(Column::from_doubles({NAN}), Column::from_doubles({1})).row_count(), 0u);
}

TEST(ChiSquaredIndependence, AgreesWithReferenceIncludingYatesForTwoByTwo) {
  const auto ref = reference::load("kgroup_contingency.json");
  for (const auto& [name, entry] : ref.items()) {
    SCOPED_TRACE(name);
    const DataTable table =
        contingency_table(reference::label_column(entry["first"]), reference::label_column(entry["second"]));
    const auto counts = table_counts(table);
    EXPECT_EQ(counts, entry["counts"].get<std::vector<std::vector<double>>>());
    if (!entry.contains("statistic")) {
      EXPECT_EQ(chi_squared_independence(counts).df, 0);
      EXPECT_TRUE(std::isnan(chi_squared_independence(counts).p));
      continue;
    }
    const auto test = chi_squared_independence(counts);
    EXPECT_EQ(test.df, entry["df"].get<int>());
    EXPECT_NEAR(test.statistic, entry["statistic"].get<double>(), 1e-10);
    EXPECT_NEAR(test.uncorrected, entry["uncorrected"].get<double>(), 1e-10);
    EXPECT_NEAR(test.p, entry["p"].get<double>(), 1e-12);
  }
}

}  // namespace
}  // namespace morvane
