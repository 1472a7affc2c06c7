#pragma once
// The engine side of the test selection window: which tests a selection of variables
// offers, and the derived variables its setup panel hands to the chosen tests (stacked
// measurement pairs with their index, Kaplan-Meier events from an event value, and time
// and event items computed from three dates).

#include <optional>
#include <string>
#include <vector>

#include "analysis/statvar.h"

namespace morvane {

// The tests offered for the selected variables, in button order; none for fewer than two.
std::vector<std::string> offered_tests(const std::vector<StatvarPtr>& selected);

// The column header a variable was loaded from (its name when the cleaner does not know it).
std::string column_header(const Statvar& v);

// --- Paired tests -------------------------------------------------------------------------

// The values of `a` followed by those of `b`, renumbered from 0, named after both headers
// joined by "-" and cleaned (so the name is registered and a second build gets a suffix).
StatvarPtr stacked_pair(const Statvar& a, const Statvar& b);
// 1 for every row of `a`, 2 for every row of `b`, numbered like the stacked pair; "idx" cleaned.
StatvarPtr pair_index(const Statvar& a, const Statvar& b);

// Every unordered pair of `continuous` in order (1-2, 1-3, ..., 2-3, ...) stacked, with the
// index variable of the last pair: the one repeat variable handed with all of them.
struct StackedPairs {
  std::vector<StatvarPtr> pairs;
  StatvarPtr index;
};
StackedPairs stacked_pairs(const std::vector<StatvarPtr>& continuous);

// --- Kaplan-Meier -------------------------------------------------------------------------

// The distinct present values of the variable as texts, in order of first appearance.
std::vector<std::string> distinct_values(const Statvar& v);

// True where the value equals `event_value`: as text, or as a number when both are numbers
// (so "1" matches an integer 1, a float 1.0 and true); false elsewhere, and missing where
// the event variable is missing. Named "{name}={event_value}", typed binary, the event
// variable's row labels kept.
StatvarPtr event_value_variable(const Statvar& event, const std::string& event_value);

enum class DateUnit { days, weeks, months, years };
inline constexpr const char* DATE_UNITS[] = {"days", "weeks", "months", "years"};
std::optional<DateUnit> date_unit(const std::string& text);
std::string date_unit_text(DateUnit unit);

// The difference between two date-time cells in the unit: whole days (floored) or those
// days / 7; months and years from the calendar months alone (the day of month ignored).
// Nothing when either cell is missing or not a date.
std::optional<double> date_difference(const Value& from, const Value& to, DateUnit unit);

// The time and event items of a survival analysis from start, event and end dates, paired
// by row label on the start's rows: the event is present where the event date is; the time
// is the event difference where present, otherwise the end difference, otherwise 0.
struct TimeDifferencePair {
  StatvarPtr time;   // "Time difference ({unit})"
  StatvarPtr event;  // named after the event date's column header
};
TimeDifferencePair time_difference_pair(const Statvar& start, const Statvar& event, const Statvar& end, DateUnit unit);

}  // namespace morvane
