// Tick places and labels of linear, log and date axes, and the date reader behind them.

#include <gtest/gtest.h>

#include "plots/render/dates.h"
#include "plots/render/ticks.h"

namespace morvane::render {
namespace {

std::vector<std::string> labels(const std::vector<Tick>& ticks) {
  std::vector<std::string> out;
  for (const Tick& t : ticks) out.push_back(t.label);
  return out;
}

// Ranges that once kept the tick loops running: every branch ends, with at most kMaxTicks.
TEST(Ticks, EveryBranchEndsWithinTheCap) {
  // Log axes over 2e18 decades, with a fractional dtick, a whole one and none.
  for (const std::optional<double> dtick : {std::optional<double>(0.5), std::optional<double>(1), std::optional<double>()}) {
    const auto ticks = log_ticks(-1e18, 1e18, 10, dtick);
    EXPECT_LE(ticks.size(), kMaxTicks);
    EXPECT_FALSE(ticks.empty());
  }
  // Where adding the step no longer changes the value.
  EXPECT_LE(log_ticks(1e17, 1e17 + 1e3, 10, 0.5).size(), kMaxTicks);
  EXPECT_LE(linear_ticks(1e300, 1e300 * (1 + 1e-15), 10, 1e-300, std::nullopt).size(), kMaxTicks);
  EXPECT_LE(date_ticks(0, 1e18, 10).size(), kMaxTicks);
  // A span past the largest double still has finite ticks within it, labelled with exponents.
  const auto widest = linear_ticks(-1.7e308, 1.7e308, 10, std::nullopt, std::nullopt);
  ASSERT_FALSE(widest.empty());
  EXPECT_LE(widest.size(), kMaxTicks);
  for (const auto& tick : widest) EXPECT_TRUE(tick.position >= -1.7e308 && tick.position <= 1.7e308);
  EXPECT_EQ(widest.back().label, "1.5e+308");  // steps of 5e307 from -1.5e308
  // A tiny dtick still gives whole ticks across the range.
  const auto fine = linear_ticks(0, 10, 10, 1e-9, std::nullopt);
  EXPECT_LE(fine.size(), 1001u);
  EXPECT_EQ(fine.front().position, 0);
}

TEST(Ticks, NiceStepsAndNumberLabels) {
  EXPECT_DOUBLE_EQ(nice_step(0.3), 0.5);
  EXPECT_DOUBLE_EQ(nice_step(1), 2);
  EXPECT_DOUBLE_EQ(nice_step(2), 5);
  EXPECT_DOUBLE_EQ(nice_step(7), 10);
  EXPECT_DOUBLE_EQ(nice_step(0.0012), 0.002);
  EXPECT_EQ(format_number(-2.5, 0.5), "\u22122.5");
  EXPECT_EQ(format_number(3, 0.5), "3");
  EXPECT_EQ(format_number(0.25, 0.05), "0.25");
  EXPECT_EQ(format_number(1e-17, 0.1), "0");
  EXPECT_EQ(format_number(5000, 1000), "5000");
  EXPECT_EQ(format_number(20000, 10000), "20k");
  EXPECT_EQ(format_number(2.5e6, 5e5), "2.5M");
}

TEST(Ticks, LinearTicksFollowStepAndPhase) {
  EXPECT_EQ(labels(linear_ticks(0, 105, 6, {}, {})), (std::vector<std::string>{"0", "20", "40", "60", "80", "100"}));
  EXPECT_EQ(labels(linear_ticks(-1, 1.2, 5, 0.5, {})),
            (std::vector<std::string>{"\u22121", "\u22120.5", "0", "0.5", "1"}));
  EXPECT_EQ(labels(linear_ticks(0, 10, 5, 3.0, 1.0)), (std::vector<std::string>{"1", "4", "7", "10"}));
  EXPECT_TRUE(linear_ticks(1, 1, 5, {}, {}).empty());
  EXPECT_LE(linear_ticks(0, 1e6, 5, 1e-9, {}).size(), 1001u);  // a silly dtick stays bounded
}

TEST(Ticks, LogTicksAtDecadesOrDigits) {
  EXPECT_EQ(labels(log_ticks(0, 4, 6, {})), (std::vector<std::string>{"1", "10", "100", "1000", "10k"}));
  EXPECT_EQ(labels(log_ticks(0, 1, 6, {})), (std::vector<std::string>{"1", "2", "5", "10"}));
}

TEST(Ticks, DateTicksUseCalendarUnits) {
  const double jan = *parse_date("2023-01-15"), june_next = *parse_date("2024-06-15");
  const std::vector<std::string> months = labels(date_ticks(jan, june_next, 8));
  ASSERT_FALSE(months.empty());
  // About two months a tick: quarters, on the calendar's quarter starts.
  EXPECT_EQ(months.front(), "Apr 2023");
  EXPECT_EQ(months.back(), "Apr 2024");
  EXPECT_EQ(months.size(), 5u);
  const std::vector<std::string> years = labels(date_ticks(*parse_date("1990-01-01"), *parse_date("2020-01-01"), 6));
  EXPECT_EQ(years.front(), "1990");
  const std::vector<std::string> hours = labels(date_ticks(*parse_date("2024-03-05 06:00"), *parse_date("2024-03-05 18:00"), 6));
  EXPECT_EQ(hours.front(), "06:00<br>Mar 5, 2024");
  EXPECT_EQ(hours[1].find("<br>"), std::string::npos);
}

TEST(Dates, ReadsCommonFormsAndRejectsOthers) {
  EXPECT_DOUBLE_EQ(*parse_date("1970-01-02"), 86400000.0);
  EXPECT_DOUBLE_EQ(*parse_date("2000-03-01 12:30:15.5"), 951913815500.0);
  EXPECT_DOUBLE_EQ(*parse_date("2000-03-01T12:30:15.5"), 951913815500.0);
  EXPECT_DOUBLE_EQ(*parse_date("2000-03"), *parse_date("2000-03-01"));
  EXPECT_FALSE(parse_date("12"));
  EXPECT_FALSE(parse_date("2000-13-01"));
  EXPECT_FALSE(parse_date("yesterday"));
  EXPECT_FALSE(parse_date("2000-01-01 trailing"));
  const CivilTime t = civil_time(*parse_date("1999-12-31 23:59:58"));
  EXPECT_EQ(t.year, 1999);
  EXPECT_EQ(t.day, 31);
  EXPECT_EQ(t.second, 58);
}

}  // namespace
}  // namespace morvane::render
