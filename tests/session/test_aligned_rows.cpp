// Describing a table and removing outliers keep every variable at the table's rows, so the
// preparation steps taken afterwards (as the Data view takes them) pair the rows they should.

#include <gtest/gtest.h>

#include <cmath>

#include "data/prep/prep_error.h"
#include "prepared_work.h"

namespace morvane::testing {
namespace {

constexpr size_t kRows = 12;

// y; x with one far outlier in row 10; a date column missing in rows 2 and 5.
std::vector<StatvarPtr> visits() {
  NameCleaner::instance().clear_used();
  const std::vector<double> x{1.2, 2.3, 3.1, 4.8, 5.0, 6.2, 7.7, 8.1, 9.4, 100, 10.2, 11.5};
  const std::vector<double> y{2.1, 2.9, 3.3, 5.2, 4.1, 6.8, 7.0, 9.3, 8.8, 6.0, 10.9, 11.1};
  std::vector<Value> days;  // as a file gives them: texts, read as dates
  for (int i = 0; i < static_cast<int>(kRows); ++i) {
    if (i == 1 || i == 4) days.emplace_back(Missing{});
    else days.emplace_back(to_text(Value(make_date(2024, 3, 1 + i))));
  }
  std::vector<StatvarPtr> vars{variable("y", Column::from_doubles(y)), variable("x", Column::from_doubles(x)),
                               variable("visit", Column::from_values(days, ValueKind::Text))};
  describe_each(vars, 300, {});
  return vars;
}

struct Fixture : PreparedWork {
  Fixture() : PreparedWork(visits(), "/data/visits.csv") {}
};

TEST(AlignedRows, DescribingAndRemovingOutliersMarkCellsMissingInTheirRows) {
  Fixture f;
  const StatvarPtr visit = f.get("visit"), x = f.get("x");
  ASSERT_EQ(visit->type, kDatetime);
  EXPECT_EQ(visit->data.size(), kRows);
  EXPECT_TRUE(visit->data.is_missing(1) && visit->data.is_missing(4));
  EXPECT_EQ(visit->descriptives["missing"], 2);

  f.session.remove_outliers(x);
  ASSERT_EQ(x->data.size(), kRows);
  EXPECT_TRUE(x->data.is_missing(9));
  EXPECT_EQ(x->data.number(10), 10.2);
  EXPECT_EQ(x->descriptives["N"], 11);
  EXPECT_EQ(x->descriptives["missing"], 0);  // the outlier is counted as removed, not missing
  EXPECT_EQ(x->descriptives["removed"], 1);
  // R: x[10] <- NA; cor(x, y, use = "complete.obs")
  EXPECT_NEAR(pearson_r(*x, *f.get("y")), 0.977337566831276, 1e-12);
}

TEST(AlignedRows, StepsAfterOutlierRemovalPairTheRowsOfTheTable) {
  Fixture f;
  f.session.remove_outliers(f.get("x"));

  prep::Preparation steps;
  steps.filter.filters.push_back({"f", "y > 3", true});
  f.apply("Filter", steps);
  for (const auto& v : f.session.variables()) EXPECT_EQ(v->data.size(), 10u) << v->name;  // rows 3 to 12
  const StatvarPtr visit = f.get("visit"), x = f.get("x");
  EXPECT_TRUE(visit->data.is_missing(2));  // row 5
  EXPECT_EQ(to_text(visit->data.at(3)).substr(0, 10), "2024-03-06");
  EXPECT_TRUE(x->data.is_missing(7));  // row 10, the outlier
  // R: k <- y > 3; cor(x[k], y[k], use = "complete.obs") with x[10] <- NA
  EXPECT_NEAR(pearson_r(*x, *f.get("y")), 0.966330603187204, 1e-12);

  steps.computed.push_back({"x2", "x * 2"});
  f.apply("Compute x2", steps);
  const StatvarPtr x2 = f.get("x2");
  ASSERT_TRUE(x2);
  ASSERT_EQ(x2->data.size(), 10u);
  EXPECT_TRUE(x2->data.is_missing(7));
  EXPECT_EQ(x2->data.number(9), 23.0);

  prep::Preparation weighted;
  weighted.computed.push_back({"w", "1 + (y > 10)"});
  weighted.weight = "w";
  f.apply("Weight", weighted);
  for (const auto& v : f.session.variables()) EXPECT_EQ(v->data.size(), 14u) << v->name;  // rows 11 and 12 twice
}

// A project an earlier version saved after removing outliers holds the shorter variable; with
// no step yet it opens changeable, and the first step says what keeps it from being taken.
TEST(AlignedRows, AStepOnAnEarlierProjectsShorterVariableIsRefusedByName) {
  auto vars = visits();
  const size_t without_outlier[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11};
  vars[1]->data = vars[1]->data.take(without_outlier);
  PreparedTable table;
  table.restore(vars, {}, {});
  ASSERT_TRUE(table.can_change());
  prep::Preparation steps;
  steps.filter.filters.push_back({"f", "y > 3", true});
  try {
    table.preview(steps);
    ADD_FAILURE() << "the steps were taken";
  } catch (const prep::PrepError& e) {
    EXPECT_NE(std::string(e.what()).find("x has 11 rows where the others have 12"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace morvane::testing
