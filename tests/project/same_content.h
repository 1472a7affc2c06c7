/*
 * Walks two objects side by side and records each mismatch as a gtest failure at its place. The
 * analysis check hands its parts to the item, table and group-row checks; the table, column and
 * group-row checks compare single cells through same_value. Sizes, kinds and the presence of
 * optional parts are mostly asserted first, because the lines after them index or unpack both
 * sides. A failed ASSERT leaves only the helper it stands in, so the caller goes on with its next
 * check.
 */
#pragma once
// Field-by-field comparison of variables and analyses, for round trips. Cells compare by
// kind and value, NaN equal to NaN; variables inside analyses compare by name, since which
// object they are is checked on its own.

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/statanalysis.h"

namespace morvane::testing {

inline bool same_value(const Value& a, const Value& b) {
  // Kinds are compared before contents, so an integer 1 and a double 1.0 differ, and the std::get
  // on b below cannot throw.
  if (a.index() != b.index()) return false;
  if (const auto* x = std::get_if<double>(&a)) {
    const double y = std::get<double>(b);
    // NaN is unequal to itself under ==, so two NaNs need their own test. The sign is compared
    // because 0.0 == -0.0 holds, and a lost minus sign would otherwise pass.
    return (std::isnan(*x) && std::isnan(y)) || (*x == y && std::signbit(*x) == std::signbit(y));
  }
  return a == b;
}

inline void expect_same_table(const DataTable& a, const DataTable& b) {
  EXPECT_EQ(a.columns, b.columns);
  ASSERT_EQ(a.index.size(), b.index.size());
  ASSERT_EQ(a.rows.size(), b.rows.size());
  for (size_t r = 0; r < a.rows.size(); ++r) {
    EXPECT_TRUE(same_value(a.index[r], b.index[r])) << "row label " << r;
    // Width is checked row by row, since the cell loop below indexes both rows up to the width of
    // a's row.
    ASSERT_EQ(a.rows[r].size(), b.rows[r].size());
    for (size_t c = 0; c < a.rows[r].size(); ++c)
      EXPECT_TRUE(same_value(a.rows[r][c], b.rows[r][c])) << "cell " << r << ", " << c << ": " << to_text(b.rows[r][c]);
  }
}

inline void expect_same_column(const Column& a, const Column& b) {
  ASSERT_EQ(a.kind(), b.kind());
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    // Labels count as content: a column labelled 0, 2, 5 that comes back labelled 0, 1, 2 fails
    // here even with equal cells.
    EXPECT_EQ(a.label(i), b.label(i)) << "row " << i;
    EXPECT_EQ(a.is_missing(i), b.is_missing(i)) << "row " << i;
    EXPECT_TRUE(same_value(a.at(i), b.at(i))) << "row " << i;
  }
}

inline void expect_same_variable(const Statvar& a, const Statvar& b) {
  // Puts the variable's name on failures reported until this function returns, including those
  // from expect_same_column, which knows only row numbers.
  SCOPED_TRACE("variable " + a.name);
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.label, b.label);
  EXPECT_EQ(a.measure, b.measure);
  EXPECT_EQ(a.type, b.type);
  expect_same_column(a.data, b.data);
  EXPECT_EQ(a.descriptives, b.descriptives);
  EXPECT_EQ(a.descriptives.dump(), b.descriptives.dump());  // key order too
  EXPECT_EQ(a.figure, b.figure);
  EXPECT_EQ(a.fig_type, b.fig_type);
  EXPECT_EQ(a.has_outliers, b.has_outliers);
  EXPECT_EQ(a.fig_height, b.fig_height);
  EXPECT_EQ(a.fig_aspect_ratio, b.fig_aspect_ratio);
  EXPECT_EQ(a.setting, b.setting);
}

// Turns an item into text that can be compared and printed. A variable gives "a", a list holding
// just that variable "[a,]", and the number 3 "number 3.000000". The variable pointers must not be
// null, as they are followed unchecked.
inline std::string item_names(const AnalysisItem& item) {
  if (const auto* v = std::get_if<StatvarPtr>(&item)) return (*v)->name;
  if (const auto* list = std::get_if<std::vector<StatvarPtr>>(&item)) {
    std::string names = "[";
    for (const auto& v : *list) names += v->name + ",";
    return names + "]";
  }
  return "number " + std::to_string(std::get<double>(item));
}

inline void expect_same_item(const std::optional<AnalysisItem>& a, const std::optional<AnalysisItem>& b) {
  ASSERT_EQ(a.has_value(), b.has_value());
  // Presence is equal by now, so an empty a means that b is empty too and there is nothing left to
  // compare.
  if (!a) return;
  EXPECT_EQ(a->index(), b->index());
  EXPECT_EQ(item_names(*a), item_names(*b));
}

// Serves both forms of the group statistics, with one group label per row or with two. Rows are
// matched by position, so their order matters.
template <class Rows>
void expect_same_group_rows(const Rows& a, const Rows& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t r = 0; r < a.size(); ++r) {
    // The branch has to be chosen at compile time: one row type has the member group, the other
    // first and second, and a plain if would have to compile both accesses for both types.
    if constexpr (std::is_same_v<Rows, GroupStatistics>) {
      EXPECT_TRUE(same_value(a[r].group, b[r].group));
    } else {
      EXPECT_TRUE(same_value(a[r].first, b[r].first));
      EXPECT_TRUE(same_value(a[r].second, b[r].second));
    }
    EXPECT_EQ(a[r].n, b[r].n);
    // Goes through the figures by pointer to member. They use same_value rather than EXPECT_EQ
    // because a group's figures may be NaN on both sides.
    for (auto field : {&Rows::value_type::mean, &Rows::value_type::sd, &Rows::value_type::se,
                       &Rows::value_type::ci_low, &Rows::value_type::ci_high})
      EXPECT_TRUE(same_value(a[r].*field, b[r].*field)) << "row " << r;
  }
}

inline void expect_same_analysis(const StatAnalysis& a, const StatAnalysis& b) {
  ASSERT_EQ(a.statvars.size(), b.statvars.size());
  for (size_t i = 0; i < a.statvars.size(); ++i) expect_same_item(a.statvars[i], b.statvars[i]);
  EXPECT_EQ(a.v1 == nullptr, b.v1 == nullptr);
  // The EXPECT above does not stop the function when only one pointer is null, so both are tested
  // again before use.
  if (a.v1 && b.v1) {
    EXPECT_EQ(a.v1->name, b.v1->name);
  }
  expect_same_item(a.v2, b.v2);
  expect_same_item(a.v3, b.v3);
  EXPECT_EQ(a.test, b.test);
  EXPECT_EQ(a.image_path, b.image_path);
  EXPECT_EQ(a.result_text, b.result_text);
  EXPECT_EQ(a.success, b.success);
  EXPECT_EQ(a.report_text, b.report_text);
  EXPECT_EQ(a.sig_p, b.sig_p);
  EXPECT_EQ(a.figure, b.figure);
  EXPECT_EQ(a.fig_type, b.fig_type);
  EXPECT_EQ(a.pairwise_test, b.pairwise_test);
  EXPECT_EQ(a.kmf_dict, b.kmf_dict);
  EXPECT_EQ(a.keep_derived_predictors, b.keep_derived_predictors);
  for (auto table : {&StatAnalysis::contingency_table, &StatAnalysis::anova_analysis, &StatAnalysis::summary_table}) {
    ASSERT_EQ((a.*table).has_value(), (b.*table).has_value());
    if (a.*table) expect_same_table(*(a.*table), *(b.*table));
  }
  ASSERT_EQ(a.group_statistics.has_value(), b.group_statistics.has_value());
  if (a.group_statistics) {
    // Both sides must hold the same form before std::get unpacks b by the form found in a;
    // otherwise it would throw.
    ASSERT_EQ(a.group_statistics->index(), b.group_statistics->index());
    if (const auto* one = std::get_if<GroupStatistics>(&*a.group_statistics))
      expect_same_group_rows(*one, std::get<GroupStatistics>(*b.group_statistics));
    else
      expect_same_group_rows(std::get<GroupStatistics2>(*a.group_statistics),
                             std::get<GroupStatistics2>(*b.group_statistics));
  }
  ASSERT_EQ(a.pairwise_table.has_value(), b.pairwise_table.has_value());
  if (a.pairwise_table) {
    ASSERT_EQ(a.pairwise_table->index(), b.pairwise_table->index());
    if (const auto* one = std::get_if<DataTable>(&*a.pairwise_table)) {
      expect_same_table(*one, std::get<DataTable>(*b.pairwise_table));
    } else {
      // The second form is a list of named tables, compared in order, name and table together.
      const auto& x = std::get<1>(*a.pairwise_table);
      const auto& y = std::get<1>(*b.pairwise_table);
      ASSERT_EQ(x.size(), y.size());
      for (size_t k = 0; k < x.size(); ++k) {
        EXPECT_EQ(x[k].first, y[k].first);
        expect_same_table(x[k].second, y[k].second);
      }
    }
  }
}

}  // namespace morvane::testing
